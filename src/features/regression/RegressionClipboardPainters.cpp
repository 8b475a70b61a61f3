/*
 * Paints the clipboard fixtures' pictures into in-memory images. Each picture starts from a
 * cleared image of fixed size, and its shapes are placed in bottom-left coordinates that
 * fromBottomLeft flips for QPainter. The colour pairs at the end hold values in the order
 * screenshotThumbnail takes them.
 */
#include "RegressionClipboardPainters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace {
// The fill is needed because a new QImage has uninitialised pixels, which would differ from run to
// run wherever nothing is painted.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QColor srgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}
}

// For example, the rectangle (18, 42, 184, 118) in an image 320 tall gets y = 320 - 42 - 118 =
// 160.
QRectF RegressionClipboardPainters::fromBottomLeft(const QRectF& rect, double height)
{
    return {rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height()};
}

QImage RegressionClipboardPainters::playableMovieThumbnail()
{
    constexpr int width = 320;
    constexpr int height = 180;
    // The test-pattern hues, in sRGB.
    static const std::array<QColor, 7> bars{srgb(1, 1, 1), srgb(1, 0.8, 0), srgb(0.2, 0.68, 0.9), srgb(0.2, 0.78, 0.35),
                                            srgb(0.9, 0.2, 0.85), srgb(1, 0.23, 0.19), srgb(0, 0.48, 1)};
    QImage image = blank(width, height);
    QPainter painter(&image);
    // Kept fractional, about 45.71, so that seven bars end at 320; a whole width of 45 would leave
    // the last 5 columns transparent.
    const double barWidth = double(width) / double(bars.size());
    for (size_t i = 0; i < bars.size(); ++i)
        painter.fillRect(fromBottomLeft(QRectF(double(i) * barWidth, 0, barWidth, height), height), bars[i]);
    return image;
}

QImage RegressionClipboardPainters::screenshotThumbnail(const QColor& top, const QColor& bottom)
{
    constexpr int width = 220;
    constexpr int height = 320;
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Upwards: the first colour at the bottom edge.
    QLinearGradient gradient(QPointF(0, height), QPointF(0, 0));
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(QRectF(0, 0, width, height), gradient);

    painter.setPen(QPen(srgb(1, 1, 1, 0.18), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(fromBottomLeft(QRectF(18, 42, 184, 118), height), 8, 8);

    // Lands at y 130 to 144 in Qt's coordinates, 16 pixels above the outline's top edge at 160.
    QPainterPath bar;
    bar.addRoundedRect(fromBottomLeft(QRectF(18, 176, 120, 14), height), 4, 4);
    painter.fillPath(bar, Qt::black);
    return image;
}

QImage RegressionClipboardPainters::documentThumbnail()
{
    constexpr int width = 220;
    constexpr int height = 320;
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    const QColor line = srgb(0.74, 0.74, 0.74);
    for (int y : {262, 240, 218, 196, 174, 152, 130, 108, 86})
        painter.fillRect(fromBottomLeft(QRectF(24, y, 172, 10), height), line);
    painter.fillRect(fromBottomLeft(QRectF(24, 280, 128, 14), height), srgb(0.52, 0.52, 0.52));
    return image;
}

RegressionClipboardPainters::ColorPair RegressionClipboardPainters::pastedImageColors()
{
    return {srgb(0.18, 0.72, 0.42), srgb(0.05, 0.18, 0.36)};
}

RegressionClipboardPainters::ColorPair RegressionClipboardPainters::darkScreenshotColors()
{
    return {srgb(0.12, 0.12, 0.14), srgb(0.03, 0.03, 0.04)};
}

RegressionClipboardPainters::ColorPair RegressionClipboardPainters::brightRecordingColors()
{
    return {srgb(0.98, 0.72, 0.34), srgb(0.18, 0.42, 0.92)};
}
