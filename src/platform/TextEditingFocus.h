#pragma once

class QObject;

// Whether a focus object edits text: it answers Qt::ImEnabled (TextInput, TextEdit, line edits)
// or carries the island's text-editing marker, a true `islandTextEditing` property, which controls
// that take typed keys without being text inputs set (the composer's date and time pickers, the
// Tasks tab's delete confirmation). None is no text editing.
//
// A focus object with a true `islandTakesAllKeys` property (an in-island confirmation dialog)
// takes every key itself, Escape included: the island's key chain steps aside while it has focus.
struct TextEditingFocus {
    static constexpr const char* markerProperty = "islandTextEditing";
    static constexpr const char* takesAllKeysProperty = "islandTakesAllKeys";
    static bool isTextEditing(QObject* focusObject);
    static bool takesAllKeys(QObject* focusObject);
    // The application's focused window's focus object edits text (none: false).
    static bool focusedWindowEditsText();
};
