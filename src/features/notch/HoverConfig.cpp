/*
 * Copies the hover settings out of the store into a plain value, passing each number through
 * SettingsValuePolicy with a fallback and the limits of its kind.
 */
#include "HoverConfig.h"

#include "core/SettingsStore.h"
#include "core/SettingsValuePolicy.h"

namespace {
constexpr double maximumDuration = 10;
constexpr double maximumPadding = 512;
// Sizes start at 1 so that a hover band or approach zone is never empty; paddings may be 0, which
// leaves the notch rectangle as it is.
constexpr double minimumSize = 1;
constexpr double maximumSize = 8192;
} // namespace

HoverConfig HoverConfig::from(const SettingsStore& s)
{
    // Fallbacks are the settings' own defaults, used when a stored value is not a number.
    HoverConfig c;
    // Each member is assigned below, so the header's initial values, such as the 0.12 s dwell,
    // apply only to a HoverConfig built without from().
    c.hoverEnabled = s.hoverEnabled();
    c.hoverDwellDuration = SettingsValuePolicy::duration(s.hoverDwellDuration(), 0.08, 0, maximumDuration);
    c.hoverExitGraceDuration = SettingsValuePolicy::duration(s.hoverExitGraceDuration(), 0.2, 0, maximumDuration);
    c.hardwareNotchHoverPadding = SettingsValuePolicy::length(s.hardwareNotchHoverPadding(), 12, 0, maximumPadding);
    c.hardwareNotchVerticalPadding = SettingsValuePolicy::length(s.hardwareNotchVerticalPadding(), 8, 0, maximumPadding);
    c.nonNotchedHoverWidth = SettingsValuePolicy::length(s.nonNotchedHoverWidth(), 320, minimumSize, maximumSize);
    c.nonNotchedHoverHeight = SettingsValuePolicy::length(s.nonNotchedHoverHeight(), 24, minimumSize, maximumSize);
    c.externalTeaserEnabled = s.externalTeaserEnabled();
    c.externalTeaserApproachWidth =
        SettingsValuePolicy::length(s.externalTeaserApproachWidth(), 380, minimumSize, maximumSize);
    c.externalTeaserApproachHeight =
        SettingsValuePolicy::length(s.externalTeaserApproachHeight(), 56, minimumSize, maximumSize);
    return c;
}
