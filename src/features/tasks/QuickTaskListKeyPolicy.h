#pragma once

#include <QtGlobal>

// What a key pressed on the focused Tasks list does, before the store acts on it. Keys are named
// by their Qt key codes; the modifiers are Qt::KeyboardModifiers as an integer.
struct QuickTaskListKeyPolicy {
    enum class Action { Ignore,
                        MoveSelectionUp,
                        MoveSelectionDown,
                        PreviousFilter,
                        NextFilter,
                        OpenDetail,
                        ToggleCompletion };

    // `hasKeyboardTask`: the store names a task the keys act on. Auto-repeats of a held key are
    // ignored, as are keys held with Ctrl, Alt, Super or Shift; the keypad flag does not count.
    static Action action(int key, int modifiers, bool isAutoRepeat, bool isListSurfaceActive, bool isSearchFocused,
                         bool hasKeyboardTask);
};
