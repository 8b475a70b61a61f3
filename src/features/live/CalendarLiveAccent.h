#pragma once

#include "features/calendar/CalendarLiveEvent.h"
#include "features/calendar/CalendarLiveEventRole.h"

#include <QColor>
#include <optional>

// The calendar card's colours: white washes for the card and its placeholders, and the accent
// and border of an event tile, taken from the event's calendar colour when it has one.
struct CalendarLiveAccent {
    static QColor shellAccent() { return white(0.34); }
    static QColor shellHeaderAccent() { return white(0.55); }
    static QColor neutralEmptyWash() { return white(0.08); }
    static QColor neutralColumn() { return white(0.42); }
    static QColor neutralColumnBorder() { return white(0.12); }

    // The calendar's colour (its alpha as opacity), else neutralColumn.
    static QColor columnAccent(const std::optional<CalendarLiveEvent>& event);
    // The tile's 1-point border: the calendar colour at 0.42 hovered, else 0.32 now and 0.2 next;
    // without a colour the neutral border, 1.18 times as opaque while hovered.
    static QColor columnBorder(const std::optional<CalendarLiveEvent>& event, bool isHovered, CalendarLiveEventRole role);

private:
    static QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }
};
