#pragma once

#include "OpenAtLoginPolicy.h"
#include "utilities/Logger.h"

// Makes the desktop's login item agree with the user's open-at-login setting, and reads what the
// desktop actually does for the settings pane. A refusal is logged and otherwise left alone: the
// next application of the preference tries again.
class OpenAtLoginService {
public:
    explicit OpenAtLoginService(LoginItem& loginItem);

    OpenAtLoginSystemStatus systemStatus() const { return m_loginItem.status(); }
    // The runtime start applies the stored setting; the settings pane each toggle. Identical.
    void applyPreference(bool desired) { apply(desired); }
    void applyToggle(bool desired) { apply(desired); }
    bool preferenceReflectingSystem(bool currentPreference) const
    {
        return OpenAtLoginPolicy::reconcile(currentPreference, systemStatus());
    }

private:
    void apply(bool desired);

    LoginItem& m_loginItem;
    Logger m_log{"OpenAtLoginService"};
};
