#pragma once

#include "platform/PermissionProbe.h"

#include <QStringList>
#include <optional>

// A scripted system: what it grants, whether its answers are authoritative, what a request and a
// listen probe do, and which settings openings it was asked for.
class FakePermissionProbe final : public PermissionProbe {
public:
    bool inputMonitoringGranted() const override { return granted; }
    bool accessibilityGranted() const override { return accessibility.value_or(granted); }
    const char* limitation() const override { return granted ? "" : "not granted"; }

    bool isAuthoritative() const override { return authoritative; }
    bool requestInputMonitoring() override
    {
        ++requestCount;
        if (grantOnRequest)
            granted = true;
        return granted;
    }
    bool probeKeyDownListen() override
    {
        ++probeCount;
        return keyDownListen.value_or(granted);
    }
    bool openPrivacySettings(const QString& kindRawValue) override
    {
        openedSettings << kindRawValue;
        return opensSettings;
    }
    bool isSettingsFrontmost() const override { return settingsFrontmost; }

    bool granted = true;
    std::optional<bool> accessibility;
    std::optional<bool> keyDownListen;
    bool authoritative = true;
    bool grantOnRequest = false;
    bool opensSettings = false;
    bool settingsFrontmost = false;
    int requestCount = 0;
    int probeCount = 0;
    QStringList openedSettings;
};
