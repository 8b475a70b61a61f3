#pragma once

#include "core/QuickTaskUrgency.h"

#include <QColor>
#include <QString>

// How every task view colours a task by its urgency: accent, due icon and text, the reminder
// symbol, and the row tints of the Tasks list and the Live tab.
struct QuickTaskUrgencyChromeStyle {
    // The amber of tasks due soon.
    static QColor dueSoonAccent();

    static QColor accent(QuickTaskUrgency urgency);
    static QColor dueIconColor(QuickTaskUrgency urgency);
    static QColor dueTextColor(QuickTaskUrgency urgency);
    // Name of a bundled symbol.
    static QString reminderSymbol(QuickTaskUrgency urgency);

    static QColor listRowFill(QuickTaskUrgency urgency, bool isHovered);
    static QColor listRowBorder(QuickTaskUrgency urgency, bool isHovered);
    static QColor liveRowFill(QuickTaskUrgency urgency, bool isHovered);
};
