#pragma once

#include <QList>
#include <QObject>
#include <initializer_list>
#include <type_traits>

// The connections an object keeps to an input that can be handed to it again (a store, the
// settings, a model set from QML): drops the old ones and, when `sender` is set, connects each of
// `notifiers` to `slot` of `receiver`.
template<typename Sender, typename Receiver, typename Slot>
void rewireSignals(QList<QMetaObject::Connection>& connections, Sender* sender, std::initializer_list<void (std::type_identity_t<Sender>::*)()> notifiers,
                   Receiver* receiver, Slot slot)
{
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
    connections.clear();
    if (!sender)
        return;
    for (auto signal : notifiers)
        connections << QObject::connect(sender, signal, receiver, slot);
}
