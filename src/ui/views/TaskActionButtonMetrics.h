#pragma once

// The values of the labelled task action buttons (Cancel, Back, Delete, Complete...): the icon
// size by the label's height, and the accent's fill and border opacities by prominence and hover.
struct TaskActionButtonMetrics {
    static double iconPointSize(double height)
    {
        if (height >= 38)
            return 14;
        if (height >= 32)
            return 12;
        return 11;
    }
    static double fillOpacity(bool prominent, bool hovered)
    {
        if (prominent)
            return hovered ? 0.34 : 0.24;
        return hovered ? 0.18 : 0.10;
    }
    static double borderOpacity(bool prominent, bool hovered) { return (hovered || prominent) ? 0.48 : 0.28; }
    static constexpr double cornerRadius = 10;
    // Without the lift, hover brightens the label by this much over 0.12 s.
    static constexpr double hoverBrightnessStep = 0.04;
    static constexpr double hoverBrightnessSeconds = 0.12;
};
