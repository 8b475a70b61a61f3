#include "CalendarOutlineSegment.h"

#include "features/live/CalendarEventMotionBorderValues.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

namespace {
using Piece = CalendarEventMotionBorderValues::OutlinePiece;

std::atomic<int> g_piecesCopied{0};

// How far a stroke reaches from the path: the glow's half width and a pixel of antialiasing.
constexpr double reach = CalendarOutlineSegment::glowWidth / 2 + 1;
// The ring picture's margin round the tile, in pixels.
constexpr int ringPad = 6;

QPainterPath polylinePath(const QList<QPointF>& points)
{
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

class OutlineCuts {
public:
    OutlineCuts(const std::array<Piece, 8>& pieces, QPointF offset)
        : m_pieces(pieces)
        , m_offset(offset)
    {
        for (const Piece& piece : pieces) {
            m_starts[m_count] = m_total;
            m_total += piece.length;
            ++m_count;
        }
    }
    double total() const { return m_total; }

    // The first cut at or after `s`, no later than `limit`, on a straight run at a whole device
    // pixel (forward), or the last at or before it (backward).
    std::optional<double> cut(double s, double limit, bool forward) const
    {
        for (int step = 0; step < 10; ++step) {
            const double lap = std::floor(s / m_total) * m_total;
            const double local = s - lap;
            int index = 0;
            while (index < 7 && local >= m_starts[size_t(index) + 1])
                ++index;
            const Piece& piece = m_pieces[size_t(index)];
            const double start = lap + m_starts[size_t(index)];
            if (!piece.arc && piece.length > 0) {
                const QPointF dir = (piece.to - piece.from) / piece.length;
                const bool horizontal = std::abs(dir.x()) > 0.5;
                const double sign = horizontal ? dir.x() : dir.y();
                const double device = (horizontal ? piece.from.x() + m_offset.x() : piece.from.y() + m_offset.y()) + sign * (s - start);
                // Moving along the run's direction when forward, against it when backward.
                const double whole = (forward == (sign > 0)) ? std::ceil(device - 1e-9) : std::floor(device + 1e-9);
                const double at = start + (whole - device) * sign + (s - start);
                if (at >= start - 1e-9 && at <= start + piece.length + 1e-9 && (forward ? at <= limit : at >= limit))
                    return at;
            }
            // On to the next run (forward) or back to the previous one.
            s = forward ? start + piece.length + 1e-6 : start - 1e-6;
            if (forward ? s > limit : s < limit)
                return std::nullopt;
        }
        return std::nullopt;
    }

    // The device pixels that hold the outline's strokes between `from` and `to` (from <= to,
    // both on straight runs): each run's band and each corner's box, whole pixels outwards except
    // at `from` and `to`, which are whole already.
    QRegion band(double from, double to) const
    {
        QRegion region;
        double lap = std::floor(from / m_total) * m_total;
        for (int guard = 0; guard < 20; ++guard) {
            for (size_t i = 0; i < m_pieces.size(); ++i) {
                const double start = lap + m_starts[i], end = start + m_pieces[i].length;
                if (end <= from || start >= to)
                    continue;
                const Piece& piece = m_pieces[i];
                if (piece.arc) {
                    const QRectF box = QRectF(piece.from, piece.to).normalized();
                    // The quarter circle's box, open towards the outside of the tile.
                    const QPointF outward = (piece.from + piece.to) - 2 * piece.centre;
                    QRectF grown = box;
                    grown.setLeft(outward.x() < 0 ? box.left() - reach : box.left());
                    grown.setRight(outward.x() > 0 ? box.right() + reach : box.right());
                    grown.setTop(outward.y() < 0 ? box.top() - reach : box.top());
                    grown.setBottom(outward.y() > 0 ? box.bottom() + reach : box.bottom());
                    region += outwardRect(grown.translated(m_offset));
                    continue;
                }
                const QPointF a = piece.pointAt(std::max(from, start) - start) + m_offset;
                const QPointF b = piece.pointAt(std::min(to, end) - start) + m_offset;
                QRectF run = QRectF(a, b).normalized();
                if (run.width() < run.height())
                    run.adjust(-reach, 0, reach, 0);
                else
                    run.adjust(0, -reach, 0, reach);
                region += outwardRect(run);
            }
            lap += m_total;
            if (lap > to)
                break;
        }
        return region;
    }

private:
    static QRect outwardRect(const QRectF& r)
    {
        const int left = int(std::floor(r.left() + 1e-6)), top = int(std::floor(r.top() + 1e-6));
        const int right = int(std::ceil(r.right() - 1e-6)), bottom = int(std::ceil(r.bottom() - 1e-6));
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

    const std::array<Piece, 8>& m_pieces;
    QPointF m_offset;
    std::array<double, 9> m_starts{};
    double m_total = 0;
    int m_count = 0;
};

QRect deviceBounds(const QList<QPointF>& points, QPointF offset)
{
    double left = points.first().x(), right = left, top = points.first().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-reach, -reach, reach, reach).translated(offset);
    return QRect(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))), QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
}

