/*
 * Turns the stored shortcut keys into one flat list, where each entry carries a chord text for
 * display and a normalized key for comparison. The section keys are read into one table that feeds
 * both the Alt layer and the Hyper group, so a single stored key can yield two bindings in
 * different scopes. Groups are appended in a fixed order, and a group whose switch is off adds
 * nothing.
 */
#include "ShortcutRegistry.h"

#include "KeyNameFormatter.h"
#include "SettingsStore.h"
#include "ShortcutChordNames.h"
#include "ShortcutConflictAnalyzer.h"

ShortcutBinding ShortcutRegistry::binding(ShortcutBindingID id, const QString& label, ShortcutScope scope,
                                          const QString& displayChord, const QString& key)
{
    return {id, label, scope, displayChord, ShortcutConflictAnalyzer::normalizeConflictKey(key), true};
}

QList<ShortcutBinding> ShortcutRegistry::bindings(const SettingsStore& s)
{
    using ID = ShortcutBindingID;
    QList<ShortcutBinding> result;
    // Row order is part of the contract: a row's position is added to optionLayerLive and to
    // hyperLive to get its id, so the enum must list both runs in this same order. Tasks is at 2,
    // for example, and gets optionLayerLive + 2 and hyperLive + 2.
    const QList<std::pair<QString, QString>> sections{
        {QStringLiteral("Live"), s.liveShortcutKey()},
        {QStringLiteral("Clipboard"), s.clipboardShortcutKey()},
        {QStringLiteral("Tasks"), s.tasksShortcutKey()},
        {QStringLiteral("Settings"), s.settingsShortcutKey()},
        {QStringLiteral("Mirror"), s.mirrorShortcutKey()},
        {QStringLiteral("Shortcut help"), s.shortcutHelpKey()},
    };
    if (s.optionLayerShortcutsEnabled()) {
        for (int i = 0; i < sections.size(); ++i) {
            const auto& [label, key] = sections[i];
            result << binding(ID(int(ID::optionLayerLive) + i), label, ShortcutScope::optionLayer,
                              ShortcutChordNames::altLayer(key), key);
        }
    }
    if (s.fallbackShortcutEnabled()) {
        result << binding(ID::hyperToggle, QStringLiteral("Toggle panel"), ShortcutScope::hyper,
                          ShortcutChordNames::hyper(s.fallbackShortcutKey()), s.fallbackShortcutKey());
        // The section keys appear here even when the Alt layer is switched off, because this group
        // depends on the fallback switch alone.
        for (int i = 0; i < sections.size(); ++i) {
            const auto& [label, key] = sections[i];
            result << binding(ID(int(ID::hyperLive) + i), label, ShortcutScope::hyper, ShortcutChordNames::hyper(key), key);
        }
    }
    if (s.quickTasksEnabled()) {
        result << binding(ID::quickAdd, QStringLiteral("Quick Add Task"), ShortcutScope::quickAddGlobal,
                          ShortcutChordNames::quickAddChord(s.quickAddTaskShortcutKey()), s.quickAddTaskShortcutKey())
               << binding(ID::tasksComplete, QStringLiteral("Complete task"), ShortcutScope::tasksListPanel,
                          ShortcutChordNames::shownKey(s.completeTaskShortcutKey()), s.completeTaskShortcutKey())
               << binding(ID::tasksSnooze, QStringLiteral("Snooze task"), ShortcutScope::tasksListPanel,
                          ShortcutChordNames::shownKey(s.snoozeTaskShortcutKey()), s.snoozeTaskShortcutKey());
    }
    if (s.clipboardEnabled()) {
        // Only the displayed text goes through deleteShortcutName; the key used for comparison
        // comes from the stored value.
        result << binding(ID::clipboardDelete, QStringLiteral("Delete clipboard item"), ShortcutScope::clipboardList,
                          ShortcutChordNames::shownKey(KeyNameFormatter::deleteShortcutName(s.clipboardDeleteShortcutKey())),
                          s.clipboardDeleteShortcutKey());
    }
    return result;
}
