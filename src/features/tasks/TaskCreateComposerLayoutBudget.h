#pragma once

// The composer's height budget: with a capture notice the form needs 315 points and the island
// offers 272, so it scrolls; without one it is laid out directly.
struct TaskCreateComposerLayoutBudget {
    static constexpr double defaultPanelContentHeight = 272;
    static constexpr double createButtonBlockHeight = 44;

    static double fieldsHeight(bool showsCaptureNotice) { return showsCaptureNotice ? 139 : 83; }
    static double notesSectionHeight() { return 20; }
    static double notesBlockHeight() { return 112; }
    // 139 + 20 + 112 + 44 = 315 with a notice.
    static double minimumRequiredHeight(bool showsCaptureNotice)
    {
        return fieldsHeight(showsCaptureNotice) + notesSectionHeight() + notesBlockHeight() + createButtonBlockHeight;
    }
    static bool fitsInContentHeight(double contentHeight, bool showsCaptureNotice) { return contentHeight >= minimumRequiredHeight(showsCaptureNotice); }
    static bool needsScroll(double contentHeight, bool showsCaptureNotice)
    {
        return showsCaptureNotice && !fitsInContentHeight(contentHeight, showsCaptureNotice);
    }
};
