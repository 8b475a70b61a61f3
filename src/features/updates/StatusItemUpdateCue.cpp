/*
 * Draws the tray icon as vector paths and supplies the texts that go with it. icon() wraps an
 * engine that asks for a square image at the pixel size needed; drawnImage() looks it up by state
 * and size and calls image() only on a miss. image() builds the glyph, cuts room for the badge
 * when an update is known, then fills and outlines everything in one pass. The proportions are
 * fractions of the side, so each size is drawn afresh instead of scaled.
 */
#include "StatusItemUpdateCue.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {
// A four-pointed star centred on `centre` with outer radius `radius`.
QPainterPath star(QPointF centre, double radius)
{
    QPainterPath path;
    const double inner = radius * 0.32;
    // Eight corners, 45 degrees apart, alternate between the outer and the inner radius. The first
    // is at -90 degrees, which points up because y grows downwards; a radius of 10 puts the inner
    // corners at 3.2.
    for (int i = 0; i < 8; ++i) {
        const double angle = M_PI / 4.0 * i - M_PI / 2.0;
        const double r = i % 2 == 0 ? radius : inner;
        const QPointF point(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath glyph(double s)
{
    // Three cards stacked from the back (top) to the front (bottom), each a little wider.
    QPainterPath path;
    // At s = 100 the cards span y 30 to 40, 45 to 57 and 62 to 88, with widths of 44, 60 and 76.
    path.setFillRule(Qt::WindingFill);
    const double corner = s * 0.07;
    path.addRoundedRect(QRectF(s * 0.26, s * 0.30, s * 0.44, s * 0.10), corner, corner);
    path.addRoundedRect(QRectF(s * 0.18, s * 0.45, s * 0.60, s * 0.12), corner, corner);
    path.addRoundedRect(QRectF(s * 0.10, s * 0.62, s * 0.76, s * 0.26), corner, corner);
    path.addPath(star(QPointF(s * 0.78, s * 0.20), s * 0.14));
    path.addPath(star(QPointF(s * 0.15, s * 0.16), s * 0.08));
    return path;
}

// The icon at `pixels`, drawn once per state and size for the whole run (images, not pixmaps, so
// nothing of the window system outlives the application). GUI thread only.
const QImage& drawnImage(bool hasAvailableUpdate, int pixels)
{
    static QHash<int, QImage> drawn[2];
    QHash<int, QImage>& images = drawn[hasAvailableUpdate ? 1 : 0];
    // Callers use the returned reference at once, since a later insert may move the stored images.
    auto it = images.constFind(pixels);
    if (it == images.constEnd())
        it = images.insert(pixels, StatusItemUpdateCue::image(hasAvailableUpdate, pixels));
    return *it;
}

// Draws the icon only at the sizes somebody asks for, when they ask: nothing is drawn while Kalvor
// starts unless a tray or a window shows it.
class CueIconEngine final : public QIconEngine {
public:
    explicit CueIconEngine(bool hasAvailableUpdate)
        : m_hasAvailableUpdate(hasAvailableUpdate)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Device pixels, so the icon stays sharp on scaled screens: a 22 x 22 rectangle at ratio
        // 1.5 asks for 33 pixels.
        const int pixels = int(std::lround(std::min(rect.width(), rect.height()) * ratio));
        painter->drawPixmap(rect, pixmap(QSize(pixels, pixels), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Clamped before the lookup to the same range as image(), so a request for 4 shares the
        // entry for 8 and each state keeps at most 505 images.
        const int pixels = std::clamp(std::min(size.width(), size.height()), 8, 512);
        return QPixmap::fromImage(drawnImage(m_hasAvailableUpdate, pixels));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // The drawing is square, so a 48 x 32 request gives 32 x 32.
        const int pixels = std::min(size.width(), size.height());
        return QSize(pixels, pixels);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return StatusItemUpdateCue::iconSizes(); }
    QIconEngine* clone() const override { return new CueIconEngine(m_hasAvailableUpdate); }
    QString key() const override { return QStringLiteral("KalvorCueIconEngine"); }

private:
    bool m_hasAvailableUpdate;
};
} // namespace

QString StatusItemUpdateCue::toolTip(bool hasAvailableUpdate)
{
    return hasAvailableUpdate ? QStringLiteral("Update available") : QStringLiteral("Kalvor");
}

QString StatusItemUpdateCue::accessibilityDescription(bool hasAvailableUpdate)
{
    return hasAvailableUpdate ? QStringLiteral("Kalvor — Update available") : QStringLiteral("Kalvor");
}

QRectF StatusItemUpdateCue::badgeDot(QSizeF size)
{
    // At 22 x 22 the diameter is 6.16 and the inset 0.924, so the dot starts at x = 14.916. The
    // 3.5 minimum takes over below 12.5 pixels.
    const double diameter = std::max(0.28 * std::min(size.width(), size.height()), 3.5);
    const double inset = 0.15 * diameter;
    return QRectF(size.width() - diameter - inset, inset, diameter, diameter);
}

QImage StatusItemUpdateCue::image(bool hasAvailableUpdate, int pixels)
{
    pixels = std::clamp(pixels, 8, 512);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = pixels;
    QPainterPath shape = glyph(s);
    if (hasAvailableUpdate) {
        const QRectF dot = badgeDot(QSizeF(s, s));
        // The dot stands clear of the drawing under it.
        QPainterPath clearance;
        // Widened by 6% of the side all round. The larger star lies wholly inside this circle, so
        // the dot takes its place.
        clearance.addEllipse(dot.adjusted(-s * 0.06, -s * 0.06, s * 0.06, s * 0.06));
        shape = shape.subtracted(clearance);
        QPainterPath dotPath;
        dotPath.addEllipse(dot);
        shape.addPath(dotPath);
    }
    const QColor light(0xF2, 0xF2, 0xF2);
    const QColor rim(0x1A, 0x1A, 0x1A, 0xD0);
    // The rim grows with the icon, 3.2 pixels wide at 64, but never gets thinner than one pixel.
    painter.setPen(QPen(rim, std::max(1.0, s / 20.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(light);
    painter.drawPath(shape.simplified());
    // Painting must end before the image is handed out.
    painter.end();
    return image;
}

const QList<QSize>& StatusItemUpdateCue::iconSizes()
{
    static const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    return sizes;
}

QIcon StatusItemUpdateCue::icon(bool hasAvailableUpdate)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new CueIconEngine(hasAvailableUpdate));
}
