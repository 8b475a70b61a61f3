#include "ClipboardKeyboardAction.h"

std::optional<int> ClipboardKeyboardAction::shortcutIndex(int key)
{
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    return std::nullopt;
}

bool ClipboardKeyboardAction::matchesDeleteShortcut(int key, bool commandPressed, const QString& shortcut)
{
    // The key above Return; forward delete.
    const bool backwardKey = key == Qt::Key_Backspace;
    const bool forwardKey = key == Qt::Key_Delete;
    if (shortcut == QStringLiteral("Backspace"))
        return !commandPressed && forwardKey;
    if (shortcut == QStringLiteral("⌘Delete"))
        return commandPressed && backwardKey;
    if (shortcut == QStringLiteral("⌘Backspace"))
        return commandPressed && forwardKey;
    // "Delete" and anything unknown.
    return !commandPressed && backwardKey;
}

std::optional<ClipboardKeyboardAction> ClipboardKeyboardAction::resolve(
    int key, Qt::KeyboardModifiers modifiers, bool isSearchFocused, bool isPreviewActive, const QString& deleteShortcut)
{
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    if (isPreviewActive) {
        switch (key) {
        case Qt::Key_P:
            return of(Kind::TogglePin);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return of(Kind::Copy);
        case Qt::Key_Space:
        case Qt::Key_Escape:
            return of(Kind::Escape);
        case Qt::Key_Backspace:
            return of(Kind::Delete);
        default:
            return std::nullopt;
        }
    }
    if (isSearchFocused)
        return key == Qt::Key_Escape ? std::optional(of(Kind::Escape)) : std::nullopt;
    if (command) {
        if (key == Qt::Key_C)
            return of(Kind::Copy);
        if (key == Qt::Key_Z)
            return of(Kind::Undo);
        if (const std::optional<int> index = shortcutIndex(key))
            return copyShortcut(*index);
    }
    if (matchesDeleteShortcut(key, command, deleteShortcut))
        return of(Kind::Delete);
    switch (key) {
    case Qt::Key_P:
        return command ? std::nullopt : std::optional(of(Kind::TogglePin));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return of(Kind::Copy);
    case Qt::Key_Slash:
        return of(Kind::FocusSearch);
    case Qt::Key_Space:
        return of(Kind::Preview);
    case Qt::Key_Escape:
        return of(Kind::Escape);
    case Qt::Key_Left:
    case Qt::Key_Up:
        return move(-1);
    case Qt::Key_Right:
    case Qt::Key_Down:
        return move(+1);
    default:
        return std::nullopt;
    }
}
