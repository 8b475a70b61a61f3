/*
 * Declares the observable calendar state behind the Live tab. The optionals are the stored truth.
 * For property readers the events and the error message are each split into a has-flag and a value
 * with a default, both tied to one change signal, so a single notification refreshes the pair. The
 * operations overridden from CalendarLivePresentation combine the single-field setters, and apart
 * from the in-flight switch each of them also moves the refresh time.
 */
#pragma once

#include "features/calendar/CalendarLiveEvent.h"
#include "features/calendar/CalendarLivePresentation.h"
#include "features/calendar/CalendarPermissionStatus.h"
#include "platform/Clock.h"

#include <QObject>
#include <optional>

// What the Live tab shows apart from tasks. The calendar coordinator writes the calendar fields
// through the operations below; views read them. Every field notifies on its own and only when it
// really changed. Main thread only; nothing is saved.
class LiveActivityStore : public QObject, public CalendarLivePresentation {
    Q_OBJECT
    Q_PROPERTY(CalendarPermissionStatusNamespace::CalendarPermissionStatus calendarPermissionStatus READ calendarPermissionStatus
                   NOTIFY calendarPermissionStatusChanged)
    Q_PROPERTY(bool hasCurrentCalendarEvent READ hasCurrentCalendarEvent NOTIFY currentCalendarEventChanged)
    Q_PROPERTY(CalendarLiveEvent currentCalendarEvent READ currentCalendarEventOrEmpty NOTIFY currentCalendarEventChanged)
    Q_PROPERTY(bool hasNextCalendarEvent READ hasNextCalendarEvent NOTIFY nextCalendarEventChanged)
    Q_PROPERTY(CalendarLiveEvent nextCalendarEvent READ nextCalendarEventOrEmpty NOTIFY nextCalendarEventChanged)
    Q_PROPERTY(QDateTime lastCalendarRefresh READ lastCalendarRefreshOrInvalid NOTIFY lastCalendarRefreshChanged)
    Q_PROPERTY(bool hasCalendarErrorMessage READ hasCalendarErrorMessage NOTIFY calendarErrorMessageChanged)
    Q_PROPERTY(QString calendarErrorMessage READ calendarErrorMessageOrEmpty NOTIFY calendarErrorMessageChanged)
    Q_PROPERTY(bool isCalendarRequestInFlight READ isCalendarRequestInFlight NOTIFY isCalendarRequestInFlightChanged)

public:
    // The clock is kept by reference and must outlive the store.
    explicit LiveActivityStore(Clock& clock, QObject* parent = nullptr);

    CalendarPermissionStatus calendarPermissionStatus() const { return m_calendarPermissionStatus; }
    // The reference points at the live member, so a later update changes what the caller sees;
    // copy it to keep a value across an update.
    const std::optional<CalendarLiveEvent>& currentCalendarEvent() const { return m_currentCalendarEvent; }
    const std::optional<CalendarLiveEvent>& nextCalendarEvent() const { return m_nextCalendarEvent; }
    const std::optional<QDateTime>& lastCalendarRefresh() const { return m_lastCalendarRefresh; }
    const std::optional<QString>& calendarErrorMessage() const { return m_calendarErrorMessage; }
    bool isCalendarRequestInFlight() const { return m_isCalendarRequestInFlight; }

    bool hasCurrentCalendarEvent() const { return m_currentCalendarEvent.has_value(); }
    // A default event stands in for none, so ask hasCurrentCalendarEvent before showing it.
    CalendarLiveEvent currentCalendarEventOrEmpty() const { return m_currentCalendarEvent.value_or(CalendarLiveEvent()); }
    bool hasNextCalendarEvent() const { return m_nextCalendarEvent.has_value(); }
    CalendarLiveEvent nextCalendarEventOrEmpty() const { return m_nextCalendarEvent.value_or(CalendarLiveEvent()); }
    // There is no has-flag for this one: an invalid date means that no refresh time has been
    // stored yet.
    QDateTime lastCalendarRefreshOrInvalid() const { return m_lastCalendarRefresh.value_or(QDateTime()); }
    bool hasCalendarErrorMessage() const { return m_calendarErrorMessage.has_value(); }
    // An empty text can mean no error or an error with an empty message; only
    // hasCalendarErrorMessage tells them apart.
    QString calendarErrorMessageOrEmpty() const { return m_calendarErrorMessage.value_or(QString()); }

    // Field setters (the change rule applies).
    void setCalendarPermissionStatus(CalendarPermissionStatus status);
    void setCurrentCalendarEvent(const std::optional<CalendarLiveEvent>& event);
    void setNextCalendarEvent(const std::optional<CalendarLiveEvent>& event);
    // Compares by instant, so the same moment given in another zone neither replaces the stored
    // date nor notifies.
    void setLastCalendarRefresh(const std::optional<QDateTime>& at);
    void setCalendarErrorMessage(const std::optional<QString>& message);
    void setIsCalendarRequestInFlight(bool inFlight);

    // The calendar operations, each writing its fields in this order.
    void updateCalendar(CalendarPermissionStatus status, const QList<CalendarLiveEvent>& events, const QDateTime& now) override;
    // Drops both events but keeps the error message, unlike updateCalendar and
    // clearCalendarPresentation.
    void updateCalendarPermission(CalendarPermissionStatus status) override;
    // Keeps the permission status, since a failed read says nothing new about access.
    void updateCalendarError(const QString& message) override;
    void updateCalendarRequestInFlight(bool inFlight) override;
    // Puts the status back to unknown, the value it has before the first write, but stamps a
    // refresh time rather than removing it.
    Q_INVOKABLE void clearCalendarPresentation() override;

signals:
    void calendarPermissionStatusChanged();
    void currentCalendarEventChanged();
    void nextCalendarEventChanged();
    void lastCalendarRefreshChanged();
    void calendarErrorMessageChanged();
    void isCalendarRequestInFlightChanged();

private:
    Clock& m_clock;
    // Stays unknown until the first operation or setter writes a status.
    CalendarPermissionStatus m_calendarPermissionStatus = CalendarPermissionStatus::unknown;
    std::optional<CalendarLiveEvent> m_currentCalendarEvent;
    std::optional<CalendarLiveEvent> m_nextCalendarEvent;
    std::optional<QDateTime> m_lastCalendarRefresh;
    std::optional<QString> m_calendarErrorMessage;
    bool m_isCalendarRequestInFlight = false;
};
