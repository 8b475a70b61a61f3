/*
 * Decides whether an event's meeting link may be opened and words the tooltip for it; helpText
 * asks urlToOpen first, so a text appears exactly when a URL does.
 */
#include "CalendarEventAction.h"

#include "CalendarMeetingLinkExtractor.h"
#include "utilities/Logger.h"

KALVOR_DECLARE_LOGGER(log, "CalendarEventAction")

std::optional<QUrl> CalendarEventAction::urlToOpen(const std::optional<CalendarLiveEvent>& event)
{
    if (!event || !event->meetingURL || !event->meetingURL->isValid())
        return std::nullopt;
    if (!CalendarMeetingLinkExtractor::isAllowedScheme(event->meetingURL->scheme())) {
        // The counter outlives the call, so repeated queries about refused links do not flood the
        // log; left(32) bounds the text taken from the event.
        static int logged = 0;
        if (logged++ == 0)
            log().warning(QStringLiteral("Refused to open a meeting link with the scheme \"%1\"").arg(event->meetingURL->scheme().left(32)));
        return std::nullopt;
    }
    return event->meetingURL;
}

std::optional<QString> CalendarEventAction::helpText(const std::optional<CalendarLiveEvent>& event)
{
    if (!urlToOpen(event))
        return std::nullopt;
    if (event->meetingProviderName)
        return QStringLiteral("Open ") + *event->meetingProviderName;
    return QStringLiteral("Open meeting");
}
