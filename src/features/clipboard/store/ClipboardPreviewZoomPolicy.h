#pragma once

// The preview overlay's zoom range.
struct ClipboardPreviewZoomPolicy {
    static constexpr double minimumScale = 1.0;
    static constexpr double maximumScale = 4.0;
    // Into 1...4; a value that is not a number counts as 1.
    static double clampedScale(double scale);
};
