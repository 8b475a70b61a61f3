#pragma once

class SettingsStore;

// The settings the island's sizes come from, already made safe: a NaN, infinite, negative or zero
// size never reaches a window frame. Built from the settings store each time metrics are made,
// so a changed setting shows at the next presentation.
struct NotchMetricsSettings {
    double panelWidth = 580;
    double expandedPanelHeight = 380;
    double collapsedPanelWidth = 262;
    double collapsedPanelHeight = 46;
    double nonNotchedCollapsedPanelWidth = 220;
    double nonNotchedCollapsedPanelHeight = 28;
    double externalTeaserWidth = 210;
    double externalTeaserHeight = 36;
    double collapsedCornerRadius = 15;
    double expandedCornerRadius = 28;
    double externalFullscreenChromeClearance = 72;

    static NotchMetricsSettings from(const SettingsStore& settings);
    // Each size within [1, 8192] points, else its default above; each radius clamped to [0, 512];
    // not-a-number values take the defaults.
    NotchMetricsSettings sanitized() const;
    // sanitized(), then fitted to a screen of that size: the expanded panel (with its window
    // margins) within the screen, the collapsed and teaser sizes within the expanded panel. A size
    // that does not fit takes its default (itself fitted), so the island never covers more than
    // the screen whatever the stored values.
    NotchMetricsSettings fittedTo(double screenWidth, double screenHeight) const;

    bool operator==(const NotchMetricsSettings&) const = default;
};
