/*
 * Decides which key presses the composer takes from its focused field and turns them into actions.
 * shouldInterceptKey judges the key, its modifiers and the focus; resolve then names the action,
 * handing Tab on to tabAction. Nothing is stored: focus, title validity and due preset are passed
 * in, so the answer depends on the arguments alone.
 */
#include "TaskCreateComposerKeyboardPolicy.h"

namespace {
bool isArrow(quint16 keyCode)
{
    return keyCode == PanelKeyCode::LeftArrow || keyCode == PanelKeyCode::RightArrow
           || keyCode == PanelKeyCode::DownArrow || keyCode == PanelKeyCode::UpArrow;
}
}

Qt::KeyboardModifiers TaskCreateComposerKeyboardPolicy::significantModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers & PanelKeyEvent::significantModifiers;
}

bool TaskCreateComposerKeyboardPolicy::shouldInterceptKey(quint16 keyCode, Qt::KeyboardModifiers modifiers, TaskCreateComposerFocus focus)
{
    const Qt::KeyboardModifiers significant = significantModifiers(modifiers);
    switch (keyCode) {
    case PanelKeyCode::Return:
    case PanelKeyCode::KeypadEnter:
    case PanelKeyCode::Tab:
        // Shift is let through because it has a meaning for these keys: a new line in the notes,
        // or Tab backwards. With Ctrl, Alt or Super the press stays with the field.
        return significant == Qt::NoModifier || significant == Qt::ShiftModifier;
    case PanelKeyCode::Escape:
        return significant == Qt::NoModifier;
    default:
        // Outside the due field the arrows are left alone, so they still move the text cursor.
        return isArrow(keyCode) && significant == Qt::NoModifier && focus == TaskCreateComposerFocus::Due;
    }
}

std::optional<TaskCreateComposerKeyboardAction> TaskCreateComposerKeyboardPolicy::resolve(quint16 keyCode, Qt::KeyboardModifiers modifiers,
                                                                                          TaskCreateComposerFocus focus, bool hasValidTitle,
                                                                                          QuickTaskDuePreset duePreset)
{
    // Return, Tab and Escape are not checked for Ctrl, Alt or Super here; shouldInterceptKey is
    // what turns those presses away, so it has to be asked first.
    const Qt::KeyboardModifiers significant = significantModifiers(modifiers);
    const bool shift = significant.testFlag(Qt::ShiftModifier);
    const bool arrowsApply = focus == TaskCreateComposerFocus::Due && significant == Qt::NoModifier;
    switch (keyCode) {
    case PanelKeyCode::Return:
    case PanelKeyCode::KeypadEnter:
        // This comes before the submit test, so Shift-Return in the notes adds a line even when
        // the title is valid. In another field Shift-Return acts like Return.
        if (shift && focus == TaskCreateComposerFocus::Notes)
            return TaskCreateComposerKeyboardAction::InsertNewlineInNotes;
        if (hasValidTitle)
            return TaskCreateComposerKeyboardAction::Submit;
        // No action does not mean the key is unclaimed: shouldInterceptKey answers true for Return
        // whether or not the title is valid.
        return std::nullopt;
    case PanelKeyCode::Tab:
        return tabAction(focus, duePreset, shift);
    case PanelKeyCode::Escape:
        return TaskCreateComposerKeyboardAction::Close;
    case PanelKeyCode::LeftArrow:
    case PanelKeyCode::UpArrow:
        return arrowsApply ? std::optional(TaskCreateComposerKeyboardAction::SelectPreviousDuePreset) : std::nullopt;
    case PanelKeyCode::RightArrow:
    case PanelKeyCode::DownArrow:
        return arrowsApply ? std::optional(TaskCreateComposerKeyboardAction::SelectNextDuePreset) : std::nullopt;
    default:
        return std::nullopt;
    }
}

TaskCreateComposerKeyboardAction TaskCreateComposerKeyboardPolicy::tabAction(TaskCreateComposerFocus focus, QuickTaskDuePreset duePreset,
                                                                             bool shift)
{
    const bool custom = duePreset == QuickTaskDuePreset::Custom;
    using A = TaskCreateComposerKeyboardAction;
    // With Custom the forward cycle is Title, Notes, Due, CustomDate, CustomTime, Title; otherwise
    // Due goes straight back to Title. Shift walks the same ring backwards, so Shift-Tab from
    // Title lands on CustomTime or Due.
    switch (focus) {
    case TaskCreateComposerFocus::Title:
        return shift ? (custom ? A::FocusCustomTime : A::FocusDue) : A::FocusNotes;
    case TaskCreateComposerFocus::Notes:
        return shift ? A::FocusTitle : A::FocusDue;
    case TaskCreateComposerFocus::Due:
        return shift ? A::FocusNotes : (custom ? A::FocusCustomDate : A::FocusTitle);
    case TaskCreateComposerFocus::CustomDate:
        return shift ? A::FocusDue : A::FocusCustomTime;
    case TaskCreateComposerFocus::CustomTime:
        return shift ? A::FocusCustomDate : A::FocusTitle;
    }
    return A::FocusTitle;
}
