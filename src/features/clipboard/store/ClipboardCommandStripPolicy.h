#pragma once

#include <QString>

// The key cap of the Clipboard tab's key strip for the configured delete shortcut; the shortcut
// help shows the same cap.
struct ClipboardCommandStripPolicy {
    // "Delete" names the backward-delete key (⌫) and "Backspace" the forward-delete key (⌦), as
    // the store's key matching reads them; the Command forms add "⌘". Any other value is shown
    // as it is (the comparison is exact: "delete" stays "delete").
    static QString deleteKeyLabel(const QString& settingValue);
};
