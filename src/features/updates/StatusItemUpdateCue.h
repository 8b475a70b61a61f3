#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The tray icon and its words for the update state. The icon is Kalvor's own drawing: a stack of
// rounded rectangles with two small stars, in one light colour with a dark rim so it reads on dark
// and light panels alike. With an update known, a filled dot sits in the top-right corner.
struct StatusItemUpdateCue {
    static QString toolTip(bool hasAvailableUpdate);
    static QString accessibilityDescription(bool hasAvailableUpdate);
    // The dot's rectangle in an icon of `size` (origin top-left): diameter the larger of 0.28 x the
    // shorter side and 3.5, inset from the right and top edges by 0.15 x the diameter.
    static QRectF badgeDot(QSizeF size);
    // The icon drawn at `pixels` x `pixels`.
    static QImage image(bool hasAvailableUpdate, int pixels);
    // The icon at the sizes trays ask for (16, 22, 24, 32, 48, 64 and 128 pixels), each drawn
    // the first time it is asked for and then kept; any other size is drawn as asked.
    static QIcon icon(bool hasAvailableUpdate);
    static const QList<QSize>& iconSizes();
};