// The picture of the three strokes along the whole outline, for one look, size and position
// within a pixel.
struct Ring {
    CalendarOutlineSegment::Look look;
    QSizeF size;
    QPointF fraction;
    QImage image;

    bool serves(const CalendarOutlineSegment::Look& l, const QSizeF& s, QPointF f) const
    {
        return !image.isNull() && look == l && size == s && fraction == f;
    }
    void make(const CalendarOutlineSegment::Look& l, const QSizeF& s, QPointF f)
    {
        look = l;
        size = s;
        fraction = f;
        image = QImage(QSize(int(std::ceil(s.width())) + 2 * ringPad + 1, int(std::ceil(s.height())) + 2 * ringPad + 1),
                       QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QList<QPointF> ring = CalendarEventMotionBorderValues::outlinePolyline(s, l.cornerRadius, l.inset, 0, 1);
        if (ring.size() < 2)
            return;
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(ringPad + f.x(), ringPad + f.y());
        QPainterPath path = polylinePath(ring);
        path.closeSubpath();
        CalendarOutlineSegment::strokeLayers(p, l, path);
    }
};

// What one frame draws, shared by the segment's nodes.
struct Frame {
    CalendarOutlineSegment::Look look;
    QSizeF sizeInPoints;
    QList<QPointF> points;
    // Set when the tile is at rest: the pixels are cut as planned for a tile whose top-left
    // corner lies `fraction` past a whole device pixel; the regions are in device pixels from
    // that pixel. Each node then draws one piece, and together they draw each pixel once.
    bool cut = false;
    QPointF fraction;
    QList<QPointF> head;
    QList<QPointF> tail;
    std::shared_ptr<Ring> ring;
};

// Where a frame cuts the segment: the stretch [c0, c1] (lengths along the outline from its start,
// c1 possibly past one lap) is copied from the picture of the whole outline; the two ends, with
// their round caps, are stroked. Both cuts lie on straight runs at whole device pixels, so the
// copied and the stroked pixels meet without a seam. The pieces a frame is drawn in: the head's
// and the tail's strokes, and the middle's rectangles copied from the ring (the last of them takes
// any rectangles left over).
constexpr int headPart = 0;
constexpr int tailPart = 1;
constexpr int partCount = 7;

struct Plan {
    QRegion parts[partCount];
};

// Cuts the segment from `phase` on a tile of `look` and `size` whose origin lies `fraction` past a
// whole device pixel, or nothing when the tile is too small for two cuts well apart.
std::optional<Plan> planCuts(const CalendarOutlineSegment::Look& look, const QSizeF& size, double phase, QPointF fraction,
                             QList<QPointF>& head, QList<QPointF>& tail)
{
    const auto pieces = CalendarEventMotionBorderValues::outlinePieces(size, look.cornerRadius, look.inset);
    if (!pieces || size.width() < 40 || size.height() < 40 || pieces->at(1).radius < reach + 1)
        return std::nullopt;
    OutlineCuts cuts(*pieces, fraction);
    const double total = cuts.total();
    double start = std::fmod(phase, 1.0);
    if (start < 0)
        start += 1;
    const double from = start * total, to = from + CalendarEventMotionBorderValues::segmentLength * total;
    const double margin = reach + 1;
    const std::optional<double> c0 = cuts.cut(from + margin, to - margin, true);
    const std::optional<double> c1 = cuts.cut(to - margin, from + margin, false);
    // Each end's polyline runs a little past its cut (no cap there) and is clipped at the cut.
    const double overrun = margin;
    if (!c0 || !c1 || *c1 - *c0 < 4 * (overrun + margin))
        return std::nullopt;
    head = CalendarEventMotionBorderValues::outlinePolyline(size, look.cornerRadius, look.inset, start, (*c0 + overrun - from) / total);
    tail = CalendarEventMotionBorderValues::outlinePolyline(size, look.cornerRadius, look.inset, (*c1 - overrun) / total,
                                                            (to - *c1 + overrun) / total);
    if (head.size() < 2 || tail.size() < 2)
        return std::nullopt;
    Plan plan;
    const QRegion middle = cuts.band(*c0, *c1);
    plan.parts[headPart] = QRegion(deviceBounds(head, fraction)) - cuts.band(*c0, *c0 + overrun + margin) - middle;
    plan.parts[tailPart] = QRegion(deviceBounds(tail, fraction)) - cuts.band(*c1 - overrun - margin, *c1) - middle - plan.parts[headPart];
    int part = tailPart + 1;
    for (const QRect& rect : middle) {
        plan.parts[part] += rect;
        if (part < partCount - 1)
            ++part;
    }
    return plan;
}

// One piece of the segment, painted with the software renderer's own painter inside its region.
class SegmentNode final : public QSGRenderNode {
public:
    SegmentNode(QQuickWindow* window, int part)
        : m_window(window)
        , m_part(part)
    {
    }
    std::shared_ptr<const Frame> frame;
    // Device pixels from the frame's whole pixel when it is cut; otherwise the whole segment's
    // bounds (the first node) or nothing.
    QRegion region;
    QRectF bounds;

