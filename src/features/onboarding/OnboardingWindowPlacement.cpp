/*
 * Picks the screen whose full frame holds the pointer, then places the window within that screen's
 * visible frame.
 */
#include "OnboardingWindowPlacement.h"

#include <algorithm>

std::optional<ScreenRect> OnboardingWindowPlacement::frame(const QList<ScreenDescription>& screens, QPointF pointer,
                                                           QSizeF windowSize)
{
    if (screens.isEmpty())
        return std::nullopt;
    const ScreenDescription* screen = &screens.first();
    for (const ScreenDescription& candidate : screens) {
        if (candidate.frame.contains(pointer)) {
            screen = &candidate;
            break;
        }
    }
    const ScreenRect visible = screen->visibleFrame;
    const double w = windowSize.width();
    const double h = windowSize.height();
    const double x = visible.midX() - w / 2;
    double y = visible.minY();
    // This test also guarantees that the two limits below cannot conflict. In a visible height of
    // 1000 starting at 0, a 600 high window lands at 500 - 300 - 150 = 50, while an 800 high one
    // would land at -50 and is raised to 0.
    if (visible.minY() <= visible.maxY() - h) {
        y = visible.midY() - h / 2 - dropBelowCentre;
        y = std::max(y, visible.minY());
        y = std::min(y, visible.maxY() - h);
    }
    return ScreenRect{x, y, w, h};
}
