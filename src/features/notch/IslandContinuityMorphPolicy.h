#pragma once

#include <QSizeF>

// The launch silhouette: the shell's size between the seed (the notch or teaser) and the open
// panel, its settle, and how the content scales and fades with it.
struct IslandContinuityMorphPolicy {
    // Reaches full size at 94 % of the launch; the rest is the settle.
    static double launchSilhouetteProgress(double p);
    static QSizeF launchShellSize(QSizeF seed, QSizeF expanded, double progress);
    // 1 + (overshoot − 1)·sin(…) over the last 6 %; an overshoot of 1 or less gives no settle.
    static double launchSettleScale(double progress, double settleOvershoot);
    static double launchContentScale(double progress, QSizeF seed, QSizeF expanded, bool reduceMotion);
    static double launchContentOpacity(double progress, QSizeF seed, QSizeF expanded, bool reduceMotion);

private:
    // Silhouette size relative to the open panel; none for a degenerate panel size.
    static double contentRatio(double progress, QSizeF seed, QSizeF expanded);
};
