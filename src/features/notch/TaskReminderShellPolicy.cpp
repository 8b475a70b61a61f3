/*
 * Works out the geometry of the morphing pill from the presentation metrics: a seed size, a target
 * size and the interpolation that TaskReminderMotionPolicy gives between them. shapeMetrics
 * computes the shell size first and passes it to bottomCornerRadius, so the radius follows the
 * current size and not the final one.
 */
#include "TaskReminderShellPolicy.h"

#include "NotchPresentationMetrics.h"
#include "TaskReminderMotionPolicy.h"

#include <algorithm>

QSizeF TaskReminderShellPolicy::targetSize(const NotchPresentationMetrics& m, PanelState state)
{
    return m.compactTaskPillSize(state);
}

QSizeF TaskReminderShellPolicy::seedSize(const NotchPresentationMetrics& m, PanelState state)
{
    if (m.hasHardwareNotch)
        return m.dismissTargetSize;
    const QSizeF target = targetSize(m, state);
    // The 148 floor takes over for pills narrower than about 336: a width of 400 gives 176, while
    // 300 would give 132 and becomes 148.
    return {std::max(0.44 * target.width(), 148.0), m.teaserSize.height()};
}

QSizeF TaskReminderShellPolicy::shellSize(const NotchPresentationMetrics& m, PanelState state, double progress,
                                          bool isDismissing)
{
    return TaskReminderMotionPolicy::shellSize(seedSize(m, state), targetSize(m, state), progress, isDismissing);
}

QSizeF TaskReminderShellPolicy::canvasSize(const NotchPresentationMetrics& m, PanelState state)
{
    return targetSize(m, state);
}

QRectF TaskReminderShellPolicy::shellFrameInCanvas(QSizeF shell, QSizeF canvas)
{
    // Only the horizontal slack is split, and y stays 0 so that the shell hangs from the top edge.
    return {(canvas.width() - shell.width()) / 2, 0, shell.width(), shell.height()};
}

double TaskReminderShellPolicy::targetBottomCornerRadius(QSizeF size, double expandedCornerRadius)
{
    return std::min({0.2 * size.height(), expandedCornerRadius, 22.0, size.width() / 2});
}

double TaskReminderShellPolicy::bottomCornerRadius(const NotchPresentationMetrics& m, QSizeF size, double progress,
                                                   bool isDismissing)
{
    const double seedHeight = m.hasHardwareNotch ? m.dismissTargetSize.height() : m.teaserSize.height();
    const double seedRadius = std::min(m.teaserCornerRadius, seedHeight / 2);
    const double target = targetBottomCornerRadius(size, m.expandedCornerRadius);
    const double blend = TaskReminderMotionPolicy::cornerRadiusBlend(progress, isDismissing);
    // The blend is capped at the target, because a low shell may allow less than the seed radius:
    // at height 30 the target is at most 6, even if the seed radius is 10.
    return std::min({seedRadius + (target - seedRadius) * blend, target, size.width() / 2});
}

NotchShellShapeMetrics TaskReminderShellPolicy::shapeMetrics(const NotchPresentationMetrics& m, PanelState state,
                                                             double progress, bool isDismissing)
{
    const QSizeF size = shellSize(m, state, progress, isDismissing);
    return {0, bottomCornerRadius(m, size, progress, isDismissing)};
}
