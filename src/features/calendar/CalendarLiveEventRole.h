#pragma once

#include <QObject>

// The part a calendar column plays on the Live card: the event in progress ("Now") or the one
// that starts next ("Next").
namespace CalendarLiveEventRoleNamespace {
Q_NAMESPACE
enum class CalendarLiveEventRole { current,
                                   next };
Q_ENUM_NS(CalendarLiveEventRole)
}
using CalendarLiveEventRole = CalendarLiveEventRoleNamespace::CalendarLiveEventRole;
