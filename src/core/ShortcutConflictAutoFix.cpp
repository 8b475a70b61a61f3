/*
 * Resets whole groups of shortcuts to fixed keys when the analyzer reports error conflicts that
 * can be assigned away. The binding ids of all such conflicts are first merged into one set, which
 * decides the groups to write. The analyzer is then asked again, so the answer describes the
 * settings as they now stand.
 */
#include "ShortcutConflictAutoFix.h"

#include "SettingsStore.h"
#include "ShortcutConflictAnalyzer.h"

bool ShortcutConflictAutoFix::canResolve(const SettingsStore& settings)
{
    return !ShortcutConflictAnalyzer::assignableErrorConflicts(settings).isEmpty();
}

bool ShortcutConflictAutoFix::resolve(SettingsStore& settings)
{
    const QList<ShortcutConflict> assignable = ShortcutConflictAnalyzer::assignableErrorConflicts(settings);
    if (assignable.isEmpty())
        return false;
    QSet<ShortcutBindingID> ids;
    for (const ShortcutConflict& conflict : assignable)
        ids.unite(conflict.bindingIDs);
    if (std::any_of(ids.begin(), ids.end(), [](ShortcutBindingID id) { return ShortcutBindingIDs::isOptionLayer(id); }))
        applyOptionLayerDefaults(settings);
    // Both list keys are reset together: with complete and snooze both on S, the pair becomes ↩
    // and S.
    if (ids.contains(ShortcutBindingID::tasksComplete) || ids.contains(ShortcutBindingID::tasksSnooze))
        applyTasksListDefaults(settings);
    if (ids.contains(ShortcutBindingID::hyperToggle))
        settings.setFallbackShortcutKey(QStringLiteral("Space"));
    // A conflict whose ids belong to none of the three groups above survives, and the result is
    // then false.
    return ShortcutConflictAnalyzer::assignableErrorConflicts(settings).isEmpty();
}

void ShortcutConflictAutoFix::applyOptionLayerDefaults(SettingsStore& settings)
{
    settings.setLiveShortcutKey(QStringLiteral("L"));
    settings.setClipboardShortcutKey(QStringLiteral("C"));
    settings.setTasksShortcutKey(QStringLiteral("T"));
    settings.setSettingsShortcutKey(QStringLiteral("G"));
    settings.setMirrorShortcutKey(QStringLiteral("M"));
    settings.setShortcutHelpKey(QStringLiteral("."));
}

void ShortcutConflictAutoFix::applyTasksListDefaults(SettingsStore& settings)
{
    settings.setCompleteTaskShortcutKey(QStringLiteral("↩"));
    settings.setSnoozeTaskShortcutKey(QStringLiteral("S"));
}
