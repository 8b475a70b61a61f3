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

QString KeyNameFormatter::deleteShortcutName(const QString& settingValue)
{
    if (settingValue == QStringLiteral("Delete"))
        return QStringLiteral("Backspace");
    if (settingValue == QStringLiteral("Backspace"))
        return QStringLiteral("Delete");
    if (settingValue == QStringLiteral("⌘Delete"))
        return QStringLiteral("Ctrl+Backspace");
    if (settingValue == QStringLiteral("⌘Backspace"))
        return QStringLiteral("Ctrl+Delete");
    return settingValue;
}
