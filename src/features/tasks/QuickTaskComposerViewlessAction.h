#pragma once

#include "TaskCreateComposerKeyboardAction.h"

#include <QDateTime>
#include <optional>

class QuickTaskStore;
struct QuickTask;

// A composer keyboard action carried out on the store's composer state directly, for when no
// composer view is on screen to do it (the regression channel drives the composer this way).
// Nothing happens while the composer is closed or shows its confirmation; a pending action for
// the view is dropped. Submit adds the draft as a task without a due date (the due preset is not
// applied on this path), shows the confirmation and closes the composer; a draft title that
// normalises to nothing leaves the composer open with its draft.
struct QuickTaskComposerViewlessAction {
    // The task a submit created; nothing for every other action and for a refused submit.
    static std::optional<QuickTask> apply(QuickTaskStore& store, TaskCreateComposerKeyboardAction action, const QDateTime& now);
    // How long the confirmation shows after a submit, then the pause before the last settle.
    static constexpr double confirmationDuration = 0.66;
    static constexpr double settleDelay = 0.24;
};
