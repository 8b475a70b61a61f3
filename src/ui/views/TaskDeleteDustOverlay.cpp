/*
 * Paints a card's delete effect for one moment, given by a progress from 0 to 1: a dark rounded
 * scrim, a red edge and drifting white specks. The setters store a value, signal it and request a
 * repaint; paint() then works only from that state and the item's size. A caller can turn elapsed
 * time into progress with progressAt().
 */
#include "TaskDeleteDustOverlay.h"

#include "IslandSystemColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

TaskDeleteDustOverlay::TaskDeleteDustOverlay(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_particles(TaskDeleteDustParticle::makeParticles())
{
    // The item lies over other content, so it takes neither clicks nor hover.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
}

void TaskDeleteDustOverlay::setProgress(double progress)
{
    // NaN and infinity count as finished. A stored NaN would never equal itself, so the check
    // below would signal on every call.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 1.0;
    if (m_progress == p)
        return;
    m_progress = p;
    emit progressChanged();
    update();
}

void TaskDeleteDustOverlay::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

double TaskDeleteDustOverlay::progressAt(double elapsedSeconds)
{
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0)
        return 0;
    return std::min(elapsedSeconds / durationSeconds, 1.0);
}

QPointF TaskDeleteDustOverlay::speckCenter(int index) const
{
    if (index < 0 || index >= m_particles.size())
        return {};
    const TaskDeleteDustParticle& particle = m_particles[index];
    // Positions are fractions of the item's size, but drift is in item units. In a width of 200, x
    // 0.5 with driftX -30 at progress 0.5 gives 100 - 15 = 85.
    return {particle.x * width() + m_progress * particle.driftX, particle.y * height() + m_progress * particle.driftY};
}

void TaskDeleteDustOverlay::paint(QPainter* painter)
{
    if (m_progress >= 1)
        return; // the last frame is fully transparent
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter->fillPath(shape, IslandSystemColor::blackAt(scrimOpacity()));
    QPainterPath edge;
    // The inset is half the 1.2 pen width, so the stroke stays inside the bounds; the radius
    // shrinks equally, but not below 0.
    edge.addRoundedRect(bounds.adjusted(0.6, 0.6, -0.6, -0.6), std::max(0.0, m_cornerRadius - 0.6), std::max(0.0, m_cornerRadius - 0.6));
    painter->setPen(QPen(IslandSystemColor::withOpacity(IslandSystemColor::red(), edgeOpacity()), 1.2));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(edge);
    painter->setPen(Qt::NoPen);
    const QColor white = IslandSystemColor::whiteAt(speckOpacity());
    const double blur = speckBlur();
    for (int i = 0; i < m_particles.size(); ++i) {
        const double radius = m_particles[i].size / 2 + blur;
        const QPointF center = speckCenter(i);
        // A soft edge as wide as the blur.
        QRadialGradient gradient(center, radius);
        gradient.setColorAt(0, white);
        // Solid white ends where the blur begins: size 4 with blur 1 gives radius 3 and a stop at
        // 2/3.
        gradient.setColorAt(std::clamp((radius - blur) / radius, 0.0, 1.0), white);
        gradient.setColorAt(1, IslandSystemColor::whiteAt(0));
        painter->setBrush(gradient);
        painter->drawEllipse(center, radius, radius);
    }
}
