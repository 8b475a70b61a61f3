#pragma once

#include "platform/ScreenRect.h"

#include <QList>
#include <QPointF>
#include <QRectF>

// The one place where Qt/X11 coordinates (origin at the top-left of the virtual desktop, y down)
// meet the island's screen coordinates (origin at the bottom-left of the primary screen, y up).
// Both spaces share x; y is mirrored about the primary screen's bottom edge, `flipLine` (its
// bottom y in Qt coordinates), so the primary screen sits at y = 0 in screen coordinates.
struct ScreenCoordinates {
    // The primary screen's bottom edge in Qt coordinates; 0 when there is no screen.
    static double flipLine(const QRectF& primaryScreenGeometry);

    static ScreenRect fromQt(const QRectF& rect, double flipLine);
    static QRectF toQt(const ScreenRect& rect, double flipLine);
    // A pointer position: the top pixel row of the primary screen (Qt y = its top) maps to the
    // screen's maxY, so a pointer pinned against the top edge reads as exactly the top.
    static QPointF fromQt(QPointF point, double flipLine);
    static QPointF toQt(QPointF point, double flipLine);
};
