#pragma once

#include <QColor>

// The island's fixed text, hairline and card colours.
struct IslandColor {
    static QColor textPrimary();
    static QColor textSecondary();
    static QColor textTertiary();
    static QColor textPlaceholder();
    static QColor border();
    static QColor strongBorder();
    static QColor cardFill();
    static QColor elevatedFill();
};

// Colours of a selected clipboard card and of the clipboard chrome of the glass surface.
struct ClipboardCardSelectionStyle {
    static QColor accent();
    static QColor ringColor();
};
