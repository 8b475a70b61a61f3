#pragma once

#include "platform/DesktopApplications.h"

// Desktop applications from the XDG application folders; started with `gio launch <file>`.
class XdgDesktopApplications final : public DesktopApplications {
public:
    bool isInstalled(const QString& desktopId) const override;
    QString iconName(const QString& desktopId) const override;
    bool launch(const QString& desktopId) override;
};
