/*
 * Builds the jewel rim as coloured triangles for the scene graph, so that no image has to be
 * painted when the shell's size changes. A changed look or size calls update(), and the scene
 * graph then asks updatePaintNode() for a node. That calls triangles(), which flattens the outline
 * into points, gives each a colour and an offset direction, and joins neighbours with three bands
 * across the line. Outline, inset and gradient follow the same steps as the painted rim.
 */
#include "NotchShellJewelRimStroke.h"

#include "components/ContinuousCornerPath.h"
#include "components/NotchShellChromeStyle.h"
#include "utilities/PropertyAssign.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {
// Longest piece of a straight edge: the gradient and the fade are interpolated between vertices.
constexpr double longestPiece = 6;

// Colour channels already multiplied by alpha, as QSGVertexColorMaterial expects. In this form
// colours can be interpolated, faded and scaled by coverage by treating the four channels alike.
struct Premultiplied {
    double r = 0, g = 0, b = 0, a = 0;
};

Premultiplied premultiplied(const QColor& color)
{
    const double a = color.alphaF();
    return {color.redF() * a, color.greenF() * a, color.blueF() * a, a};
}

// The border gradient runs from the top left to the bottom right corner, its stops evenly spread.
Premultiplied gradientAt(const QList<Premultiplied>& stops, QPointF point, QSizeF size)
{
    if (stops.isEmpty())
        return {};
    const double span = size.width() * size.width() + size.height() * size.height();
    // Projects the point onto the diagonal, as a linear gradient from corner to corner does. In a
    // 200 by 100 item the top right corner gives 200 * 200 / 50000 = 0.8, and the centre gives
    // 0.5.
    const double t = span > 0 ? std::clamp((point.x() * size.width() + point.y() * size.height()) / span, 0.0, 1.0) : 0.0;
    if (stops.size() == 1)
        return stops.first();
    const double scaled = t * double(stops.size() - 1);
    // At t = 1 with three stops, scaled is 2. The limit keeps the index at 1 with f = 1, which
    // yields the last stop and keeps index + 1 inside the list.
    const int index = std::min(int(scaled), int(stops.size()) - 2);
    const double f = scaled - index;
    const Premultiplied& a = stops.at(index);
    const Premultiplied& b = stops.at(index + 1);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

QSGGeometry::ColoredPoint2D vertex(QPointF at, const Premultiplied& color, double coverage)
{
    const auto channel = [&](double value) { return uchar(std::lround(std::clamp(value * coverage, 0.0, 1.0) * 255)); };
    QSGGeometry::ColoredPoint2D point;
    point.set(float(at.x()), float(at.y()), channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    return point;
}

// The closed outline's points, straight edges cut into short pieces.
QList<QPointF> outlinePoints(const QPainterPath& path)
{
    QList<QPointF> points;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF from = polygon.at(i);
            // The last point wraps round to the first. Where the polygon already repeats its first
            // point at the end, that piece has no length and is skipped below, since coincident
            // points would leave a neighbour without a usable normal.
            const QPointF to = polygon.at((i + 1) % polygon.size());
            const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
            if (length < 1e-6)
                continue;
            // An edge of length 20 becomes ceil(20 / 6) = 4 pieces of 5. Only the start of each
            // piece is added, because the end is the start of the next one.
            const int pieces = std::max(1, int(std::ceil(length / longestPiece)));
            for (int k = 0; k < pieces; ++k)
                points.append(from + (to - from) * (double(k) / pieces));
        }
        break; // the outline is one closed figure
    }
    return points;
}
} // namespace

NotchShellJewelRimStroke::NotchShellJewelRimStroke(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents, true);
}

void NotchShellJewelRimStroke::setTopRadius(double value)
{
    if (NotchShellJewelRimLook::assign(m_look.topRadius, value))
        lookChanged();
}

void NotchShellJewelRimStroke::setBottomRadius(double value)
{
    if (NotchShellJewelRimLook::assign(m_look.bottomRadius, value))
        lookChanged();
}

void NotchShellJewelRimStroke::setStrength(double value)
{
    if (NotchShellJewelRimLook::assign(m_look.strength, value))
        lookChanged();
}

void NotchShellJewelRimStroke::setHasHardwareNotch(bool value)
{
    if (assignIfChanged(m_look.hasHardwareNotch, value))
        lookChanged();
}

void NotchShellJewelRimStroke::lookChanged()
{
    update();
    emit changed();
}

