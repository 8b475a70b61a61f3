#pragma once

#include <QString>

// How a capture label becomes a file name. The label comes from outside, so the name is made safe
// for one folder: "/" becomes "-" (so "clipboard/hero" is written as "clipboard-hero.png"),
// control characters become "-" too, and the name is cut (at a character boundary) so that it
// stays within the file-name limit of common file systems. The empty label gives ".png".
struct RegressionCapturePolicy {
    static constexpr int maximumFileNameBytes = 255;
    static constexpr double attemptInterval = 0.04; // seconds between attempts
    static constexpr int attempts = 4;

    static QString fileName(const QString& label);
    // A window whose side is 1 pixel or less has nothing to show.
    static bool isCapturable(int width, int height) { return width > 1 && height > 1; }
};
