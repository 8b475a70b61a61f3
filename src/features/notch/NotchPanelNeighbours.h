#pragma once

#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

class ClipboardStore;
class QuickTaskCaptureService;
class QuickTaskStore;

// What the panel controller asks of the stores and services around the island: the task store,
// the clipboard store, the Live data, the camera mirror, the quick-add flow and the regression
// channel. The application delegate fills these in as it wires the runtime; a hook left empty
// does nothing (or answers false), so the island works before, and without, each of them.
struct NotchPanelNeighbours {
    // The two stores the island's keys act on (none: those keys are not handled).
    QPointer<QuickTaskStore> taskStore;
    QPointer<ClipboardStore> clipboardStore;
    // Where quick add takes the selected text from (none: every quick add opens the composer).
    QPointer<QuickTaskCaptureService> captureService;

    // Task store
    std::function<void(bool)> setTasksPanelDismissing;
    std::function<bool()> isTaskCreateOpen;
    std::function<void()> closeCreateComposerForPanelDismiss;
    std::function<void()> activateTasksListNavigation;
    // Hands the Live tab's task card over to the Tasks tab: clears the Live selection, selects
    // the Upcoming filter and prepares the selection or highlight (count of rows the card showed).
    std::function<void(std::optional<int>)> prepareTasksHandoffFromLive;
    // Moves keyboard focus to the Tasks list.
    std::function<void()> focusTasksList;
    // Puts a shown reminder off (its pill was dismissed without completing or snoozing it).
    std::function<void(const QUuid&)> deferReminder;
    // Selects the task and shows its detail in the Tasks tab; false: no task has that id.
    std::function<bool(const QUuid&)> openTaskDetail;
    // The reminder pill's Complete (an open task becomes completed) and Snooze (by the default
    // snooze option); false: the task is gone or nothing was done, and the pill stays.
    std::function<bool(const QUuid&)> completeReminder;
    std::function<bool(const QUuid&)> snoozeReminder;

    // Clipboard store
    std::function<void()> resetClipboardSelectionToHome;
    std::function<void()> activateClipboardListNavigation;

    // Live data and the camera
    std::function<void()> startMedia;
    std::function<void()> stopMedia;
    // true: the island sits in a hardware notch.
    std::function<void(bool)> startCameraMirror;
    std::function<void()> stopCameraMirror;

    // The keyboard manager's notes on the quick-add chord: it was pressed (the Alt layer's
    // command session ends); its session ended, the Alt layer held off until the given monotonic
    // time (Clock::uptime); the composer was opened by hand (the hold ends now).
    std::function<void()> quickAddChordActivated;
    std::function<void(double)> quickAddChordSessionEnded;
    std::function<void()> clearQuickAddChordDismissSuppression;
    // The chord keeps the keyboard from its press on; this hands what was typed since to the
    // island's window (true: for its composer) or back to the focused window, and ends the hold.
    std::function<void(bool)> releaseQuickAddKeys;

    // Writes the regression channel's state snapshot (only called while that channel is on);
    // the argument overrides the growth progress it records.
    std::function<void(std::optional<double>)> publishRegressionSnapshot;
};
