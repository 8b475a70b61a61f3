/*
 * Reads the stored sizes and makes them usable in two stages. First each value is checked by
 * itself against fixed bounds, then the sizes are fitted to a screen and to each other. Both
 * stages return a new object and fall back on the defaults declared in the struct, so the stored
 * settings are not changed.
 */
#include "NotchMetricsSettings.h"

#include "core/SettingsStore.h"
#include "core/SettingsValuePolicy.h"

#include <algorithm>
#include <cmath>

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
    // A default-constructed object supplies the fallbacks, so the defaults stay in one place.
    const NotchMetricsSettings defaults;
    const auto size = [](double value, double fallback) {
        return SettingsValuePolicy::size(value, fallback, minimumSize, maximumSize);
    };
    const auto radius = [](double value, double fallback) {
        // Unlike a size, a radius may be 0, which means square corners.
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

NotchMetricsSettings NotchMetricsSettings::fittedTo(double screenWidth, double screenHeight) const
{
    const NotchMetricsSettings defaults;
    // Sanitizing must come first: a NaN fails the comparison in fit and would pass through it
    // unchanged.
    NotchMetricsSettings fitted = sanitized();
    const auto fit = [](double& value, double fallback, double limit) {
        // On a screen 20 wide the limit would be 20 − 24 = −4; the floor turns it into 1.
        limit = std::max(limit, minimumSize);
        // A size that is too large falls back to its default, not to the limit. A panel width of
        // 3000 becomes 580 on a screen 1024 wide, and 476 on one 500 wide, where the default does
        // not fit either.
        if (value > limit)
            value = std::min(fallback, limit);
    };
    // The expanded window adds up to 24 points of margin to the panel on each axis.
    constexpr double windowMargin = 24;
    // An unknown screen (no size) limits nothing.
    const double width = std::isfinite(screenWidth) && screenWidth > 0 ? screenWidth : maximumSize + windowMargin;
    // Each axis is judged separately. For an unknown one the limit works out at 8192, the largest
    // sanitized size, so nothing is changed.
    const double height = std::isfinite(screenHeight) && screenHeight > 0 ? screenHeight : maximumSize + windowMargin;
    // The panel is fitted before the rest, because its fitted sizes are their limits. In the other
    // order a pill could stay wider than a panel reduced after it.
    fit(fitted.panelWidth, defaults.panelWidth, width - windowMargin);
    fit(fitted.expandedPanelHeight, defaults.expandedPanelHeight, height - windowMargin);
    fit(fitted.collapsedPanelWidth, defaults.collapsedPanelWidth, fitted.panelWidth);
    fit(fitted.collapsedPanelHeight, defaults.collapsedPanelHeight, fitted.expandedPanelHeight);
    fit(fitted.nonNotchedCollapsedPanelWidth, defaults.nonNotchedCollapsedPanelWidth, fitted.panelWidth);
    fit(fitted.nonNotchedCollapsedPanelHeight, defaults.nonNotchedCollapsedPanelHeight, fitted.expandedPanelHeight);
    fit(fitted.externalTeaserWidth, defaults.externalTeaserWidth, fitted.panelWidth);
    fit(fitted.externalTeaserHeight, defaults.externalTeaserHeight, fitted.expandedPanelHeight);
    return fitted;
}
