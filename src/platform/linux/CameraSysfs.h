#pragma once

#include <QString>

// Whether a V4L2 camera is built into the computer, read from sysfs: a USB camera whose USB
// device is "fixed" is built in, "removable" or "unknown" makes it external; a camera that is not
// on USB (PCI, platform, MIPI) is built in. Anything unreadable counts as external.
struct CameraSysfs {
    // `deviceId`: "/dev/videoN" (anything else is external). `sysfsRoot`: "/sys" in the running
    // system, a scratch folder in tests.
    static bool isBuiltIn(const QString& deviceId, const QString& sysfsRoot = QStringLiteral("/sys"));
};
