/*
 * Gets the delete shortcut's key cap from KeyNameFormatter, passing the setting unchanged.
 */
#include "ClipboardCommandStripPolicy.h"

#include "core/KeyNameFormatter.h"

QString ClipboardCommandStripPolicy::deleteKeyLabel(const QString& settingValue)
{
    return KeyNameFormatter::deleteShortcutCap(settingValue);
}
