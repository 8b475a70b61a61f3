/*
 * Derives a tile's accent and border colours from the event's calendar colour, falling back to
 * neutral white washes when there is no event or the event has no colour.
 */
#include "CalendarLiveAccent.h"

#include <algorithm>

namespace {
// The opacity multiplies the calendar's own alpha instead of replacing it: alpha 0.5 at opacity
// 0.42 gives 0.21. The product is clamped to 0...1.
QColor eventColor(const CalendarEventColor& color, double opacity)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(std::clamp(color.alpha * opacity, 0.0, 1.0)));
}
} // namespace

QColor CalendarLiveAccent::columnAccent(const std::optional<CalendarLiveEvent>& event)
{
    if (event && event->calendarColor)
        return eventColor(*event->calendarColor, 1.0);
    return neutralColumn();
}

QColor CalendarLiveAccent::columnBorder(const std::optional<CalendarLiveEvent>& event, bool isHovered, CalendarLiveEventRole role)
{
    if (event && event->calendarColor) {
        // Hover is tested first, so both roles share the same hovered border and differ only at
        // rest.
        const double opacity = isHovered ? 0.42 : role == CalendarLiveEventRole::next ? 0.2
                                                                                      : 0.32;
        return eventColor(*event->calendarColor, opacity);
    }
    QColor border = neutralColumnBorder();
    // The neutral border goes from 0.12 to about 0.14; the cap keeps the alpha valid if the base
    // colour is ever made more opaque.
    if (isHovered)
        border.setAlphaF(std::min(1.0f, border.alphaF() * 1.18f));
    return border;
}