    void render(const RenderState* state) override
    {
        if (!frame || frame->points.size() < 2 || bounds.isEmpty())
            return;
        auto* painter = static_cast<QPainter*>(m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        const QRegion* stateClip = state->clipRegion();
        const QRegion clip = stateClip && !stateClip->isEmpty() ? *stateClip : QRegion();
        const QTransform transform = matrix()->toTransform();
        const auto clipTo = [&](const QRegion& region) {
            painter->setTransform(QTransform());
            painter->setClipRegion(clip.isEmpty() ? region : region & clip, Qt::ReplaceClip); // in window pixels
            painter->setTransform(transform);
        };
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing);
        if (!frame->cut) {
            if (!clip.isEmpty())
                clipTo(clip);
            painter->setTransform(transform);
            CalendarOutlineSegment::paint(*painter, frame->look, frame->points);
            return;
        }
        const QPoint whole(int(std::floor(transform.dx())), int(std::floor(transform.dy())));
        clipTo(region.translated(whole));
        const bool copies = transform.type() <= QTransform::TxTranslate && painter->opacity() >= 1
                            && painter->device()->devicePixelRatio() == 1
                            && std::abs(transform.dx() - whole.x() - frame->fraction.x()) < 1.0 / 256
                            && std::abs(transform.dy() - whole.y() - frame->fraction.y()) < 1.0 / 256;
        if (!copies) {
            // Stroked whole within this piece: the same pixels, at the strokes' cost.
            CalendarOutlineSegment::paint(*painter, frame->look, frame->points);
            return;
        }
        if (m_part == headPart || m_part == tailPart) {
            CalendarOutlineSegment::paint(*painter, frame->look, m_part == headPart ? frame->head : frame->tail);
            return;
        }
        Ring& ring = *frame->ring;
        if (!ring.serves(frame->look, frame->sizeInPoints, frame->fraction))
            ring.make(frame->look, frame->sizeInPoints, frame->fraction);
        painter->setTransform(QTransform());
        painter->drawImage(whole - QPoint(ringPad, ringPad), ring.image);
        ++g_piecesCopied;
    }
    StateFlags changedStates() const override { return {}; }
    // Nothing is drawn outside rect(), so a frame repaints only these bounds.
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return bounds; }

private:
    QQuickWindow* m_window;
    int m_part;
};
} // namespace

int CalendarOutlineSegment::piecesCopiedFromOutline()
{
    return g_piecesCopied.load();
}

