#pragma once

#include "QuickTaskDuePreset.h"
#include "TaskCreateComposerFocus.h"
#include "TaskCreateComposerKeyboardAction.h"
#include "core/PanelKeyEvent.h"

#include <QtGlobal>
#include <optional>

// Which key presses the task composer takes over from its focused field, and what they mean.
// Key codes are the island's portable key codes (PanelKeyCode). Only Shift, Ctrl, Alt and Super
// count as modifiers; keypad and group-switch flags are ignored.
struct TaskCreateComposerKeyboardPolicy {

    static Qt::KeyboardModifiers significantModifiers(Qt::KeyboardModifiers modifiers);
    static bool shouldInterceptKey(quint16 keyCode, Qt::KeyboardModifiers modifiers, TaskCreateComposerFocus focus);
    static std::optional<TaskCreateComposerKeyboardAction> resolve(quint16 keyCode, Qt::KeyboardModifiers modifiers,
                                                                   TaskCreateComposerFocus focus, bool hasValidTitle,
                                                                   QuickTaskDuePreset duePreset);
    // The same, for a press as the island reads it.
    static bool shouldInterceptKey(const PanelKeyEvent& event, TaskCreateComposerFocus focus)
    {
        return shouldInterceptKey(event.code(), event.modifiers, focus);
    }
    static std::optional<TaskCreateComposerKeyboardAction> resolve(const PanelKeyEvent& event,
                                                                   TaskCreateComposerFocus focus, bool hasValidTitle,
                                                                   QuickTaskDuePreset duePreset)
    {
        return resolve(event.code(), event.modifiers, focus, hasValidTitle, duePreset);
    }
    // Where Tab (or Shift-Tab) moves focus; the custom date and time parts are in the cycle only
    // while the preset is Custom.
    static TaskCreateComposerKeyboardAction tabAction(TaskCreateComposerFocus focus, QuickTaskDuePreset duePreset, bool shift);
};
