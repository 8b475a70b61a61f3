#pragma once

#include <QColor>

// The three opaque near-blacks of the shell: the body and top fill while the island grows on a
// screen without a notch, the seal above the open island there, and the notch band of the pills.
struct NotchIslandShellSolidColor {
    static QColor externalLaunchFill();
    static QColor externalSettledTopSeal();
    static QColor compactPillNotchBridge();
};
