#pragma once

#include "platform/ApplicationActivation.h"

// On X11 the policy decides how our windows are flagged: accessory windows are tool windows that
// stay out of the taskbar; activation raises the active window of the application.
class DesktopApplicationActivation final : public ApplicationActivation {
public:
    void setActivationPolicy(ActivationPolicy policy) override { m_policy = policy; }
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void activate() override;

private:
    ActivationPolicy m_policy = ActivationPolicy::Regular;
};
