#pragma once

class SettingsStore;

// The hover settings in force in the proximity monitor, taken from the settings store at each
// start() and made safe on the way: durations are finite and within [0, 10] s, sizes within
// [1, 8192] pt and paddings within [0, 512] pt, whatever the stored values say.
struct HoverConfig {
    bool hoverEnabled = true;
    double hoverDwellDuration = 0.12;
    double hoverExitGraceDuration = 0.18;
    double hardwareNotchHoverPadding = 0;
    double hardwareNotchVerticalPadding = 0;
    double nonNotchedHoverWidth = 0;
    double nonNotchedHoverHeight = 0;
    bool externalTeaserEnabled = false;
    double externalTeaserApproachWidth = 0;
    double externalTeaserApproachHeight = 0;

    static HoverConfig from(const SettingsStore& settings);

    bool operator==(const HoverConfig&) const = default;
};
