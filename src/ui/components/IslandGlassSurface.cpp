/*
 * Paints the layers of a glass surface into one image and shares it through a process-wide cache.
 * A setter changes m_look, invalidates the item's picture and signals. The picture then comes from
 * pictureFor(), which goes through picture() and paints on the calling thread if need be, or is
 * made ahead by preparePicture(), which goes through prepare() to a thread pool. Both routes build
 * the same key and call the same paintPicture(), and they meet in the cache. A painter thread
 * works on copies of the look and size, never on the item.
 */
#include "IslandGlassSurface.h"

#include "ContinuousCornerPath.h"
#include "IslandSoftGlow.h"
#include "IslandSystemColor.h"

#include <QDataStream>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QRadialGradient>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
using C = IslandSystemColor;

// Pictures kept for every window: a few panels' worth.
IslandPictureCache& cache()
{
    static IslandPictureCache pictures(24 * 1024);
    return pictures;
}

// Atomic because painter threads and callers of picture() both raise it.
std::atomic<int> paintedCount{0};

// The cache keys of the pictures being painted ahead of the frame that needs them.
struct PicturesInFlight {
    QMutex mutex;
    QSet<QByteArray> keys;
};

PicturesInFlight& inFlight()
{
    static PicturesInFlight pictures;
    return pictures;
}

