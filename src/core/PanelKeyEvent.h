#pragma once

#include <QString>
#include <Qt>
#include <QtGlobal>
#include <optional>

class QKeyEvent;

// The island's portable key codes: every key policy compares these, by name. They are the codes
// the island's key tables are written in (Return 36, Escape 53, Left 123, ...); PanelKeyEvent::from
// is the one place Qt's keys become them.
namespace PanelKeyCode {
enum : quint16 {
    A = 0,
    S = 1,
    D = 2,
    F = 3,
    H = 4,
    G = 5,
    Z = 6,
    X = 7,
    C = 8,
    V = 9,
    B = 11,
    Q = 12,
    W = 13,
    E = 14,
    R = 15,
    Y = 16,
    T = 17,
    O = 31,
    U = 32,
    I = 34,
    P = 35,
    L = 37,
    J = 38,
    K = 40,
    N = 45,
    M = 46,
    Digit1 = 18,
    Digit2 = 19,
    Digit3 = 20,
    Digit4 = 21,
    Digit6 = 22,
    Digit5 = 23,
    Digit9 = 25,
    Digit7 = 26,
    Digit8 = 28,
    Digit0 = 29,
    Return = 36,
    Tab = 48,
    Space = 49,
    Delete = 51, // the key above Return (Qt's Backspace)
    Escape = 53,
    Slash = 44,
    Period = 47,
    KeypadEnter = 76,
    ForwardDelete = 117, // Qt's Delete
    LeftArrow = 123,
    RightArrow = 124,
    DownArrow = 125,
    UpArrow = 126,
};
} // namespace PanelKeyCode

// One key press inside the island, as every key policy reads it. Built once per press, at the
// edge, by `from`.
//
// Modifiers keep only the four that count, in Qt's flags: Ctrl stands for Command, Alt for
// Option, Super (Qt's Meta) for Control, Shift for Shift; keypad and group-switch flags are gone.
struct PanelKeyEvent {
    // None for a key the island has no code for.
    std::optional<quint16> keyCode;
    Qt::KeyboardModifiers modifiers;
    bool isAutoRepeat = false;
    // The Qt key as delivered (for key names shown to people).
    int qtKey = 0;

    bool command() const { return modifiers.testFlag(Qt::ControlModifier); }
    bool option() const { return modifiers.testFlag(Qt::AltModifier); }
    bool control() const { return modifiers.testFlag(Qt::MetaModifier); }
    bool shift() const { return modifiers.testFlag(Qt::ShiftModifier); }
    // The code, or one no policy knows.
    quint16 code() const { return keyCode.value_or(unknownKeyCode); }

    static constexpr quint16 unknownKeyCode = 0xFFFF;
    static constexpr Qt::KeyboardModifiers significantModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

    // The translation. Backspace is Delete and Delete is Forward Delete; Backtab is Tab with Shift;
    // Enter with the keypad flag is keypad Enter (without it, Return). The digits 1 to 9 are read
    // by their physical key (the X keycode in nativeScanCode(), 10 to 18 on every X keymap built
    // from evdev), so Ctrl+Shift+1 and layouts that need Shift for digits still give the digit;
    // without a scan code (synthetic events) the Qt key decides. Letters, "/" and "." are read by
    // the layout's key.
    static PanelKeyEvent from(const QKeyEvent& event);
    static PanelKeyEvent from(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0,
                              bool isAutoRepeat = false);

    // The digit 1...9 of a digit key's code.
    static std::optional<int> digit(quint16 keyCode);

    // The name a key is given in the section-key and task-key settings: "S", "G", "C", "T", "L",
    // "M", ".", "Space", and "↩" for Return and keypad Enter. No other key has one, so no setting
    // can ever name it.
    static std::optional<QString> keyName(quint16 keyCode);
    std::optional<QString> keyName() const { return keyName(code()); }

    bool operator==(const PanelKeyEvent&) const = default;
};
