#include "NotchMetricsSettings.h"

#include "core/SettingsStore.h"
#include "core/SettingsValuePolicy.h"

namespace {
constexpr double minimumSize = 1;
constexpr double maximumSize = 8192;
constexpr double maximumRadius = 512;
} // namespace

NotchMetricsSettings NotchMetricsSettings::from(const SettingsStore& s)
{
    NotchMetricsSettings raw;
    raw.panelWidth = s.panelWidth();
    raw.expandedPanelHeight = s.expandedPanelHeight();
    raw.collapsedPanelWidth = s.collapsedPanelWidth();
    raw.collapsedPanelHeight = s.collapsedPanelHeight();
    raw.nonNotchedCollapsedPanelWidth = s.nonNotchedCollapsedPanelWidth();
    raw.nonNotchedCollapsedPanelHeight = s.nonNotchedCollapsedPanelHeight();
    raw.externalTeaserWidth = s.externalTeaserWidth();
    raw.externalTeaserHeight = s.externalTeaserHeight();
    raw.collapsedCornerRadius = s.collapsedCornerRadius();
    raw.expandedCornerRadius = s.expandedCornerRadius();
    raw.externalFullscreenChromeClearance = s.externalFullscreenChromeClearance();
    return raw.sanitized();
}

NotchMetricsSettings NotchMetricsSettings::sanitized() const
{
    const NotchMetricsSettings defaults;
    const auto size = [](double value, double fallback) {
        return SettingsValuePolicy::length(value, fallback, minimumSize, maximumSize);
    };
    const auto radius = [](double value, double fallback) {
        return SettingsValuePolicy::length(value, fallback, 0, maximumRadius);
    };
    NotchMetricsSettings safe;
    safe.panelWidth = size(panelWidth, defaults.panelWidth);
    safe.expandedPanelHeight = size(expandedPanelHeight, defaults.expandedPanelHeight);
    safe.collapsedPanelWidth = size(collapsedPanelWidth, defaults.collapsedPanelWidth);
    safe.collapsedPanelHeight = size(collapsedPanelHeight, defaults.collapsedPanelHeight);
    safe.nonNotchedCollapsedPanelWidth = size(nonNotchedCollapsedPanelWidth, defaults.nonNotchedCollapsedPanelWidth);
    safe.nonNotchedCollapsedPanelHeight = size(nonNotchedCollapsedPanelHeight, defaults.nonNotchedCollapsedPanelHeight);
    safe.externalTeaserWidth = size(externalTeaserWidth, defaults.externalTeaserWidth);
    safe.externalTeaserHeight = size(externalTeaserHeight, defaults.externalTeaserHeight);
    safe.collapsedCornerRadius = radius(collapsedCornerRadius, defaults.collapsedCornerRadius);
    safe.expandedCornerRadius = radius(expandedCornerRadius, defaults.expandedCornerRadius);
    // The clearance is clamped again to its own range where it is used; here it only loses NaN.
    safe.externalFullscreenChromeClearance =
        SettingsValuePolicy::length(externalFullscreenChromeClearance, defaults.externalFullscreenChromeClearance, 0,
                                    maximumSize);
    return safe;
}
