/*
 * Paints a glow by stroking one outline several times with different colours and widths. Setters
 * store a value and request a repaint, while a timer requests further ones as long as the pulse
 * follows the clock. Each paint takes the current pulse, asks TeaserNotchGlowLayers for the
 * strokes and TeaserGlowShape for the path. Any change to visibility, window, intensity or time
 * has to reach updateTimer(), which alone starts and stops the timer.
 */
#include "TeaserNotchGlow.h"

#include "NotchTeaserGlowPulse.h"
#include "TeaserGlowShape.h"
#include "TeaserNotchGlowLayers.h"

#include <QDateTime>
#include <QPainter>
#include <QPen>

TeaserNotchGlow::TeaserNotchGlow(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    m_timer.setInterval(1000 / 30);
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
}

void TeaserNotchGlow::setCornerRadius(double value)
{
    if (qFuzzyCompare(m_cornerRadius, value))
        return;
    m_cornerRadius = value;
    update();
    emit changed();
}

void TeaserNotchGlow::setIntensity(double value)
{
    // The comparison is relative, so only an exact zero equals zero; a fade's last step to 0 gets
    // through and stops the timer.
    if (qFuzzyCompare(m_intensity, value))
        return;
    m_intensity = value;
    updateTimer();
    update();
    emit changed();
}

void TeaserNotchGlow::setMargin(double value)
{
    if (qFuzzyCompare(m_margin, value))
        return;
    m_margin = value;
    update();
    emit changed();
}

void TeaserNotchGlow::setTime(double value)
{
    if (m_time == value)
        return;
    m_time = value;
    updateTimer();
    update();
    emit changed();
}

void TeaserNotchGlow::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateTimer();
}

void TeaserNotchGlow::updateTimer()
{
    const bool wanted = isVisible() && window() && m_intensity > 0 && m_time < 0;
    // Leaving early keeps a running timer's rhythm and limits pulsingChanged to real starts and
    // stops.
    if (wanted == m_timer.isActive())
        return;
    if (wanted)
        m_timer.start();
    else
        m_timer.stop();
    emit pulsingChanged();
}

double TeaserNotchGlow::currentPulse() const
{
    // Wall-clock seconds, not time since creation, so glows painted at the same moment share a
    // phase.
    const double t = m_time >= 0 ? m_time : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    return NotchTeaserGlowPulse::progress(t);
}

void TeaserNotchGlow::paint(QPainter* painter)
{
    if (m_intensity <= 0)
        return;
    const QRectF shell(m_margin, m_margin, width() - 2 * m_margin, height() - 2 * m_margin);
    if (shell.width() <= 0 || shell.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = TeaserGlowShape::path(shell, m_cornerRadius);
    // Blurred strokes are drawn as a few widening, fainter passes: a soft edge without an
    // offscreen blur pass on every frame.
    constexpr int passes = 5;
    for (const TeaserNotchGlowLayers::Stroke& stroke : TeaserNotchGlowLayers::make(m_intensity, currentPulse())) {
        const int count = stroke.blurRadius > 0 ? passes : 1;
        for (int i = 0; i < count; ++i) {
            // The first pass is the widest: a blur radius of 4.4 adds 8.8, then 7.04, down to
            // 1.76.
            const double spread = count > 1 ? stroke.blurRadius * 2.0 * (1.0 - double(i) / count) : 0.0;
            QColor color = stroke.color;
            // Each of the five passes gets 0.32 of the stroke's opacity. They overlap in the
            // middle, where the opacity builds up again, and thin out towards the edge.
            color.setAlphaF(float(color.alphaF() / count * (count > 1 ? 1.6 : 1.0)));
            QPen pen(color, stroke.lineWidth + spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(path);
        }
    }
}
