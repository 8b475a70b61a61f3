#pragma once

#include "ShortcutBinding.h"
#include "ShortcutConflict.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

class SettingsStore;

// Finds and words the clashes between the configured shortcuts, and the problems the keyboard
// layer reported, from the settings on each call (nothing is kept between calls).
struct ShortcutConflictAnalyzer {
    // Every conflict, sorted: higher severity first, then by message.
    static QList<ShortcutConflict> analyze(const SettingsStore& settings);
    static QList<ShortcutConflict> conflicts(ShortcutBindingID id, const SettingsStore& settings);
    // The conflict to show beside a binding's picker.
    static std::optional<ShortcutConflict> primaryConflict(ShortcutBindingID id, const SettingsStore& settings);
    static QList<ShortcutConflict> errorConflicts(const SettingsStore& settings);
    static QList<ShortcutConflict> assignableErrorConflicts(const SettingsStore& settings);
    static bool isAssignable(const ShortcutConflict& conflict);
    // The candidates a binding's picker must not offer (another shortcut in reach uses them).
    static QSet<QString> unavailableOptions(ShortcutBindingID id, const SettingsStore& settings,
                                            const QStringList& candidates);
    static QString normalizeConflictKey(const QString& key);

    static QList<ShortcutConflict> duplicateBindingConflicts(const QList<ShortcutBinding>& bindings);
    static QList<ShortcutConflict> crossScopeConflicts(const QList<ShortcutBinding>& bindings,
                                                       const SettingsStore& settings);
    static QList<ShortcutConflict> runtimeConflicts(const SettingsStore& settings);
    static QList<ShortcutConflict> sort(QList<ShortcutConflict> conflicts);
    static bool shouldShowInline(const ShortcutConflict& conflict);
    static QStringList labels(const QSet<ShortcutBindingID>& ids);
    // "A", "A and B", "A, B, and C".
    static QString englishList(const QStringList& items);
};
