/*
 * Turns stored key texts into display names in two separate ways. displayName handles general keys
 * by asking modifierName first about the whole text and then about each leading character, while
 * the delete shortcut functions look the setting up in a fixed table and never go through
 * displayName. Text that neither way recognises comes back unchanged, so callers can pass any key
 * without checking it first.
 */
#include "KeyNameFormatter.h"

QString KeyNameFormatter::modifierName(const QString& token)
{
    if (token == QStringLiteral("⌘") || token == QStringLiteral("Command") || token == QStringLiteral("Cmd"))
        return QStringLiteral("Ctrl");
    if (token == QStringLiteral("⌥") || token == QStringLiteral("Option") || token == QStringLiteral("Opt"))
        return QStringLiteral("Alt");
    if (token == QStringLiteral("⌃") || token == QStringLiteral("Control"))
        return QStringLiteral("Super");
    if (token == QStringLiteral("⇧"))
        return QStringLiteral("Shift");
    return {};
}

QString KeyNameFormatter::displayName(const QString& key)
{
    // Words such as "Option" can match only here, since the loop below compares one character at a
    // time.
    const QString whole = modifierName(key);
    if (!whole.isEmpty())
        return whole;
    // Leading modifier glyphs of a combined cap ("⌘⌫") become names joined with "+".
    QStringList parts;
    int index = 0;
    while (index < key.size()) {
        const QString name = modifierName(key.mid(index, 1));
        if (name.isEmpty())
            break;
        parts << name;
        ++index;
    }
    if (parts.isEmpty())
        return key;
    // For "⌘⌫" the loop stops at index 1 with "Ctrl" collected, and the rest is added as it
    // stands, giving "Ctrl+⌫".
    if (index < key.size())
        parts << key.mid(index);
    return parts.join(QLatin1Char('+'));
}

QStringList KeyNameFormatter::displayNames(const QStringList& keys)
{
    QStringList result;
    result.reserve(keys.size());
    for (const QString& key : keys)
        result << displayName(key);
    return result;
}

namespace {
// The clipboard delete shortcut's stored values, their key caps and their names on a PC keyboard.
struct DeleteShortcut {
    const char16_t* value;
    const char16_t* cap;
    const char16_t* name;
};
constexpr DeleteShortcut deleteShortcuts[] = {
    {u"Delete", u"⌫", u"Backspace"},
    {u"Backspace", u"⌦", u"Delete"},
    {u"⌘Delete", u"⌘⌫", u"Ctrl+Backspace"},
    {u"⌘Backspace", u"⌘⌦", u"Ctrl+Delete"},
};
const DeleteShortcut* deleteShortcut(const QString& settingValue)
{
    for (const DeleteShortcut& shortcut : deleteShortcuts) {
        if (settingValue == QStringView(shortcut.value))
            return &shortcut;
    }
    // Null tells both callers to hand the setting back; a match points into the constant table, so
    // it stays valid.
    return nullptr;
}
} // namespace

QString KeyNameFormatter::deleteShortcutName(const QString& settingValue)
{
    const DeleteShortcut* shortcut = deleteShortcut(settingValue);
    return shortcut ? QString::fromUtf16(shortcut->name) : settingValue;
}

QString KeyNameFormatter::deleteShortcutCap(const QString& settingValue)
{
    const DeleteShortcut* shortcut = deleteShortcut(settingValue);
    return shortcut ? QString::fromUtf16(shortcut->cap) : settingValue;
}
