/*
 * Works out the shell's rectangle and bottom corner radius in window coordinates, with y running
 * down from the window's top. The state picks the size: growth curves while expanding or
 * dismissing, sizes from the metrics otherwise. The screen and window frames, whose y runs up,
 * then place it.
 */
#include "IslandShellSilhouette.h"

#include "NotchGrowthCurve.h"
#include "NotchLaunchShellShapePolicy.h"
#include "NotchPresentationMetrics.h"

#include <algorithm>
#include <cmath>

namespace {
double lerp(double from, double to, double t)
{
    return from + (to - from) * t;
}
} // namespace

PanelShellShape IslandShellSilhouette::shape(const NotchPresentationMetrics& metrics, const ScreenRect& windowFrame,
                                             PanelState state, IslandMotionPhase phase, double launchProgress)
{
    const double p = NotchGrowthCurve::clamped(launchProgress);
    QSizeF size;
    const double margin = 1; // antialiased edge
    switch (state) {
    case PanelState::Expanding:
    case PanelState::Dismissing: {
        const QSizeF base = metrics.baseSize();
        const QSizeF open = metrics.expandedSize;
        // Holding both scales at 1 or more lets bloom enlarge the interpolated size but never
        // shrink it.
        const double widthScale = std::max(1.0, NotchGrowthCurve::widthBloomScale(p));
        const double heightScale = std::max(1.0, NotchGrowthCurve::scale(p, 1.01));
        size = {lerp(base.width(), open.width(), NotchGrowthCurve::widthProgress(p)) * widthScale,
                lerp(base.height(), open.height(), NotchGrowthCurve::heightProgress(p)) * heightScale};
        break;
    }
    case PanelState::Expanded:
        size = metrics.expandedSize;
        break;
    case PanelState::ApproachGlow:
    case PanelState::Teasing:
        size = metrics.teaserSize;
        break;
    case PanelState::QuickTaskSuccess:
    case PanelState::TaskReminder:
        size = metrics.shellSize(state, phase, p);
        break;
    case PanelState::Collapsed:
        size = metrics.baseSize();
        break;
    }

    const ScreenRect& window = windowFrame;
    // With the window's top 10 pt above the screen's and an inset of 72, the shell starts 82 pt
    // down.
    const double shellTop = window.maxY() - metrics.screenFrame.maxY() + metrics.topInsetFor(state);
    const double left = metrics.screenFrame.midX() - window.minX() - size.width() / 2;
    PanelShellShape shape;
    // The margin is added left, right and below, and a shell starting above the window is moved to
    // its top edge.
    shape.rect = QRectF(left - margin, std::max(0.0, shellTop), size.width() + 2 * margin, size.height() + margin);
    const double radius = NotchLaunchShellShapePolicy::shapeMetrics(metrics, state, phase, p).bottomCornerRadius;
    shape.bottomCornerRadius = std::isfinite(radius) ? std::max(0.0, radius) : 0;
    return shape;
}
