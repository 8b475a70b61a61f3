#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

// The generated pictures of the clipboard fixtures, drawn with QPainter at fixed pixel sizes:
// the same inputs give the same pixels (and PNG bytes) every run. Rectangles are given with the
// origin at the bottom left, as the fixtures' layouts are written, and turned into Qt's top-left
// coordinates by fromBottomLeft. Colours are sRGB; a shape drawn without a chosen fill is black.
struct RegressionClipboardPainters {
    // A rectangle measured from the bottom-left corner of an image `height` tall, in Qt's
    // top-left coordinates (y = height - y - h).
    static QRectF fromBottomLeft(const QRectF& rect, double height);

    // 320 x 180: seven vertical colour bars, white, yellow, cyan, green, magenta, red, blue.
    static QImage playableMovieThumbnail();
    // 220 x 320: a gradient from `top` at the bottom edge to `bottom` at the top edge (the
    // gradient runs upwards), a faint white window outline and a black title bar.
    static QImage screenshotThumbnail(const QColor& top, const QColor& bottom);
    // 220 x 320: a white page with a grey heading bar and nine grey text lines.
    static QImage documentThumbnail();

    // The colour pairs of the screenshots.
    struct ColorPair {
        QColor top;
        QColor bottom;
    };
    static ColorPair pastedImageColors();
    static ColorPair darkScreenshotColors();
    static ColorPair brightRecordingColors();
};
