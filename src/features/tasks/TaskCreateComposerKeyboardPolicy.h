#pragma once

#include "QuickTaskDuePreset.h"
#include "TaskCreateComposerFocus.h"
#include "TaskCreateComposerKeyboardAction.h"

#include <QtGlobal>
#include <optional>

// Which key presses the task composer takes over from its focused field, and what they mean.
// Key codes are the island's portable key codes (Return 36, keypad Enter 76, Tab 48, Escape 53,
// Left 123, Right 124, Down 125, Up 126). Only Shift, Ctrl, Alt and Super count as modifiers;
// keypad and group-switch flags are ignored.
struct TaskCreateComposerKeyboardPolicy {
    enum KeyCode : quint16 {
        Return = 36,
        KeypadEnter = 76,
        Tab = 48,
        Escape = 53,
        LeftArrow = 123,
        RightArrow = 124,
        DownArrow = 125,
        UpArrow = 126,
    };

    static Qt::KeyboardModifiers significantModifiers(Qt::KeyboardModifiers modifiers);
    static bool shouldInterceptKey(quint16 keyCode, Qt::KeyboardModifiers modifiers, TaskCreateComposerFocus focus);
    static std::optional<TaskCreateComposerKeyboardAction> resolve(quint16 keyCode, Qt::KeyboardModifiers modifiers,
                                                                   TaskCreateComposerFocus focus, bool hasValidTitle,
                                                                   QuickTaskDuePreset duePreset);
    // Where Tab (or Shift-Tab) moves focus; the custom date and time parts are in the cycle only
    // while the preset is Custom.
    static TaskCreateComposerKeyboardAction tabAction(TaskCreateComposerFocus focus, QuickTaskDuePreset duePreset, bool shift);
};
