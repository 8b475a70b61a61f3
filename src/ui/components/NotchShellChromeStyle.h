#pragma once

#include <QColor>
#include <QList>

// The paint of the island's shell: its vertical fill, the jewel rim's border gradient and how far
// below the top edge the rim is faded out.
struct NotchShellChromeStyle {
    // Top to bottom, evenly spaced.
    static QList<QColor> shellFillGradient();
    // Top-leading to bottom-trailing: cyan, white and black scaled by the clamped strength.
    static QList<QColor> jewelBorderGradient(double strength);
    static double topEdgeExclusionHeight(bool hasHardwareNotch);
};
