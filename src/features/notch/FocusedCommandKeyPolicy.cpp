/*
 * Turns a key name into the action whose configured key equals it, by walking a fixed table. The
 * overload taking the store reads the keys afresh on each call, so a changed setting counts from
 * the next lookup.
 */
#include "FocusedCommandKeyPolicy.h"

#include "core/SettingsStore.h"

#include <array>
#include <utility>

FocusedCommandKeyPolicy::Keys FocusedCommandKeyPolicy::read(const SettingsStore& settings)
{
    return {settings.liveShortcutKey(), settings.clipboardShortcutKey(), settings.tasksShortcutKey(),
            settings.settingsShortcutKey(), settings.mirrorShortcutKey(), settings.shortcutHelpKey()};
}

std::optional<ShortcutAction> FocusedCommandKeyPolicy::focusedCommandAction(const QString& keyName, const Keys& keys)
{
    const QString name = keyName.toUpper();
    // Without this test an empty name would match the first setting left empty.
    if (name.isEmpty())
        return std::nullopt;
    // Row order settles duplicates: with both Live and Tasks set to "L", the key "l" opens Live.
    const std::array<std::pair<const QString*, ShortcutAction>, 6> table{{
        {&keys.live, ShortcutAction::openTab(PanelTab::Live)},
        {&keys.clipboard, ShortcutAction::openTab(PanelTab::Clipboard)},
        {&keys.tasks, ShortcutAction::openTab(PanelTab::Tasks)},
        {&keys.settings, ShortcutAction::openSettings()},
        {&keys.mirror, ShortcutAction::openMirror()},
        {&keys.shortcutHelp, ShortcutAction::showShortcutHelp()},
    }};
    for (const auto& [setting, action] : table) {
        if (setting->left(settingBound).toUpper() == name)
            return action;
    }
    return std::nullopt;
}
