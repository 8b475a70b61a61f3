#pragma once

#include "CalendarLiveEvent.h"
#include "CalendarPermissionStatus.h"
#include "core/SerialExecutor.h"
#include "platform/CalendarStore.h"

#include <QFuture>
#include <QObject>
#include <memory>

// The one place that talks to the user's calendars. Status answers at once from what the store
// last saw; the connect request and the event query run on the service's own worker thread, so
// reading and expanding calendar files never blocks the GUI thread. Their futures are continued
// on the GUI thread by the caller (FutureWatch).
class CalendarService : public QObject {
    Q_OBJECT

public:
    explicit CalendarService(std::shared_ptr<CalendarStore> store, QObject* parent = nullptr);
    ~CalendarService() override;

    CalendarPermissionStatus authorizationStatus() const;
    // Asks for full access. A granted request is recorded (on the GUI thread) before the future
    // finishes, so the status read after it is already `authorized`.
    QFuture<CalendarAccessResult> requestAccess();
    // The events overlapping [starting, ending), sorted stably by start (equal starts keep the
    // store's order). Floating times are read in `userZone`.
    QFuture<QList<CalendarLiveEvent>> events(const QDateTime& starting, const QDateTime& ending,
                                             const QTimeZone& userZone = QTimeZone::systemTimeZone());
    // The folders to watch for changes, as of the last query.
    QStringList watchedFolders() const { return m_store->watchedFolders(); }

    // One store event as the Live tab shows it; nothing for an event without a start or an end
    // (logged once by the caller).
    static std::optional<CalendarLiveEvent> calendarLiveEvent(const CalendarStoreEvent& event);
    static std::optional<CalendarEventColor> calendarEventColor(const std::optional<QColor>& color);
    static CalendarPermissionStatus permissionStatus(CalendarStoreAuthorization status);
    static CalendarPermissionStatus permissionStatus(CalendarStoreAuthorization status, bool granted);
    // The events converted and sorted, without the ones that cannot be shown.
    static QList<CalendarLiveEvent> convertedEvents(const QList<CalendarStoreEvent>& events);

private:
    // The store's last answer and its conversion; touched on the worker only.
    struct LastConversion {
        QList<CalendarStoreEvent> events;
        QList<CalendarLiveEvent> converted;
    };

    std::shared_ptr<CalendarStore> m_store;
    std::unique_ptr<SerialExecutor> m_worker;
    std::shared_ptr<LastConversion> m_lastConversion;
};
