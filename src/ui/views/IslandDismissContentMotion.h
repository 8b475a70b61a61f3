#pragma once

#include <QSizeF>

// How the open island's content shrinks, blurs and fades with the silhouette while it is
// dismissed. r below is how much of the open size the silhouette still fills (its tighter side).
struct IslandDismissContentMotion {
    // r, or 1 with Reduce Motion or a degenerate open size.
    static double contentScale(double progress, QSizeF seed, QSizeF expanded, bool reduceMotion);
    // 0 down to r = 0.75, 3 pt at r ≤ 0.3, smoothstep between; 0 with Reduce Motion.
    static double blurRadius(double progress, QSizeF seed, QSizeF expanded, bool reduceMotion);
    // Follows r like the launch fade; with Reduce Motion follows the progress itself
    // (opaque from 0.88, gone at 0.34).
    static double opacity(double progress, QSizeF seed, QSizeF expanded, bool reduceMotion);
};