// Two painters: a tab opening shows a handful of looks. Made after the cache and the list of
// pictures in flight, so that it is destroyed first and waits for its paintings before they go.
QThreadPool& painters()
{
    // Function-local statics are destroyed in reverse order of construction, so these two calls
    // must stay ahead of the pool's own static.
    cache();
    inFlight();
    static QThreadPool threads;
    // A static initialiser runs once even with concurrent callers, so the limit is set a single
    // time.
    static const bool limited = [] {
        threads.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(limited);
    return threads;
}

QByteArray cacheKey(const IslandGlassSurface::Look& look, const QSize& pixels, double ratio)
{
    // Whatever paintPicture() reads from the look has to be written here; a field left out would
    // let two different looks share one picture. The size is in whole pixels, so widths of 100.2
    // and 100.4 points at ratio 2 both become 201 and share an entry.
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    const auto& f = look.flags;
    out << pixels << ratio << quint64(f.accent.rgba64()) << f.isHovered << f.isProminent << f.isSelected << f.showsGlow
        << int(f.chromeStyle) << f.usesOverlaySelectionRing << look.cornerRadius << look.fadesEdgeStroke;
    return key;
}

QImage paintPicture(const IslandGlassSurface::Look& look, const QSizeF& size, double ratio)
{
    const IslandGlassSurfaceAppearance a = IslandGlassSurfaceAppearance::resolve(look.flags);
    const double margin = IslandGlassSurface::glowMargin(a);
    // The margin is added on both sides before scaling: 100 x 40 points with a margin of 12 at
    // ratio 2 gives 248 x 128 pixels.
    const QSize pixels(int(std::ceil((size.width() + 2 * margin) * ratio)), int(std::ceil((size.height() + 2 * margin) * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    const double w = size.width();
    const double h = size.height();
    const double radius = look.cornerRadius;
    const QColor accent = look.flags.accent;

    // The accent glow, moved down by its offset, drawn first: everything else lies over it.
    if (a.accentGlow.radius > 0 && a.accentGlow.color.alphaF() > 0) {
        // Half the nominal radius, the same halving glowMargin() uses; the two must change
        // together or the glow is cut off at the picture's edge.
        const double glowRadius = a.accentGlow.radius / 2;
        // Full strength for the first tenth of the way out.
        IslandSoftGlow::paint(image, QRectF(margin, margin + a.accentGlow.y, w, h), radius, glowRadius, a.accentGlow.color, ratio, 0.1);
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling first makes the translation count in points. From here on (0, 0) is the surface's
    // own corner, and the margin lies at negative coordinates.
    painter.scale(ratio, ratio);
    painter.translate(margin, margin);
    painter.setPen(Qt::NoPen);

    const QRectF rect(0, 0, w, h);
    const QPainterPath outline = ContinuousCornerPath::path(rect, radius, radius);
    painter.fillPath(outline, IslandGlassSurfaceStyle::baseFill());
    painter.fillPath(outline, a.elevatedFill);
    QLinearGradient graphite(0, 0, 0, h);
    graphite.setColorAt(0, IslandGlassSurfaceStyle::topGraphiteFill());
    graphite.setColorAt(0.5, Qt::transparent);
    graphite.setColorAt(1, IslandGlassSurfaceStyle::bottomGraphiteFill());
    painter.fillPath(outline, graphite);

    // Tints over the whole bounding rectangle.
    QLinearGradient wash(0, 0, w, 0);
    wash.setColorAt(0, C::withOpacity(accent, a.accentWashOpacity));
    wash.setColorAt(0.5, C::withOpacity(accent, a.accentWashOpacity * 0.28));
    wash.setColorAt(1, Qt::transparent);
    painter.fillRect(rect, wash);
    // The corner glows end in transparency at their radius: only the part of the rectangle they
    // reach is filled, and a glow of no strength is not filled at all.
    const auto reach = [&rect](double radius) { return rect.intersected(QRectF(-radius, -radius, 2 * radius, 2 * radius)); };
    QRadialGradient cornerGlow(QPointF(0, 0), 220);
    cornerGlow.setColorAt(0, C::withOpacity(accent, a.cornerGlowOpacity));
    cornerGlow.setColorAt(0.5, C::withOpacity(accent, a.cornerGlowOpacity * 0.42));
    cornerGlow.setColorAt(1, Qt::transparent);
    if (a.cornerGlowOpacity > 0)
        painter.fillRect(reach(220), cornerGlow);
    QRadialGradient jewelGlow(QPointF(0, 0), 180);
    jewelGlow.setColorAt(0, C::withOpacity(accent, a.jewelGlowOpacity));
    jewelGlow.setColorAt(1, Qt::transparent);
    if (a.jewelGlowOpacity > 0)
        painter.fillRect(reach(180), jewelGlow);
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, Qt::transparent);
    // Just over half of the final darkness at mid-height: 0.32 * 0.55 = 0.176.
    shade.setColorAt(0.5, C::blackAt(0.32 * 0.55));
    shade.setColorAt(1, C::blackAt(0.32));
    painter.fillRect(rect, shade);

    // The border: inside the edge, a gradient from the top-leading to the bottom-trailing corner.
    const QList<QColor>& colors = a.borderColors;
    // An empty list means no border; first() and last() below need at least one colour.
    if (!colors.isEmpty()) {
        const double line = a.borderWidth;
        QPainterPath ring = outline;
        // A surface no larger than two border widths has no room for a hole, so the whole outline
        // is filled with the border gradient. With a width of 1.25, both sides must exceed 2.5
        // points.
        if (w > 2 * line && h > 2 * line) {
            // Shrinking the radius by the line width keeps the band even around the corners: 18
            // with a 1.25 line gives 16.75. The clamp covers a radius smaller than the line.
            const double inner = std::max(0.0, radius - line);
            ring.addPath(ContinuousCornerPath::path(rect.adjusted(line, line, -line, -line), inner, inner));
        }
        // Points inside both outlines count twice and stay unpainted, which leaves the band
        // between them.
        ring.setFillRule(Qt::OddEvenFill);
        const QColor first = colors.first();
        const QColor last = colors.last();
        // Three colours give their own middle stop. With two, the middle is the average of each
        // channel, alpha included. Colours between the second and the last of a longer list would
        // be ignored.
        const QColor middle = colors.size() > 2 ? colors.at(1)
                                                : QColor::fromRgbF((first.redF() + last.redF()) / 2, (first.greenF() + last.greenF()) / 2,
                                                                   (first.blueF() + last.blueF()) / 2, (first.alphaF() + last.alphaF()) / 2);
        QLinearGradient border(0, 0, w, h);
        border.setColorAt(0, first);
        border.setColorAt(0.5, middle);
        border.setColorAt(1, last);
        painter.setOpacity(look.fadesEdgeStroke ? 0.82 : 1);
        painter.fillPath(ring, border);
        painter.setOpacity(1);
    }
    // The clamps stop a narrow surface from producing a negative width: at 20 points wide, 20 - 24
    // becomes 0 and no line is drawn.
    painter.fillRect(QRectF(12, 0, std::max(0.0, w - 24), 1), IslandGlassSurfaceStyle::innerHighlightColor());
    painter.fillRect(QRectF(14, h - 1, std::max(0.0, w - 28), 1), C::withOpacity(accent, a.accentLineOpacity * 0.7));
    painter.end();
    // Set only after painting. A painter opened on an image that already has a ratio scales by it
    // on its own, which would double the scale() above.
    image.setDevicePixelRatio(ratio);
    ++paintedCount;
    return image;
}

} // namespace

IslandGlassSurface::IslandGlassSurface(QQuickItem* parent)
    : IslandPictureItem(parent)
{
    m_look.flags.accent = C::cyan();
}

// The field must belong to m_look, since that is what the next picture is painted from.
template<typename T>
void IslandGlassSurface::setLookValue(T& field, const T& value)
{
    // An unchanged value stops here, so a binding that writes the same value again causes neither
    // a repaint nor a signal.
    if (field == value)
        return;
    field = value;
    // Invalidated before the signal, so handlers of lookChanged already see the new value with the
    // old picture given up.
    invalidatePicture();
    emit lookChanged();
}

void IslandGlassSurface::setAccent(const QColor& accent) { setLookValue(m_look.flags.accent, accent); }
void IslandGlassSurface::setIsHovered(bool on) { setLookValue(m_look.flags.isHovered, on); }
void IslandGlassSurface::setIsProminent(bool on) { setLookValue(m_look.flags.isProminent, on); }
void IslandGlassSurface::setIsSelected(bool on) { setLookValue(m_look.flags.isSelected, on); }
void IslandGlassSurface::setShowsGlow(bool on) { setLookValue(m_look.flags.showsGlow, on); }
void IslandGlassSurface::setCornerRadius(double radius) { setLookValue(m_look.cornerRadius, radius); }
void IslandGlassSurface::setUsesOverlaySelectionRing(bool on) { setLookValue(m_look.flags.usesOverlaySelectionRing, on); }
void IslandGlassSurface::setFadesEdgeStroke(bool on) { setLookValue(m_look.fadesEdgeStroke, on); }

QString IslandGlassSurface::chromeStyle() const
{
    switch (m_look.flags.chromeStyle) {
    case IslandGlassChromeStyle::Jewel:
        return QStringLiteral("jewel");
    case IslandGlassChromeStyle::Clipboard:
        return QStringLiteral("clipboard");
    case IslandGlassChromeStyle::Standard:
        break;
    }
    return QStringLiteral("standard");
}

void IslandGlassSurface::setChromeStyle(const QString& style)
{
    // Any other string, including an empty one, selects the standard chrome.
    const IslandGlassChromeStyle chrome = style == QStringLiteral("jewel")       ? IslandGlassChromeStyle::Jewel
                                          : style == QStringLiteral("clipboard") ? IslandGlassChromeStyle::Clipboard
                                                                                 : IslandGlassChromeStyle::Standard;
    setLookValue(m_look.flags.chromeStyle, chrome);
}

double IslandGlassSurface::glowMargin(const IslandGlassSurfaceAppearance& appearance)
{
    // Written as negated comparisons so that NaN also counts as no glow.
    if (!(appearance.accentGlow.radius > 0) || !(appearance.accentGlow.color.alphaF() > 0))
        return 0;
    // The glow spreads by half its radius and is shifted by y, with one spare point for soft
    // edges. Radius 12 and y 5 give ceil(6 + 5) + 1 = 12; radius 7 and y 3 give ceil(6.5) + 1 = 8.
    // The margin is equal on all sides although the shift is only vertical.
    return std::ceil(appearance.accentGlow.radius / 2 + std::abs(appearance.accentGlow.y)) + 1;
}

QImage IslandGlassSurface::picture(const Look& look, const QSizeF& size, double devicePixelRatio)
{
    // The margin is left out of the key's size because it follows from the look, which is in the
    // key. prepare() must compute this in exactly the same way, or its pictures would never be
    // found here.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    const QByteArray key = cacheKey(look, pixels, devicePixelRatio);
    if (QImage found = cache().find(key); !found.isNull())
        return found;
    // Not painted yet, or still being painted ahead: painted here rather than waited for, as a
    // painter thread may not get a processor soon on a busy machine.
    QImage image = paintPicture(look, size, devicePixelRatio);
    // A painter thread may insert the same key around the same time; both images come from the
    // same look and pixel size.
    cache().insert(key, image);
    return image;
}

void IslandGlassSurface::prepare(const Look& look, const QSizeF& size, double devicePixelRatio)
{
    // The negated form turns away NaN as well as zero and negative values.
    if (!(size.width() > 0) || !(size.height() > 0) || !(devicePixelRatio > 0))
        return;
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    const QByteArray key = cacheKey(look, pixels, devicePixelRatio);
    QThreadPool& pool = painters();
    // Held over the check, the insertion and the start, so two callers cannot both queue the same
    // key. Painters take it only after painting, so a caller does not wait for a picture here.
    QMutexLocker lock(&inFlight().mutex);
    if (inFlight().keys.contains(key) || !cache().find(key).isNull())
        return;
    inFlight().keys.insert(key);
    // Captured by value, because the item that asked may be gone when the task runs.
    pool.start([look, size, devicePixelRatio, key] {
        // A frame that needed it before this painter began has painted it already.
        if (cache().find(key).isNull())
            cache().insert(key, paintPicture(look, size, devicePixelRatio));
        // The key leaves the set only after the picture is in the cache. The other way round, a
        // prepare() in between would find it in neither place and paint it again.
        QMutexLocker done(&inFlight().mutex);
        inFlight().keys.remove(key);
    });
}

int IslandGlassSurface::picturesPainted() { return paintedCount.load(); }

QImage IslandGlassSurface::pictureFor(const QSizeF& size, double devicePixelRatio) const
{
    // An item without an area yields a null image and leaves the cache untouched.
    if (!(size.width() > 0) || !(size.height() > 0))
        return {};
    return picture(m_look, size, devicePixelRatio);
}

void IslandGlassSurface::preparePicture(const QSizeF& size, double devicePixelRatio) const { prepare(m_look, size, devicePixelRatio); }

// Resolved from the same flags as the picture, so the margin reported here matches the one painted
// into it.
double IslandGlassSurface::pictureMargin() const { return glowMargin(IslandGlassSurfaceAppearance::resolve(m_look.flags)); }
