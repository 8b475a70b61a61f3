/*
 * Decides what the calendar card shows from the permission status, the two events, the error and
 * the request flag. content() supplies body, texts and button, while the identity functions supply
 * strings whose change tells that the card or a column now stands for something else. Both go
 * through the status first and look at events only once access is authorized. The height functions
 * subtract the card's fixed parts from its total.
 */
#include "CalendarLiveCardPresentation.h"

#include "CalendarLiveLayoutMetrics.h"

#include <algorithm>

using Status = CalendarPermissionStatus;

CalendarLiveCardPresentation::Content CalendarLiveCardPresentation::content(const Input& input)
{
    // Shared by the two ClearDay results, so only the subtitle differs between checking and having
    // no events.
    const QString clearTitle = QStringLiteral("Your day is clear");
    switch (input.status) {
    case Status::unknown:
        return {Body::ClearDay, clearTitle, QStringLiteral("Checking your calendar"), {}, Action::None, false, false};
    case Status::notDetermined: {
        // An error from an earlier attempt takes the place of the invitation text; an empty
        // message counts as no error.
        const QString subtitle = input.errorMessage && !input.errorMessage->isEmpty()
                                     ? *input.errorMessage
                                     : QStringLiteral("Show current and upcoming events in Live");
        if (input.isRequestInFlight)
            return {Body::Permission, QStringLiteral("Connecting Calendar"), subtitle, QStringLiteral("Requesting"), Action::Connect, true, true};
        return {Body::Permission, QStringLiteral("Connect Calendar"), subtitle, QStringLiteral("Connect"), Action::Connect, false, true};
    }
    case Status::denied:
        return {Body::Permission,
                QStringLiteral("Calendar access is off"),
                QStringLiteral("Allow Kalvor in Settings to show your events"),
                QStringLiteral("Open Settings"),
                Action::OpenSettings,
                input.isRequestInFlight,
                true};
    case Status::authorized:
        // Authorized is the only status that leaves the switch, so the code below handles events
        // alone.
        break;
    }
    if (!input.current && !input.next)
        return {Body::ClearDay, clearTitle, QStringLiteral("No more timed events on your calendar"), {}, Action::None, false, false};
    // One event is enough for this body; the column without one shows its own placeholder. The
    // texts stay empty because the columns carry them.
    return {Body::Events, {}, {}, {}, Action::None, false, false};
}

// Leaves out the error message and event details such as the title, so changing those updates the
// card in place instead of swapping it. An authorized card with only a current event "a" gives
// "events-a-none".
QString CalendarLiveCardPresentation::calendarStateIdentity(const Input& input)
{
    switch (input.status) {
    case Status::unknown:
        return QStringLiteral("unknown");
    case Status::notDetermined:
        // A running request changes the identity only here; in the denied state it merely disables
        // the button.
        return input.isRequestInFlight ? QStringLiteral("requesting") : QStringLiteral("not-determined");
    case Status::denied:
        return QStringLiteral("denied");
    case Status::authorized:
        break;
    }
    if (!input.current && !input.next)
        return QStringLiteral("empty");
    const auto idOf = [](const std::optional<CalendarLiveEvent>& event) { return event ? event->id : QStringLiteral("none"); };
    return QStringLiteral("events-") + idOf(input.current) + QLatin1Char('-') + idOf(input.next);
}

QString CalendarLiveCardPresentation::columnIdentity(const std::optional<CalendarLiveEvent>& event, bool isCurrentColumn)
{
    return (isCurrentColumn ? QStringLiteral("now-") : QStringLiteral("next-")) + (event ? event->id : QStringLiteral("none"));
}

// A spacious card loses 17 + 6 + 10 + 10 = 43 points, so 200 leaves 157; other densities lose 17 +
// 6 + 8 + 4 = 35.
double CalendarLiveCardPresentation::interiorContentHeight(double calendarHeight, LiveSectionDensity density)
{
    const double height = calendarHeight - CalendarLiveLayoutMetrics::headerHeight - CalendarLiveLayoutMetrics::headerSpacing
                          - CalendarLiveLayoutMetrics::interiorTopPadding(density) - CalendarLiveLayoutMetrics::interiorBottomPadding(density);
    return std::max(0.0, height);
}

double CalendarLiveCardPresentation::columnHeight(double calendarHeight, LiveSectionDensity density)
{
    const double interior = interiorContentHeight(calendarHeight, density);
    // Spacious columns give up another 6 points, so the 157 above becomes 151. The second clamp is
    // needed because an interior below 6 would turn negative.
    return std::max(0.0, density == LiveSectionDensity::Spacious ? interior - 6 : interior);
}
