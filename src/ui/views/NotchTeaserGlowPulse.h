#pragma once

// The teaser glow's breathing: rises over 2 s, falls over 1 s, in phase with the wall clock.
struct NotchTeaserGlowPulse {
    static double progress(double elapsedSeconds);
};
