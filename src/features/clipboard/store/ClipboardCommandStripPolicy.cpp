#include "ClipboardCommandStripPolicy.h"

QString ClipboardCommandStripPolicy::deleteKeyLabel(const QString& settingValue)
{
    if (settingValue == QStringLiteral("Delete"))
        return QStringLiteral("⌫");
    if (settingValue == QStringLiteral("Backspace"))
        return QStringLiteral("⌦");
    if (settingValue == QStringLiteral("⌘Delete"))
        return QStringLiteral("⌘⌫");
    if (settingValue == QStringLiteral("⌘Backspace"))
        return QStringLiteral("⌘⌦");
    return settingValue;
}
