/*
 * Converts a composer keyboard action to its text name and back. The switch holds the names, and
 * the reverse lookup runs each listed action through it until one matches, so a renamed action
 * changes in both directions at once.
 */
#include "TaskCreateComposerKeyboardAction.h"

QString TaskCreateComposerKeyboardActions::rawValue(TaskCreateComposerKeyboardAction action)
{
    switch (action) {
    case TaskCreateComposerKeyboardAction::FocusTitle:
        return QStringLiteral("focusTitle");
    case TaskCreateComposerKeyboardAction::FocusNotes:
        return QStringLiteral("focusNotes");
    case TaskCreateComposerKeyboardAction::FocusDue:
        return QStringLiteral("focusDue");
    case TaskCreateComposerKeyboardAction::FocusCustomDate:
        return QStringLiteral("focusCustomDate");
    case TaskCreateComposerKeyboardAction::FocusCustomTime:
        return QStringLiteral("focusCustomTime");
    case TaskCreateComposerKeyboardAction::SelectPreviousDuePreset:
        return QStringLiteral("selectPreviousDuePreset");
    case TaskCreateComposerKeyboardAction::SelectNextDuePreset:
        return QStringLiteral("selectNextDuePreset");
    case TaskCreateComposerKeyboardAction::Submit:
        return QStringLiteral("submit");
    case TaskCreateComposerKeyboardAction::Close:
        return QStringLiteral("close");
    case TaskCreateComposerKeyboardAction::InsertNewlineInNotes:
        return QStringLiteral("insertNewlineInNotes");
    }
    // Every enumerator returns inside the switch, so this is reached only by a number cast to the
    // enum from outside its range.
    return QStringLiteral("close");
}

std::optional<TaskCreateComposerKeyboardAction> TaskCreateComposerKeyboardActions::fromRawValue(const QString& raw)
{
    // Only actions listed in `all` can be found. One left out of that array would still have a
    // name but could not be read back from it.
    for (TaskCreateComposerKeyboardAction action : all) {
        if (rawValue(action) == raw)
            return action;
    }
    return std::nullopt;
}