CalendarOutlineSegment::CalendarOutlineSegment(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CalendarOutlineSegment::setPhase(double phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    update();
    emit phaseChanged();
}

void CalendarOutlineSegment::setLook(const Look& look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
    emit lookChanged();
}

void CalendarOutlineSegment::setCornerRadius(double radius)
{
    Look look = m_look;
    look.cornerRadius = radius;
    setLook(look);
}

void CalendarOutlineSegment::setInset(double inset)
{
    Look look = m_look;
    look.inset = inset;
    setLook(look);
}

void CalendarOutlineSegment::setGlowColor(const QColor& colour)
{
    Look look = m_look;
    look.glowColor = colour;
    setLook(look);
}

void CalendarOutlineSegment::setLineColor(const QColor& colour)
{
    Look look = m_look;
    look.lineColor = colour;
    setLook(look);
}

void CalendarOutlineSegment::setCoreColor(const QColor& colour)
{
    Look look = m_look;
    look.coreColor = colour;
    setLook(look);
}

QList<QPointF> CalendarOutlineSegment::points(const Look& look, const QSizeF& size, double phase)
{
    return CalendarEventMotionBorderValues::segmentPolyline(size, look.cornerRadius, look.inset, phase);
}

void CalendarOutlineSegment::paint(QPainter& painter, const Look& look, const QList<QPointF>& points)
{
    if (points.size() < 2)
        return;
    strokeLayers(painter, look, polylinePath(points));
}

void CalendarOutlineSegment::strokeLayers(QPainter& painter, const Look& look, const QPainterPath& path)
{
    painter.setBrush(Qt::NoBrush);
    for (const auto& [colour, width] : {std::pair{look.glowColor, glowWidth}, {look.lineColor, lineWidth}, {look.coreColor, coreWidth}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
}

QSGNode* CalendarOutlineSegment::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QQuickWindow* win = window();
    // Drawn only by the software renderer, whose painter the nodes paint with.
    if (!win || win->rendererInterface()->graphicsApi() != QSGRendererInterface::Software) {
        delete oldNode;
        return nullptr;
    }
    QSGNode* root = oldNode;
    if (!root) {
        root = new QSGNode;
        for (int part = 0; part < partCount; ++part)
            root->appendChildNode(new SegmentNode(win, part));
    }
    if (!m_ring)
        m_ring = std::make_shared<Ring>();
    auto frame = std::make_shared<Frame>();
    frame->look = m_look;
    frame->points = points(m_look, size(), m_phase);
    frame->ring = std::static_pointer_cast<Ring>(m_ring);
    frame->sizeInPoints = size();

    // At rest when unscaled and where it was at the previous frame: then the frame is cut.
    const QPointF origin = mapToScene(QPointF(0, 0));
    const QRectF mapped = mapRectToScene(QRectF(QPointF(0, 0), size()));
    const bool unscaled = std::abs(mapped.width() - width()) < 1e-9 && std::abs(mapped.height() - height()) < 1e-9;
    // The cuts are planned in device pixels of a window at one pixel a point.
    const bool atRest = unscaled && origin == m_lastOrigin && frame->points.size() > 1 && win->effectiveDevicePixelRatio() == 1;
    m_lastOrigin = origin;
    std::optional<Plan> plan;
    if (atRest) {
        frame->fraction = origin - QPointF(std::floor(origin.x()), std::floor(origin.y()));
        plan = planCuts(m_look, size(), m_phase, frame->fraction, frame->head, frame->tail);
        frame->cut = plan.has_value();
    }

    // The whole segment's bounds, for a frame drawn by one node.
    QRectF whole;
    if (frame->points.size() > 1) {
        double left = frame->points.first().x(), right = left, top = frame->points.first().y(), bottom = top;
        for (const QPointF& p : frame->points) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        whole = QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-reach, -reach, reach, reach);
    }
    int part = 0;
    for (QSGNode* child = root->firstChild(); child; child = child->nextSibling(), ++part) {
        auto* node = static_cast<SegmentNode*>(child);
        const bool lookChanged = !node->frame || !(node->frame->look == frame->look) || node->frame->cut != frame->cut;
        QRegion region;
        QRectF bounds;
        if (plan) {
            region = plan->parts[part];
            bounds = QRectF(region.boundingRect()).translated(-frame->fraction);
        } else if (part == 0) {
            bounds = whole;
        }
        // A piece of the middle that stays where it was needs no repainting: the ring is the same.
        const bool same = !lookChanged && frame->cut && part > tailPart && region == node->region;
        node->frame = frame;
        node->region = region;
        node->bounds = bounds;
        if (!same)
            node->markDirty(QSGNode::DirtyMaterial);
    }
    return root;
}

void CalendarOutlineSegment::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}
