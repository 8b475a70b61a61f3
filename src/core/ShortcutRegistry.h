#pragma once

#include "ShortcutBinding.h"

#include <QList>

class SettingsStore;

// Every configurable shortcut as a binding, derived from the settings on each call: the Alt layer
// section keys, the Hyper chords, the quick-add chord with the Tasks list keys, the clipboard's
// delete key; only the groups whose feature is switched on.
struct ShortcutRegistry {
    static QList<ShortcutBinding> bindings(const SettingsStore& settings);
    static ShortcutBinding binding(ShortcutBindingID id, const QString& label, ShortcutScope scope,
                                   const QString& displayChord, const QString& key);
};