void NotchShellJewelRimStroke::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The vertices are in the item's own coordinates, so a mere move needs no new geometry.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QList<QSGGeometry::ColoredPoint2D> NotchShellJewelRimStroke::triangles(QSizeF size, double topRadius, double bottomRadius,
                                                                       double strength, bool hasHardwareNotch)
{
    const double lineWidth = NotchShellJewelRim::lineWidth;
    const double w = size.width();
    const double h = size.height();
    // Written as negated comparisons so that a NaN size or strength also ends here with no
    // triangles.
    if (!(w > lineWidth) || !(h > lineWidth) || !(strength > 0))
        return {};
    const double half = lineWidth / 2;
    const QList<QPointF> points = outlinePoints(ContinuousCornerPath::path(
        QRectF(half, half, w - lineWidth, h - lineWidth), std::max(0.0, topRadius - half), std::max(0.0, bottomRadius - half)));
    const qsizetype n = points.size();
    if (n < 3)
        return {};

    QList<Premultiplied> stops;
    for (const QColor& color : NotchShellChromeStyle::jewelBorderGradient(strength))
        stops.append(premultiplied(color));
    const double fade = std::min(h, NotchShellChromeStyle::topEdgeExclusionHeight(hasHardwareNotch));

    // Across the line: the fringe's outer edge, the core's two edges, the fringe's inner edge. The
    // core is lineWidth - 1 wide, each fringe a pixel: the same coverage as an antialiased line.
    const std::array<double, 4> across{-(half + 0.5), -(half - 0.5), half - 0.5, half + 0.5};
    // With a line width of 1.22 the rows lie at -1.11, -0.11, 0.11 and 1.11 from the centre line.
    // Coverage rises from 0 to 1 over the first band, stays 1 over the core and falls back to 0.
    const std::array<double, 4> coverage{0, 1, 1, 0};

    // Per point: its offset direction (the mitred normal of the two pieces meeting there) and colour.
    QList<QPointF> offsets(n);
    QList<Premultiplied> colors(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF previous = points.at((i + n - 1) % n), here = points.at(i), next = points.at((i + 1) % n);
        const auto normal = [](QPointF from, QPointF to) {
            const QPointF d = to - from;
            const double length = std::hypot(d.x(), d.y());
            return length > 0 ? QPointF(-d.y() / length, d.x() / length) : QPointF();
        };
        const QPointF a = normal(previous, here), b = normal(here, next);
        // The two unit normals are added and normalised to get the direction between them. If the
        // outline doubles back they cancel out, and the next piece's normal is used instead.
        QPointF mean = a + b;
        const double length = std::hypot(mean.x(), mean.y());
        mean = length > 1e-9 ? mean / length : b;
        // Dividing by the cosine lengthens the offset so the line keeps its width round a bend:
        // about 1.41 for a right angle. The floor of 0.5 limits it to twice the distance, so a
        // sharp point cannot throw out a long spike.
        const double cosine = std::max(0.5, mean.x() * b.x() + mean.y() * b.y());
        offsets[i] = mean / cosine;
        Premultiplied color = gradientAt(stops, here, size);
        // The fade is taken at the centre line, so the four vertices across the line share one
        // colour and differ only in coverage. A fade height of 0 means no fade.
        const double faded = fade > 0 ? std::clamp(here.y() / fade, 0.0, 1.0) : 1.0;
        color = {color.r * faded, color.g * faded, color.b * faded, color.a * faded};
        colors[i] = color;
    }

    QList<QSGGeometry::ColoredPoint2D> result;
    // Three bands per point, two triangles per band and three vertices per triangle make 18.
    result.reserve(n * 18);
    for (qsizetype i = 0; i < n; ++i) {
        // Wrapping to the first point closes the ring.
        const qsizetype j = (i + 1) % n;
        for (size_t row = 0; row + 1 < across.size(); ++row) {
            const auto at = [&](qsizetype k, size_t r) {
                return vertex(points.at(k) + offsets.at(k) * across.at(r), colors.at(k), coverage.at(r));
            };
            const auto a = at(i, row), b = at(j, row), c = at(i, row + 1), d = at(j, row + 1);
            // Two triangles sharing the edge from b to c fill the four-sided piece between point i
            // and its neighbour. The vertices are repeated since the list is drawn without
            // indices.
            result << a << b << c << c << b << d;
        }
    }
    return result;
}

QSGNode* NotchShellJewelRimStroke::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const QList<QSGGeometry::ColoredPoint2D> vertices =
        triangles(size(), m_look.topRadius, m_look.bottomRadius, m_look.strength, m_look.hasHardwareNotch);
    // With nothing to draw the old node is deleted here, and returning null tells the scene graph
    // that it is gone. The next call with vertices builds a new one.
    if (vertices.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    // Geometry and material are created once, and the ownership flags make the node delete them
    // with itself. Later calls only replace the vertices.
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    // Allocating may replace the vertex buffer, so the data pointer is fetched after it, in the
    // copy below.
    geometry->allocate(int(vertices.size()));
    std::copy(vertices.cbegin(), vertices.cend(), geometry->vertexDataAsColoredPoint2D());
    // The scene graph does not notice changed vertex data by itself. Colours are part of the
    // vertices, so marking the geometry is enough and the material stays as it is.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
