/*
 * Paints the shell's jewel border into the item's backing image and holds the change test that
 * both rims share. A setter that really changes the look goes through lookChanged(), which
 * schedules a repaint and notifies QML. paint() then strokes the outline with a diagonal gradient
 * and fades its top part in place.
 */
#include "NotchShellJewelRim.h"

#include "components/ContinuousCornerPath.h"
#include "components/NotchShellChromeStyle.h"
#include "utilities/PropertyAssign.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QtMath>
#include <algorithm>

// qFuzzyCompare is relative and of little use near zero, so both sides are shifted by 1: 0 and
// 1e-13 then count as equal. The old value stays in the field when nothing changed, so slow drift
// adds up until it is noticed.
bool NotchShellJewelRimLook::assign(double& field, double value)
{
    if (qFuzzyCompare(field + 1, value + 1))
        return false;
    field = value;
    return true;
}

NotchShellJewelRim::NotchShellJewelRim(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchShellJewelRim::setTopRadius(double value)
{
    if (NotchShellJewelRimLook::assign(m_look.topRadius, value))
        lookChanged();
}

void NotchShellJewelRim::setBottomRadius(double value)
{
    if (NotchShellJewelRimLook::assign(m_look.bottomRadius, value))
        lookChanged();
}

void NotchShellJewelRim::setStrength(double value)
{
    if (NotchShellJewelRimLook::assign(m_look.strength, value))
        lookChanged();
}

void NotchShellJewelRim::setHasHardwareNotch(bool value)
{
    if (assignIfChanged(m_look.hasHardwareNotch, value))
        lookChanged();
}

void NotchShellJewelRim::lookChanged()
{
    update();
    emit changed();
}

void NotchShellJewelRim::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    if (w <= lineWidth || h <= lineWidth || m_look.strength <= 0)
        return;
    // Drawn straight into the item's own backing image (cleared to transparent before each
    // paint), so the fade along the top edge can be masked in place: no second full-size image
    // per frame while the shell grows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double half = lineWidth / 2;
    // The pen is centred on the path, so an inset of half its width, 0.61, puts the outer edge of
    // the line on the item's edge. The radii shrink by the same amount: 10 becomes 9.39.
    const QRectF inner(half, half, w - lineWidth, h - lineWidth);
    const QPainterPath path =
        ContinuousCornerPath::path(inner, std::max(0.0, m_look.topRadius - half), std::max(0.0, m_look.bottomRadius - half));
    QLinearGradient border(QPointF(0, 0), QPointF(w, h));
    const QList<QColor> colors = NotchShellChromeStyle::jewelBorderGradient(m_look.strength);
    // Stops are spread evenly, three colours landing at 0, 0.5 and 1. A single colour goes to 0,
    // which avoids dividing by zero.
    for (int i = 0; i < colors.size(); ++i)
        border.setColorAt(colors.size() > 1 ? double(i) / (colors.size() - 1) : 0, colors[i]);
    painter->setPen(QPen(QBrush(border), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    // Invisible along the top edge, full strength from the exclusion height down.
    const double fade = std::min(h, NotchShellChromeStyle::topEdgeExclusionHeight(m_look.hasHardwareNotch));
    QLinearGradient mask(QPointF(0, 0), QPointF(0, fade));
    mask.setColorAt(0, QColor(0, 0, 0, 0));
    mask.setColorAt(1, QColor(0, 0, 0, 255));
    // DestinationIn multiplies what is already painted by the mask's alpha, so this must follow
    // drawPath. Only the top strip is filled; the border below it keeps its strength.
    painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter->fillRect(QRectF(0, 0, w, fade), mask);
    painter->restore();
}
