#pragma once

#include "ShortcutAction.h"

#include <QString>
#include <optional>

class SettingsStore;

// The section keys of the focused island: a key name (PanelKeyEvent::keyName) against the
// settings' Live, Clipboard, Tasks, settings, mirror and shortcut-help keys, compared upper-cased
// in that order; the first equal one decides. Modifier keys play no part.
struct FocusedCommandKeyPolicy {
    struct Keys {
        QString live;
        QString clipboard;
        QString tasks;
        QString settings;
        QString mirror;
        QString shortcutHelp;
    };
    static Keys read(const SettingsStore& settings);

    static std::optional<ShortcutAction> focusedCommandAction(const QString& keyName, const Keys& keys);
    static std::optional<ShortcutAction> focusedCommandAction(const QString& keyName, const SettingsStore& settings)
    {
        return focusedCommandAction(keyName, read(settings));
    }

    // A setting longer than this is cut before it is compared: no key name comes near it.
    static constexpr qsizetype settingBound = 32;
};
