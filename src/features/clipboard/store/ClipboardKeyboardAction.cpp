/*
 * Maps a key press to an action by trying contexts in a fixed order: an open preview, then a
 * focused search field, then Ctrl combinations, the configured delete key and finally the plain
 * keys. The first context that applies decides, and an empty result leaves the key to other
 * handling. Nothing is kept between calls, so the caller passes the current focus and preview
 * state each time.
 */
#include "ClipboardKeyboardAction.h"

std::optional<int> ClipboardKeyboardAction::shortcutIndex(quint16 keyCode)
{
    return PanelKeyEvent::digit(keyCode);
}

bool ClipboardKeyboardAction::matchesDeleteShortcut(quint16 keyCode, bool commandPressed, const QString& shortcut)
{
    // The key above Return; forward delete.
    const bool backwardKey = keyCode == PanelKeyCode::Delete;
    const bool forwardKey = keyCode == PanelKeyCode::ForwardDelete;
    if (shortcut == QStringLiteral("Backspace"))
        return !commandPressed && forwardKey;
    if (shortcut == QStringLiteral("⌘Delete"))
        return commandPressed && backwardKey;
    if (shortcut == QStringLiteral("⌘Backspace"))
        return commandPressed && forwardKey;
    // "Delete" and anything unknown.
    return !commandPressed && backwardKey;
}

std::optional<ClipboardKeyboardAction> ClipboardKeyboardAction::resolve(quint16 key, Qt::KeyboardModifiers modifiers,
                                                                        bool isSearchFocused, bool isPreviewActive,
                                                                        const QString& deleteShortcut)
{
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    // Each branch here returns, so search focus and the delete setting have no effect during a
    // preview, and modifiers are ignored: Ctrl+P still toggles the pin.
    if (isPreviewActive) {
        switch (key) {
        case PanelKeyCode::P:
            return of(Kind::TogglePin);
        case PanelKeyCode::Return:
        case PanelKeyCode::KeypadEnter:
            return of(Kind::Copy);
        case PanelKeyCode::Space:
        case PanelKeyCode::Escape:
            return of(Kind::Escape);
        case PanelKeyCode::Delete:
            return of(Kind::Delete);
        default:
            return std::nullopt;
        }
    }
    if (isSearchFocused)
        return key == PanelKeyCode::Escape ? std::optional(of(Kind::Escape)) : std::nullopt;
    // A Ctrl combination not taken here goes on to the checks below, so Ctrl+Return still copies.
    if (command) {
        if (key == PanelKeyCode::C)
            return of(Kind::Copy);
        if (key == PanelKeyCode::Z)
            return of(Kind::Undo);
        if (const std::optional<int> index = shortcutIndex(key))
            return copyShortcut(*index);
    }
    // Ctrl has to match the setting exactly: under "⌘Delete", the Delete key alone fails here and
    // ends in the default case as no action.
    if (matchesDeleteShortcut(key, command, deleteShortcut))
        return of(Kind::Delete);
    switch (key) {
    case PanelKeyCode::P:
        return command ? std::nullopt : std::optional(of(Kind::TogglePin));
    case PanelKeyCode::Return:
    case PanelKeyCode::KeypadEnter:
        return of(Kind::Copy);
    case PanelKeyCode::Slash:
        return of(Kind::FocusSearch);
    case PanelKeyCode::Space:
        return of(Kind::Preview);
    case PanelKeyCode::Escape:
        return of(Kind::Escape);
    case PanelKeyCode::LeftArrow:
    case PanelKeyCode::UpArrow:
        return move(-1);
    case PanelKeyCode::RightArrow:
    case PanelKeyCode::DownArrow:
        return move(+1);
    default:
        return std::nullopt;
    }
}
