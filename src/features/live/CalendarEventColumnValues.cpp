/*
 * Turns one optional calendar event, the column's role and the current instant into the finished
 * values of a tile. What does not need an event, such as colours, bar width and placeholder texts,
 * is set first; a missing event returns at that point, and the event's own texts, link and
 * highlights follow. The result depends on `now`, so it has to be built again as time passes.
 */
#include "CalendarEventColumnValues.h"

#include "CalendarLiveAccent.h"
#include "features/calendar/CalendarEventAction.h"
#include "features/calendar/CalendarEventUrgency.h"
#include "features/calendar/CalendarLiveFormatter.h"

// Counts UTF-16 units, as QString does: 2000 units pass unchanged, and 2001 lose the last one.
QString CalendarEventColumnValues::bounded(const QString& text)
{
    return text.size() > maximumTextLength ? text.left(maximumTextLength) : text;
}

CalendarEventColumnValues CalendarEventColumnValues::make(const std::optional<CalendarLiveEvent>& event, CalendarLiveEventRole role,
                                                          const QDateTime& now, const UserCalendar& calendar)
{
    const bool isCurrent = role == CalendarLiveEventRole::current;
    CalendarEventColumnValues v;
    v.hasEvent = event.has_value();
    v.accentColor = CalendarLiveAccent::columnAccent(event);
    v.borderColor = CalendarLiveAccent::columnBorder(event, false, role);
    v.hoveredBorderColor = CalendarLiveAccent::columnBorder(event, true, role);
    v.accentBarWidth = isCurrent ? 4 : 3;
    v.emptyTitle = isCurrent ? QStringLiteral("Nothing now") : QStringLiteral("Nothing next");
    v.emptySubtitle = isCurrent ? QStringLiteral("You have room to breathe") : QStringLiteral("No upcoming timed events");
    const QString tileTitle = isCurrent ? QStringLiteral("Now") : QStringLiteral("Next");
    // Without an event the remaining fields keep their defaults: no link, no button role, no
    // highlight and a bar opacity of 0. Code below this return may dereference `event`.
    if (!event) {
        v.accessibilityLabel = tileTitle;
        return v;
    }
    v.eventID = event->id;
    v.title = bounded(event->title);
    v.subtitle = CalendarLiveFormatter::subtitle(*event, now, role, calendar);
    v.calendarName = bounded(event->calendarName);
    v.providerName = bounded(event->meetingProviderName.value_or(QString()));
    // Link, help text and button role are set together or not at all, which keeps a tile without
    // an allowed link from acting as a button.
    if (const auto url = CalendarEventAction::urlToOpen(event)) {
        v.meetingURL = *url;
        v.meetingHelpText = CalendarEventAction::helpText(event).value_or(QString());
        v.isButton = true;
    }
    // Has to follow the link block: the help text names the action when there is one, otherwise
    // the title is read out.
    v.accessibilityLabel = v.meetingHelpText.isEmpty() ? v.title : v.meetingHelpText;
    v.isCurrentHighlight = isCurrent && CalendarEventUrgency::isCurrentEvent(event, now);
    v.startsSoonHighlight = !isCurrent && CalendarEventUrgency::startsSoon(event, now);
    // Depends on the highlight computed just above. A current tile gets 0.95 whether or not it is
    // highlighted; a next tile gets 0.88 when it starts soon, else 0.72.
    v.accentBarOpacity = isCurrent ? 0.95 : (v.startsSoonHighlight ? 0.88 : 0.72);
    return v;
}
