#pragma once

#include "core/PanelKeyEvent.h"

#include <QString>
#include <Qt>
#include <optional>

// One key press on the Clipboard tab turned into what the key handler does with it. Keys are the
// island's portable key codes (PanelKeyCode), so Ctrl+digit works by the physical digit key;
// Command is Ctrl (the only modifier examined). The delete shortcut setting names keys by their
// place on the keyboard: "Delete" is the key above Return (Qt's Backspace) and "Backspace" is the
// forward-delete key (Qt's Delete), each optionally with "⌘" (Ctrl).
struct ClipboardKeyboardAction {
    enum class Kind {
        Move,         // `value`: -1 or +1
        CopyShortcut, // `value`: 1...9, the n-th visible card
        Copy,
        Preview,
        TogglePin,
        FocusSearch,
        Escape,
        Delete,
        Undo,
    };

    Kind kind = Kind::Copy;
    int value = 0;

    bool operator==(const ClipboardKeyboardAction&) const = default;

    static ClipboardKeyboardAction move(int delta) { return {Kind::Move, delta}; }
    static ClipboardKeyboardAction copyShortcut(int index) { return {Kind::CopyShortcut, index}; }
    static ClipboardKeyboardAction of(Kind kind) { return {kind, 0}; }

    // Nothing: the key is not the Clipboard tab's and goes on to the rest of the key handling.
    static std::optional<ClipboardKeyboardAction> resolve(quint16 keyCode, Qt::KeyboardModifiers modifiers,
                                                          bool isSearchFocused, bool isPreviewActive,
                                                          const QString& deleteShortcut);
    static std::optional<ClipboardKeyboardAction> resolve(const PanelKeyEvent& event, bool isSearchFocused,
                                                          bool isPreviewActive, const QString& deleteShortcut)
    {
        return resolve(event.code(), event.modifiers, isSearchFocused, isPreviewActive, deleteShortcut);
    }

    // Digit keys 1...9 to their index.
    static std::optional<int> shortcutIndex(quint16 keyCode);
    static bool matchesDeleteShortcut(quint16 keyCode, bool commandPressed, const QString& shortcut);
};
