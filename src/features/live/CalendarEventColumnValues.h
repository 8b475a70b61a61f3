#pragma once

#include "core/UserCalendar.h"
#include "features/calendar/CalendarLiveEvent.h"
#include "features/calendar/CalendarLiveEventRole.h"

#include <QColor>
#include <QDateTime>
#include <QUrl>
#include <optional>

// What one event tile of the calendar card shows at `now`: its texts (plain, cut to a bound),
// colours, highlights and the link a click opens. The link is one the calendar action allows or
// none, so the badge, the tooltip, the click and the button role always agree.
struct CalendarEventColumnValues {
    static constexpr int maximumTextLength = 2000;

    bool hasEvent = false;
    QString eventID;
    QString title;
    QString subtitle;
    QString calendarName;
    QString providerName;
    QUrl meetingURL;
    QString meetingHelpText;
    QString accessibilityLabel;
    bool isButton = false;
    QColor accentColor;
    QColor borderColor;
    QColor hoveredBorderColor;
    bool isCurrentHighlight = false;
    bool startsSoonHighlight = false;
    double accentBarOpacity = 0;
    double accentBarWidth = 3;
    QString emptyTitle;
    QString emptySubtitle;

    bool operator==(const CalendarEventColumnValues&) const = default;

    static CalendarEventColumnValues make(const std::optional<CalendarLiveEvent>& event, CalendarLiveEventRole role, const QDateTime& now,
                                          const UserCalendar& calendar);
    static QString bounded(const QString& text);
};
