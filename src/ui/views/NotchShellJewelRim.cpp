#include "NotchShellJewelRim.h"

#include "components/ContinuousCornerPath.h"
#include "components/NotchShellChromeStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QtMath>
#include <algorithm>

NotchShellJewelRim::NotchShellJewelRim(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchShellJewelRim::setTopRadius(double value)
{
    if (qFuzzyCompare(m_topRadius + 1, value + 1))
        return;
    m_topRadius = value;
    update();
    emit changed();
}

void NotchShellJewelRim::setBottomRadius(double value)
{
    if (qFuzzyCompare(m_bottomRadius + 1, value + 1))
        return;
    m_bottomRadius = value;
    update();
    emit changed();
}

void NotchShellJewelRim::setStrength(double value)
{
    if (qFuzzyCompare(m_strength + 1, value + 1))
        return;
    m_strength = value;
    update();
    emit changed();
}

void NotchShellJewelRim::setHasHardwareNotch(bool value)
{
    if (m_hasHardwareNotch == value)
        return;
    m_hasHardwareNotch = value;
    update();
    emit changed();
}

void NotchShellJewelRim::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    if (w <= lineWidth || h <= lineWidth || m_strength <= 0)
        return;
    // Drawn straight into the item's own backing image (cleared to transparent before each
    // paint), so the fade along the top edge can be masked in place: no second full-size image
    // per frame while the shell grows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double half = lineWidth / 2;
    const QRectF inner(half, half, w - lineWidth, h - lineWidth);
    const QPainterPath path =
        ContinuousCornerPath::path(inner, std::max(0.0, m_topRadius - half), std::max(0.0, m_bottomRadius - half));
    QLinearGradient border(QPointF(0, 0), QPointF(w, h));
    const QList<QColor> colors = NotchShellChromeStyle::jewelBorderGradient(m_strength);
    for (int i = 0; i < colors.size(); ++i)
        border.setColorAt(colors.size() > 1 ? double(i) / (colors.size() - 1) : 0, colors[i]);
    painter->setPen(QPen(QBrush(border), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    // Invisible along the top edge, full strength from the exclusion height down.
    const double fade = std::min(h, NotchShellChromeStyle::topEdgeExclusionHeight(m_hasHardwareNotch));
    QLinearGradient mask(QPointF(0, 0), QPointF(0, fade));
    mask.setColorAt(0, QColor(0, 0, 0, 0));
    mask.setColorAt(1, QColor(0, 0, 0, 255));
    painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter->fillRect(QRectF(0, 0, w, fade), mask);
    painter->restore();
}
