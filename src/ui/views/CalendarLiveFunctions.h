#pragma once

#include "features/calendar/CalendarLiveEvent.h"
#include "features/calendar/CalendarLiveEventRole.h"
#include "features/calendar/CalendarPermissionStatus.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The calendar card's decisions and texts, callable from views (`CalendarLiveFunctions.subtitle(...)`).
// Times come from the caller (the tab's shared clock); texts use the user's zone and locale. A
// meeting link is opened only through the desktop's URL opener, and only when it is one the
// calendar action allows.
class CalendarLiveFunctions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString subtitle(const CalendarLiveEvent& event, const QDateTime& now, bool isCurrentRole);
    Q_INVOKABLE static bool isCurrentEvent(const CalendarLiveEvent& event, const QDateTime& now);
    Q_INVOKABLE static bool startsSoon(const CalendarLiveEvent& event, const QDateTime& now);
    // Empty when the event has no URL that may be opened.
    Q_INVOKABLE static QUrl urlToOpen(const CalendarLiveEvent& event);
    Q_INVOKABLE static QString helpText(const CalendarLiveEvent& event);
    Q_INVOKABLE static bool isPresentationReady(bool calendarIntegrationEnabled, CalendarPermissionStatusNamespace::CalendarPermissionStatus status,
                                                bool isRequestInFlight);
    // Opens the event's meeting link; false (and nothing opened) when it has none it may open.
    Q_INVOKABLE static bool openMeeting(const CalendarLiveEvent& event);
};
