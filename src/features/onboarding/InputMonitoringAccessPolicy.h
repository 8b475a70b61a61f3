#pragma once

// When listening to every key counts as granted, and when the user's confirmation of it is made
// or dropped. Pure decisions over what the system and the onboarding flags say.
struct InputMonitoringAccessPolicy {
    static bool isGranted(bool preflightListenAccess, bool userConfirmed) { return preflightListenAccess && userConfirmed; }
    static bool shouldClearStaleConfirmation(bool userConfirmed, bool hasCompletedOnboarding, bool enableAttempted,
                                             bool preflightListenAccess)
    {
        return userConfirmed && (!preflightListenAccess || !(hasCompletedOnboarding || enableAttempted));
    }
    static bool shouldConfirmAfterEnableAttempt(bool preflightBeforeRequest, bool preflightAfterRequest)
    {
        return !preflightBeforeRequest && preflightAfterRequest;
    }
    static bool shouldConfirmAfterSettingsReturn(bool wasAwaitingSettingsConfirmation, bool sawSystemSettings,
                                                 bool preflightWhenSettingsOpened, bool preflightNow)
    {
        return wasAwaitingSettingsConfirmation && sawSystemSettings && !preflightWhenSettingsOpened && preflightNow;
    }
    static bool shouldConfirmAfterKeyDownTapTransition(bool wasAwaitingSettingsConfirmation, bool sawSystemSettings,
                                                       bool keyDownTapSucceededWhenSettingsOpened,
                                                       bool keyDownTapSucceededNow)
    {
        return wasAwaitingSettingsConfirmation && sawSystemSettings && !keyDownTapSucceededWhenSettingsOpened
               && keyDownTapSucceededNow;
    }
};
