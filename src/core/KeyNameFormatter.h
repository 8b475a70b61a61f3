#pragma once

#include <QString>
#include <QStringList>

// The one place that turns a key as stored or described ("Option", "⌘", "⌘⌫") into what people
// read on a Linux desktop: Command is Ctrl, Option is Alt, Control is Super, Shift stays Shift.
// Other key texts (letters, arrows, "Space", "Esc", "Hyper") are returned unchanged.
struct KeyNameFormatter {
    static QString displayName(const QString& key);
    static QStringList displayNames(const QStringList& keys);
    // The readable name of a single modifier glyph or word, or an empty string when `token` is not
    // a modifier.
    static QString modifierName(const QString& token);
    // The clipboard delete shortcut's stored values name keys by their place ("Delete" is the key
    // above Return, "Backspace" the forward-delete key, "⌘" Command); this names them as a PC
    // keyboard prints them: "Backspace", "Delete", "Ctrl+Backspace", "Ctrl+Delete". Any other
    // value is returned as it is.
    static QString deleteShortcutName(const QString& settingValue);
    // The key cap of the same values: "⌫", "⌦", "⌘⌫", "⌘⌦"; any other value as it is.
    static QString deleteShortcutCap(const QString& settingValue);
};
