#pragma once

#include "platform/PermissionProbe.h"

class FakePermissionProbe final : public PermissionProbe {
public:
    bool inputMonitoringGranted() const override { return granted; }
    bool accessibilityGranted() const override { return granted; }
    const char* limitation() const override { return granted ? "" : "not granted"; }
    bool granted = true;
};
