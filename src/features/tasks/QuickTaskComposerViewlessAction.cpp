/*
 * Applies one keyboard action straight to the store's composer state. Focus, due and notes actions
 * change the composer and end there, Close also restores the browser's detail area, and Submit
 * alone leaves the switch to add a task through the store's list. A successful submit then updates
 * the composer first and the browser second.
 */
#include "QuickTaskComposerViewlessAction.h"

#include "QuickTaskDuePresetPillPolicy.h"
#include "QuickTaskStore.h"

std::optional<QuickTask> QuickTaskComposerViewlessAction::apply(QuickTaskStore& store, TaskCreateComposerKeyboardAction action,
                                                                const QDateTime& now)
{
    QuickTaskComposerState& composer = store.composer();
    if (!composer.isTaskCreateOpen() || composer.createComposerConfirmationTitle())
        return std::nullopt;
    // Dropped before the action runs, so a view mounted later does not carry out the same action
    // again.
    composer.consumePendingCreateComposerKeyboardAction();

    using A = TaskCreateComposerKeyboardAction;
    switch (action) {
    case A::FocusTitle:
        composer.setCreateComposerFocus(TaskCreateComposerFocus::Title);
        return std::nullopt;
    case A::FocusNotes:
        composer.setCreateComposerFocus(TaskCreateComposerFocus::Notes);
        return std::nullopt;
    case A::FocusDue:
        composer.setCreateComposerFocus(TaskCreateComposerFocus::Due);
        return std::nullopt;
    case A::FocusCustomDate:
        composer.setCreateComposerFocus(TaskCreateComposerFocus::CustomDate);
        return std::nullopt;
    case A::FocusCustomTime:
        composer.setCreateComposerFocus(TaskCreateComposerFocus::CustomTime);
        return std::nullopt;
    case A::SelectPreviousDuePreset:
    case A::SelectNextDuePreset:
        // The step is 1 for next and -1 for previous. Focus moves to the due row as well, so the
        // following key acts there.
        composer.setCreateComposerDuePreset(
            QuickTaskDuePresetPillPolicy::neighboringPreset(composer.createComposerDuePreset(), action == A::SelectNextDuePreset ? 1 : -1));
        composer.setCreateComposerFocus(TaskCreateComposerFocus::Due);
        return std::nullopt;
    case A::InsertNewlineInNotes:
        // The newline goes at the end of the notes, as no caret position is known here; the title
        // is passed back unchanged.
        composer.syncCreateComposerDraft(composer.createComposerDraftTitle(), composer.createComposerDraftNotes() + QLatin1Char('\n'));
        return std::nullopt;
    case A::Close:
        composer.setTaskCreateOpen(false);
        // The detail area stays visible only if a task's detail is open beneath the composer.
        store.browser().setDetailVisible(store.browser().isTaskDetailOpen());
        composer.resetCreateComposerState();
        return std::nullopt;
    case A::Submit:
        break;
    }

    const QString notes = composer.createComposerDraftNotes();
    // Empty notes are passed as absent, not as an empty string.
    const std::optional<QuickTask> created =
        store.list().add(composer.createComposerDraftTitle(), notes.isEmpty() ? std::nullopt : std::optional(notes), std::nullopt, now);
    if (!created)
        return std::nullopt;
    // Set before closing, so a slot on the open flag's signal already finds the confirmation. No
    // reset follows, because it would clear this title again.
    composer.setCreateComposerConfirmationTitle(created->title);
    composer.setTaskCreateOpen(false);
    store.browser().setDetailVisible(false);
    store.browser().setSelectedTaskID(created->id);
    return created;
}
