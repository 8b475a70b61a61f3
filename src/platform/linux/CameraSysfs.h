#pragma once

#include <QString>

// Whether a V4L2 camera is built into the computer, read from sysfs: a USB camera whose USB
// device is "fixed" is built in, "removable" or "unknown" makes it external; a camera that is not
// on USB (PCI, platform, MIPI) is built in. Anything unreadable counts as external.
struct CameraSysfs {
    // `deviceId`: "/dev/videoN" (anything else is external). `sysfsRoot`: "/sys" in the running
    // system, a scratch folder in tests.
    static bool isBuiltIn(const QString& deviceId, const QString& sysfsRoot = QStringLiteral("/sys"));

    // The node ("/dev/videoN") of the camera the system names `name`, for the `occurrence`-th camera
    // of that name (0: the first) in node order. Only a device's main node (sysfs `index` 0, or none
    // given) counts: a camera's metadata nodes carry the same name. Empty when none matches.
    static QString nodeForName(const QString& name, int occurrence, const QString& sysfsRoot = QStringLiteral("/sys"));
};
