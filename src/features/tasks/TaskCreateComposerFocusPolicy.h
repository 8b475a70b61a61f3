#pragma once

#include "TaskCreateComposerFocus.h"

#include <QList>

// When, and how often, the composer's title field is given keyboard focus.
struct TaskCreateComposerFocusPolicy {
    // A title-focus request from the panel moves focus only while the composer's focus is the title.
    static bool shouldApplyTitleFocusHandoff(TaskCreateComposerFocus composerFocus) { return composerFocus == TaskCreateComposerFocus::Title; }
    // The composer focuses its own title as it appears unless it waits for the panel's hand-off.
    static bool establishesTitleFocusOnComposerAppear(bool needsPanelFocusHandoff, bool /*reduceMotion*/) { return !needsPanelFocusHandoff; }
    // Delays (ms) of the successive focus attempts.
    static QList<int> postLaunchFocusAttemptDelaysMilliseconds(bool reduceMotion) { return reduceMotion ? QList<int>{48, 120} : QList<int>{32, 96}; }
    static QList<int> immediateFocusAttemptDelaysMilliseconds(bool /*reduceMotion*/) { return {0, 48}; }
    static QList<int> titleFocusAttemptDelaysMilliseconds(bool reduceMotion, bool afterPanelLaunch, bool /*waitsForInsertion*/)
    {
        return afterPanelLaunch ? postLaunchFocusAttemptDelaysMilliseconds(reduceMotion) : immediateFocusAttemptDelaysMilliseconds(reduceMotion);
    }
};
