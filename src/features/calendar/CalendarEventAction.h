#pragma once

#include "CalendarLiveEvent.h"

#include <optional>

// What an event's open action follows and says. A meeting URL comes from calendar files, so only
// https, http and the meeting apps' schemes are ever opened; anything else (file:, javascript:,
// data:, unknown schemes) gives no URL at all, so the badge, the tooltip, the click and the button
// role agree. Open a URL only through the desktop's URL opener, never through a shell.
struct CalendarEventAction {
    static std::optional<QUrl> urlToOpen(const std::optional<CalendarLiveEvent>& event);
    // "Open " and the provider's name, "Open meeting" without one; none without a URL.
    static std::optional<QString> helpText(const std::optional<CalendarLiveEvent>& event);
};
