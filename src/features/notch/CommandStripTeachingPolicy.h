#pragma once

// When the command strip teaches: it hides itself after a command session once the user has used
// a section key, and offers its one-time guide tip only while it shows its commands.
struct CommandStripTeachingPolicy {
    static bool shouldOfferGuideTip(bool stripShowingCommands, bool hasShownGuideTip, bool offerGuideTip)
    {
        return offerGuideTip && stripShowingCommands && !hasShownGuideTip;
    }
    static bool shouldScheduleAutoHideOnPresent(bool hasCompletedTeaching) { return hasCompletedTeaching; }
};
