#pragma once

#include <QObject>
#include <type_traits>
#include <utility>

// The setter rule of every observable object: compare, assign, and tell observers only when the
// value really changed.
//
//     void Model::setState(PanelState state) { assignProperty(this, m_state, state, &Model::stateChanged); }
//
// Returns whether the value changed. The comparison is the type's operator==, so a NaN always
// counts as a change; types that compare otherwise (canonically equal texts) keep their own rule.
template<typename Owner, typename Notifier, typename Field, typename Value>
bool assignProperty(Owner* owner, Field& field, Value&& value, void (Notifier::*changed)())
{
    static_assert(std::is_base_of_v<Notifier, Owner>, "the signal must be the owner's");
    if (field == value)
        return false;
    field = std::forward<Value>(value);
    emit(owner->*changed)();
    return true;
}

// The same without a signal, for setters that notify in their own way: assigns and returns true
// when the value differed.
template<typename Field, typename Value>
bool assignIfChanged(Field& field, Value&& value)
{
    if (field == value)
        return false;
    field = std::forward<Value>(value);
    return true;
}
