/*
 * Defines the commands that a key press in the task composer can become, with their text names.
 * The key policy produces the enum values, and the companion struct lists them so that a name can
 * be searched for.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// A keyboard command for the task composer.
enum class TaskCreateComposerKeyboardAction {
    FocusTitle,
    FocusNotes,
    FocusDue,
    FocusCustomDate,
    FocusCustomTime,
    SelectPreviousDuePreset,
    SelectNextDuePreset,
    Submit,
    Close,
    InsertNewlineInNotes,
};

struct TaskCreateComposerKeyboardActions {
    // The size is written by hand: a new enumerator must be added here and the 10 raised, or
    // fromRawValue will not find it.
    static constexpr std::array<TaskCreateComposerKeyboardAction, 10> all{
        TaskCreateComposerKeyboardAction::FocusTitle,
        TaskCreateComposerKeyboardAction::FocusNotes,
        TaskCreateComposerKeyboardAction::FocusDue,
        TaskCreateComposerKeyboardAction::FocusCustomDate,
        TaskCreateComposerKeyboardAction::FocusCustomTime,
        TaskCreateComposerKeyboardAction::SelectPreviousDuePreset,
        TaskCreateComposerKeyboardAction::SelectNextDuePreset,
        TaskCreateComposerKeyboardAction::Submit,
        TaskCreateComposerKeyboardAction::Close,
        TaskCreateComposerKeyboardAction::InsertNewlineInNotes,
    };
    // "focusTitle", ..., "insertNewlineInNotes" (the regression channel sends these).
    static QString rawValue(TaskCreateComposerKeyboardAction action);
    static std::optional<TaskCreateComposerKeyboardAction> fromRawValue(const QString& raw);
};

// Lets the enum travel in a QVariant. The macro has to stand outside any namespace, after the full
// type.
Q_DECLARE_METATYPE(TaskCreateComposerKeyboardAction)
