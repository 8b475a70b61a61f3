/*
 * Plays the host side of a tray on the session bus: it owns the watcher name that items register
 * with, then makes blocking calls on an item and its menu. A test publishes the watcher, takes the
 * bus name from the last registration, reads the menu into a flat list and clicks an entry by the
 * id found there. A failed read gives an invalid or empty result, and a failed click reports
 * nothing.
 */
#include "TrayHost.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>

namespace {
// Reads one (ia{sv}av) layout node and its children, flattened in order.
void readLayout(const QDBusArgument& argument, QList<TrayHost::MenuNode>& out)
{
    TrayHost::MenuNode node;
    QVariantMap properties;
    argument.beginStructure();
    argument >> node.id >> properties;
    node.label = properties.value(QStringLiteral("label")).toString();
    // The menu protocol leaves out properties that have their default value, so a missing
    // "enabled" means true.
    node.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
    node.type = properties.value(QStringLiteral("type")).toString();
    // The root, id 0, is only a container and is left out; its children are still read below.
    if (node.id != 0)
        out.append(node);
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child comes wrapped in a variant. Recursing here puts a submenu's entries right
        // after their parent.
        readLayout(child.variant().value<QDBusArgument>(), out);
    }
    argument.endArray();
    argument.endStructure();
}
} // namespace

bool TrayWatcher::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes up before the name, so an item that reacts to the name finds the watcher
    // answering.
    return bus.isConnected()
           && bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
           && bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

void TrayWatcher::unpublish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

QString TrayWatcher::lastItemService() const
{
    if (registered.isEmpty())
        return {};
    // Both lists grow together, so their last entries belong to the same registration. An item
    // that registers as "/StatusNotifierItem" gave only a path, and its sender's bus name is used
    // instead.
    return registered.last().startsWith(u'/') ? senders.last() : registered.last();
}

QVariant TrayHost::itemProperty(const QString& service, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

QList<TrayHost::MenuNode> TrayHost::menu(const QString& service, const QString& path)
{
    const QString interface = QStringLiteral("com.canonical.dbusmenu");
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("AboutToShow"));
    call << 0;
    // The answer is ignored: the layout is asked for even when this call fails.
    QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    QDBusMessage layout = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetLayout"));
    // Parent 0 is the root, depth -1 means all levels, and an empty name list asks for all
    // properties.
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(layout, QDBus::Block, 10000);
    QList<MenuNode> nodes;
    // The answer holds a revision number and then the layout, hence index 1.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
        readLayout(reply.arguments().at(1).value<QDBusArgument>(), nodes);
    return nodes;
}

void TrayHost::click(const QString& service, const QString& path, int id)
{
    QDBusMessage event = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    QDBusConnection::sessionBus().call(event, QDBus::Block, 10000);
}

int TrayHost::entryId(const QList<MenuNode>& nodes, const QString& label)
{
    for (const MenuNode& node : nodes)
        if (node.label == label)
            return node.id;
    // No listed node can have id 0, because readLayout skips it, so 0 is free to mean "not found".
    return 0;
}
