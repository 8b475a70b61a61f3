#pragma once

#include <QString>

// Measures of the Live tab's section chrome.
struct LiveSectionChromeStyle {
    // Letter spacing of a section title: 1.0 for titles longer than nine characters (as the user
    // sees them), 1.25 otherwise.
    static double headerTracking(const QString& title);
    // cardHeight − footerBandHeight, never negative.
    static double panelPlayRegionHeight(double cardHeight, double footerBandHeight);
    // Characters as the user sees them (grapheme clusters).
    static int visibleCharacterCount(const QString& text);
};
