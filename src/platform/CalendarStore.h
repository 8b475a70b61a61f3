#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <optional>

// Access to events as the calendar store reports it. `unrecognized` stands for a value this system
// does not know.
enum class CalendarStoreAuthorization { notDetermined,
                                        restricted,
                                        denied,
                                        fullAccess,
                                        writeOnly,
                                        unrecognized };

// The answer to a full-access request: whether it was granted and, when it failed, why.
struct CalendarStoreAccessReply {
    bool granted = false;
    std::optional<QString> errorMessage;
};

// One calendar that holds events.
struct CalendarStoreCalendar {
    QString identifier;
    QString title;
    // None when the calendar has no colour.
    std::optional<QColor> color;
};

// One event occurrence in a window, with its raw fields. A field the source lacks is absent.
struct CalendarStoreEvent {
    std::optional<QString> eventIdentifier;
    QString calendarItemIdentifier;
    std::optional<QString> title;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    bool isAllDay = false;
    QString calendarTitle;
    std::optional<QColor> calendarColor;
    std::optional<QUrl> url;
    std::optional<QString> location;
    std::optional<QString> structuredLocationTitle;
    std::optional<QString> notes;
};

// The user's calendars. Every call except `authorizationStatus()` and `commitAccessGrant()` may
// block on files and is made on the calendar service's worker thread, one call at a time;
// `authorizationStatus()` answers at once from what the store last saw and may be called from any
// thread; `commitAccessGrant()` is called on the GUI thread after a granted request.
class CalendarStore {
public:
    virtual ~CalendarStore() = default;

    virtual CalendarStoreAuthorization authorizationStatus() const = 0;
    virtual CalendarStoreAccessReply requestFullAccess() = 0;
    virtual void commitAccessGrant() = 0;
    virtual QList<CalendarStoreCalendar> calendars() = 0;
    // The occurrences that overlap [start, end), in the store's order. Floating times are read in
    // `userZone`.
    virtual QList<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end, const QTimeZone& userZone) = 0;
    // The folders whose changes can change the events (empty when there is nothing to watch).
    virtual QStringList watchedFolders() const = 0;
};
