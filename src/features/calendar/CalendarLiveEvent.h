#pragma once

#include "CalendarEventColor.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <optional>

// One calendar event as the Live tab shows it. `id` is the event's identity in its calendar (the
// same for every occurrence of a repeating event), so ids need not be unique within one list.
struct CalendarLiveEvent {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QDateTime startDate MEMBER startDate)
    Q_PROPERTY(QDateTime endDate MEMBER endDate)
    Q_PROPERTY(QString calendarName MEMBER calendarName)
    Q_PROPERTY(bool isAllDay MEMBER isAllDay)
    Q_PROPERTY(QUrl meetingURL READ meetingURLOrEmpty)
    Q_PROPERTY(QString meetingProviderName READ meetingProviderNameOrEmpty)
    Q_PROPERTY(bool hasCalendarColor READ hasCalendarColor)
    Q_PROPERTY(QColor calendarColor READ calendarColorOrTransparent)

public:
    QString id;
    QString title;
    QDateTime startDate;
    QDateTime endDate;
    QString calendarName;
    bool isAllDay = false;
    std::optional<QUrl> meetingURL;
    std::optional<QString> meetingProviderName;
    std::optional<CalendarEventColor> calendarColor;

    QUrl meetingURLOrEmpty() const { return meetingURL.value_or(QUrl()); }
    QString meetingProviderNameOrEmpty() const { return meetingProviderName.value_or(QString()); }
    bool hasCalendarColor() const { return calendarColor.has_value(); }
    QColor calendarColorOrTransparent() const { return calendarColor ? calendarColor->toColor() : QColor(Qt::transparent); }

    bool operator==(const CalendarLiveEvent&) const = default;
};

size_t qHash(const CalendarLiveEvent& event, size_t seed = 0);

Q_DECLARE_METATYPE(CalendarLiveEvent)
