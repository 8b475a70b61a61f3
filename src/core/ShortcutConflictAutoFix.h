#pragma once

class SettingsStore;

// Puts the default keys back for the groups of shortcuts behind error-level clashes: the six
// section keys, the Tasks list keys, the toggle key. The Hyper section keys (shared with the
// section keys), the quick-add key and the clipboard delete key are never changed here.
struct ShortcutConflictAutoFix {
    static bool canResolve(const SettingsStore& settings);
    // True when no assignable error conflict is left afterwards; false (and nothing changed) when
    // there was none to fix.
    static bool resolve(SettingsStore& settings);
    static void applyOptionLayerDefaults(SettingsStore& settings);
    static void applyTasksListDefaults(SettingsStore& settings);
};
