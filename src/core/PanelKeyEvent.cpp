/*
 * Translates Qt key events into the PanelKeyCode values the panel compares against, and those
 * codes back into labels and digits. The QKeyEvent overload only unpacks the event for the other
 * from(), which tries the physical digit row first and then falls back to codeForQtKey. The digit
 * table serves both directions, so its order decides which code a key gets and which number
 * digit() reports.
 */
#include "PanelKeyEvent.h"

#include <QKeyEvent>
#include <array>

namespace {
// X keycodes of the main row's digits on evdev keymaps: "1" is 10 ... "9" is 18.
constexpr quint32 firstDigitScanCode = 10;

// Entry i must stand for digit i + 1: scan code 12 reads entry 2, Digit3, which digit() turns back
// into 3.
constexpr std::array<quint16, 9> digitCodes{PanelKeyCode::Digit1, PanelKeyCode::Digit2, PanelKeyCode::Digit3,
                                            PanelKeyCode::Digit4, PanelKeyCode::Digit5, PanelKeyCode::Digit6,
                                            PanelKeyCode::Digit7, PanelKeyCode::Digit8, PanelKeyCode::Digit9};

// Must stay in alphabetical order, because the lookup uses the distance from Qt::Key_A: Key_C
// reads entry 2.
constexpr std::array<quint16, 26> letterCodes{
    PanelKeyCode::A, PanelKeyCode::B, PanelKeyCode::C, PanelKeyCode::D, PanelKeyCode::E, PanelKeyCode::F,
    PanelKeyCode::G, PanelKeyCode::H, PanelKeyCode::I, PanelKeyCode::J, PanelKeyCode::K, PanelKeyCode::L,
    PanelKeyCode::M, PanelKeyCode::N, PanelKeyCode::O, PanelKeyCode::P, PanelKeyCode::Q, PanelKeyCode::R,
    PanelKeyCode::S, PanelKeyCode::T, PanelKeyCode::U, PanelKeyCode::V, PanelKeyCode::W, PanelKeyCode::X,
    PanelKeyCode::Y, PanelKeyCode::Z};

std::optional<quint16> codeForQtKey(int key, bool keypad)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return letterCodes[std::size_t(key - Qt::Key_A)];
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return digitCodes[std::size_t(key - Qt::Key_1)];
    switch (key) {
    case Qt::Key_0:
        return PanelKeyCode::Digit0;
    case Qt::Key_Return:
        return PanelKeyCode::Return;
    case Qt::Key_Enter:
        // The keypad flag decides here, so an Enter that arrives without it counts as the main
        // Return key.
        return keypad ? PanelKeyCode::KeypadEnter : PanelKeyCode::Return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return PanelKeyCode::Tab;
    case Qt::Key_Space:
        return PanelKeyCode::Space;
    case Qt::Key_Backspace:
        return PanelKeyCode::Delete;
    case Qt::Key_Delete:
        return PanelKeyCode::ForwardDelete;
    case Qt::Key_Escape:
        return PanelKeyCode::Escape;
    case Qt::Key_Slash:
        return PanelKeyCode::Slash;
    case Qt::Key_Period:
        return PanelKeyCode::Period;
    case Qt::Key_Left:
        return PanelKeyCode::LeftArrow;
    case Qt::Key_Right:
        return PanelKeyCode::RightArrow;
    case Qt::Key_Down:
        return PanelKeyCode::DownArrow;
    case Qt::Key_Up:
        return PanelKeyCode::UpArrow;
    default:
        return std::nullopt;
    }
}
} // namespace

PanelKeyEvent PanelKeyEvent::from(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, bool isAutoRepeat)
{
    PanelKeyEvent event;
    event.qtKey = qtKey;
    event.isAutoRepeat = isAutoRepeat;
    event.modifiers = modifiers & significantModifiers;
    // Qt reports Shift+Tab as Backtab, which codeForQtKey maps to plain Tab; setting Shift here
    // keeps the two apart.
    if (qtKey == Qt::Key_Backtab)
        event.modifiers |= Qt::ShiftModifier;
    // Position wins over the typed character, so the first digit key gives Digit1 even on a layout
    // where it types "&". A Qt digit 1 to 9 with some other nonzero scan code, such as one from
    // the keypad, leaves keyCode unset by this step. With scan code 0 there is no position to go
    // by, and the Qt key alone decides.
    if (nativeScanCode >= firstDigitScanCode && nativeScanCode < firstDigitScanCode + digitCodes.size())
        event.keyCode = digitCodes[nativeScanCode - firstDigitScanCode];
    else if (nativeScanCode == 0 || !(qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9))
        event.keyCode = codeForQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    return event;
}

PanelKeyEvent PanelKeyEvent::from(const QKeyEvent& event)
{
    return from(event.key(), event.modifiers(), event.nativeScanCode(), event.isAutoRepeat());
}

// Both Return codes share one arrow label, and a code without a case here, digits included, has no
// name.
std::optional<QString> PanelKeyEvent::keyName(quint16 keyCode)
{
    switch (keyCode) {
    case PanelKeyCode::S:
        return QStringLiteral("S");
    case PanelKeyCode::G:
        return QStringLiteral("G");
    case PanelKeyCode::C:
        return QStringLiteral("C");
    case PanelKeyCode::T:
        return QStringLiteral("T");
    case PanelKeyCode::Return:
    case PanelKeyCode::KeypadEnter:
        return QStringLiteral("\u21A9");
    case PanelKeyCode::L:
        return QStringLiteral("L");
    case PanelKeyCode::M:
        return QStringLiteral("M");
    case PanelKeyCode::Period:
        return QStringLiteral(".");
    case PanelKeyCode::Space:
        return QStringLiteral("Space");
    default:
        return std::nullopt;
    }
}

std::optional<int> PanelKeyEvent::digit(quint16 keyCode)
{
    // Digit0 is not in the table, so it gives no digit, just like a letter.
    for (std::size_t i = 0; i < digitCodes.size(); ++i) {
        if (digitCodes[i] == keyCode)
            return int(i) + 1;
    }
    return std::nullopt;
}
