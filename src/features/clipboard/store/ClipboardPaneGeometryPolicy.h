#pragma once

#include <QSizeF>

// The size the Clipboard tab lays out for. A pane offered too small a side (or one that is not a
// number, as an unresolved layout may offer) lays out at the fallback instead: the expanded
// island's pane.
struct ClipboardPaneGeometryPolicy {
    static constexpr double minimumWidth = 200;
    static constexpr double minimumHeight = 120;
    static constexpr double fallbackWidth = 592;
    static constexpr double fallbackHeight = 260;

    static double resolvedWidth(double proposed, double fallback = fallbackWidth);
    static double resolvedHeight(double proposed, double fallback = fallbackHeight);
    static QSizeF resolvedSize(QSizeF proposed, double fallbackWidth = ClipboardPaneGeometryPolicy::fallbackWidth,
                               double fallbackHeight = ClipboardPaneGeometryPolicy::fallbackHeight);
};
