/*
 * Works out which shortcuts collide and turns each collision into a ShortcutConflict with its
 * texts. analyze() takes the bindings from ShortcutRegistry, joins the clashes within a scope,
 * those across scopes and the problems recorded in the settings, and sorts the result. The queries
 * for one binding, for errors and for repairable errors filter that list, and each call runs the
 * analysis again, as nothing is cached here. unavailableOptions() goes straight to the bindings
 * instead, to tell which keys are already taken for one shortcut.
 */
#include "ShortcutConflictAnalyzer.h"

#include "SettingsStore.h"
#include "ShortcutChordNames.h"
#include "ShortcutRegistry.h"

#include <algorithm>

namespace {
using ID = ShortcutBindingID;
using Severity = ShortcutConflictSeverity;
} // namespace

// Trims the text and folds the spellings of one key into one form: "↩" and "Return" both give
// "RETURN", and " c " gives "C". Both sides of a comparison need this form, or equal keys pass as
// different.
QString ShortcutConflictAnalyzer::normalizeConflictKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    if (trimmed == QStringLiteral("↩") || trimmed.compare(QStringLiteral("return"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("RETURN");
    if (trimmed.compare(QStringLiteral("space"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SPACE");
    return trimmed.toUpper();
}

// Two items read "A and B", three read "A, B, and C", and an empty list gives a null text.
QString ShortcutConflictAnalyzer::englishList(const QStringList& items)
{
    if (items.isEmpty())
        return QString();
    if (items.size() == 1)
        return items.first();
    if (items.size() == 2)
        return items[0] + QStringLiteral(" and ") + items[1];
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ") + items.last();
}

QStringList ShortcutConflictAnalyzer::labels(const QSet<ShortcutBindingID>& ids)
{
    QStringList result;
    for (ID id : ids)
        result << ShortcutBindingIDs::displayLabel(id);
    // Set iteration order can vary, so sorting keeps the wording stable.
    result.sort();
    return result;
}

// Reports one error per group of bindings that share a scope and a key, so three bindings on one
// key give a single conflict with three ids. The same key in two scopes is no clash here;
// crossScopeConflicts() looks at chosen pairs of those. isActive is not read: whatever the list
// holds counts.
QList<ShortcutConflict> ShortcutConflictAnalyzer::duplicateBindingConflicts(const QList<ShortcutBinding>& bindings)
{
    QList<ShortcutConflict> result;
    for (ShortcutScope scope : ShortcutScopes::all()) {
        // Groups by conflict key, in the order each key first appears.
        QList<QList<ShortcutBinding>> groups;
        for (const ShortcutBinding& binding : bindings) {
            if (binding.scope != scope)
                continue;
            // Each group is created with its first binding, so first() never meets an empty one.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const QList<ShortcutBinding>& g) {
                return g.first().conflictKey == binding.conflictKey;
            });
            if (group == groups.end())
                groups.append({binding});
            else
                group->append(binding);
        }
        for (const QList<ShortcutBinding>& group : std::as_const(groups)) {
            if (group.size() < 2)
                continue;
            QSet<ID> ids;
            QStringList names;
            for (const ShortcutBinding& binding : group) {
                ids.insert(binding.id);
                names << binding.label;
            }
            names.sort();
            // The keys of a group are equal in their compared form, so the first binding's chord
            // speaks for them all.
            result << ShortcutConflict(Severity::error, ids,
                                       group.first().displayChord + QStringLiteral(" is assigned to ") + englishList(names),
                                       QStringLiteral("Used by ") + englishList(names));
        }
    }
    return result;
}

// The severities chosen here decide what follows: only the toggle clash is an error and can reach
// assignableErrorConflicts(), while the others stay warnings or notes.
QList<ShortcutConflict> ShortcutConflictAnalyzer::crossScopeConflicts(const QList<ShortcutBinding>& bindings,
                                                                      const SettingsStore& settings)
{
    QList<ShortcutConflict> result;
    QList<ShortcutBinding> optionLayer, tasksList;
    // Stays empty when the list has no quick-add binding; the second check is then skipped.
    std::optional<ShortcutBinding> quickAdd;
    for (const ShortcutBinding& binding : bindings) {
        if (binding.scope == ShortcutScope::optionLayer)
            optionLayer << binding;
        else if (binding.scope == ShortcutScope::tasksListPanel)
            tasksList << binding;
        else if (binding.id == ID::quickAdd)
            quickAdd = binding;
    }
    // 1. A Tasks list key that a command-strip section key also uses; the Return note.
    for (const ShortcutBinding& task : std::as_const(tasksList)) {
        for (const ShortcutBinding& option : std::as_const(optionLayer)) {
            if (option.conflictKey != task.conflictKey)
                continue;
            result << ShortcutConflict(Severity::warning, {task.id, option.id},
                                       task.label + QStringLiteral(" uses ") + task.displayChord
                                           + QStringLiteral(", which may fire the ") + option.label
                                           + QStringLiteral(" tab shortcut when the command strip is active"),
                                       QStringLiteral("May clash with ") + option.label
                                           + QStringLiteral(" when the strip is open"));
        }
        // Stands outside the inner loop, so the note appears once for the binding, whether or not
        // a section key also uses Return.
        if (task.id == ID::tasksComplete && task.conflictKey == QStringLiteral("RETURN")) {
            result << ShortcutConflict(
                Severity::info, {ID::tasksComplete},
                QStringLiteral("Return opens task details in the list before Complete runs. Use C or D to complete "
                               "without opening details"),
                QStringLiteral("Return opens details first — use C or D to complete directly"));
        }
    }
    // 2. Quick add and the Tasks section key on the same letter: different chords, a note.
    if (quickAdd) {
        for (const ShortcutBinding& option : std::as_const(optionLayer)) {
            if (option.id == ID::optionLayerTasks && option.conflictKey == quickAdd->conflictKey) {
                // The match was made on the conflict keys, but the text shows the keys as the
                // settings spell them, cut when too long.
                result << ShortcutConflict(
                    Severity::info, {ID::quickAdd, ID::optionLayerTasks},
                    QStringLiteral("Quick Add uses ") + ShortcutChordNames::quickAddChord(settings.quickAddTaskShortcutKey())
                        + QStringLiteral("; the Tasks tab uses double-Alt then ")
                        + ShortcutChordNames::shownKey(settings.tasksShortcutKey()),
                    QStringLiteral("Different chords — Quick Add is Alt+Super, Tasks is double-Alt"));
            }
        }
    }
    // 3. The toggle's key reused by another Hyper chord.
    const auto toggle = std::find_if(bindings.begin(), bindings.end(),
                                     [](const ShortcutBinding& b) { return b.id == ID::hyperToggle; });
    // With the fallback shortcut off, this check reports nothing, even if the toggle is still in
    // the list.
    if (!bindings.isEmpty() && settings.fallbackShortcutEnabled() && toggle != bindings.end()) {
        for (const ShortcutBinding& binding : bindings) {
            if (binding.scope != ShortcutScope::hyper || binding.id == ID::hyperToggle
                || binding.conflictKey != toggle->conflictKey)
                continue;
            // One error per clashing chord: two others on the toggle's key give two conflicts.
            result << ShortcutConflict(Severity::error, {ID::hyperToggle, binding.id},
                                       ShortcutChordNames::hyper(settings.fallbackShortcutKey())
                                           + QStringLiteral(" is assigned to both Toggle and ") + binding.label,
                                       QStringLiteral("Also used by ") + binding.label);
        }
    }
    return result;
}

// Turns problems already recorded in the settings into conflicts. The first two kinds carry no
// binding ids, so conflicts() never returns them for a binding and isAssignable() turns them down.
QList<ShortcutConflict> ShortcutConflictAnalyzer::runtimeConflicts(const SettingsStore& settings)
{
    QList<ShortcutConflict> result;
    for (const QString& warning : settings.shortcutRegistrationWarnings())
        result << ShortcutConflict(Severity::error, {}, warning);
    if (!settings.fallbackShortcutConflictWarning().isEmpty())
        result << ShortcutConflict(Severity::warning, {}, settings.fallbackShortcutConflictWarning());
    if (settings.optionLayerShortcutsEnabled() && !settings.shortcutPermissionGranted()) {
        QSet<ID> optionLayer;
        for (ID id : ShortcutBindingIDs::all()) {
            if (ShortcutBindingIDs::isOptionLayer(id))
                optionLayer.insert(id);
        }
        // Names all six option-layer ids, so conflicts() returns it for each of them, yet
        // shouldShowInline() rejects it as a warning with more than two ids.
        result << ShortcutConflict(Severity::warning, optionLayer,
                                   QStringLiteral("Input Monitoring permission is required for global double-tap Alt shortcuts"),
                                   QStringLiteral("Needs Input Monitoring permission"));
    }
    return result;
}

QList<ShortcutConflict> ShortcutConflictAnalyzer::sort(QList<ShortcutConflict> conflicts)
{
    // Puts the higher severity first, then orders by message. The sort is stable, so entries equal
    // in both keep the order in which analyze() joined them.
    std::stable_sort(conflicts.begin(), conflicts.end(), [](const ShortcutConflict& a, const ShortcutConflict& b) {
        if (a.severity != b.severity)
            return int(a.severity) > int(b.severity);
        return a.message < b.message;
    });
    return conflicts;
}

QList<ShortcutConflict> ShortcutConflictAnalyzer::analyze(const SettingsStore& settings)
{
    const QList<ShortcutBinding> bindings = ShortcutRegistry::bindings(settings);
    // One reading of the bindings serves both checks, so they judge the same list.
    return sort(duplicateBindingConflicts(bindings) + crossScopeConflicts(bindings, settings) + runtimeConflicts(settings));
}

QList<ShortcutConflict> ShortcutConflictAnalyzer::conflicts(ShortcutBindingID id, const SettingsStore& settings)
{
    QList<ShortcutConflict> result;
    for (const ShortcutConflict& conflict : analyze(settings)) {
        if (conflict.bindingIDs.contains(id))
            result << conflict;
    }
    return result;
}

// Errors always qualify, a warning or note only with one or two ids. A warning without ids, or one
// covering a whole layer, does not.
bool ShortcutConflictAnalyzer::shouldShowInline(const ShortcutConflict& conflict)
{
    return conflict.severity == Severity::error || conflict.bindingIDs.size() == 1 || conflict.bindingIDs.size() == 2;
}

std::optional<ShortcutConflict> ShortcutConflictAnalyzer::primaryConflict(ShortcutBindingID id,
                                                                          const SettingsStore& settings)
{
    std::optional<ShortcutConflict> best;
    for (const ShortcutConflict& conflict : conflicts(id, settings)) {
        if (!shouldShowInline(conflict))
            continue;
        // Strictly greater, so among equal severities the first in analyze()'s order stays: the
        // one whose message sorts first.
        if (!best || int(conflict.severity) > int(best->severity))
            best = conflict;
    }
    return best;
}

// Includes the registration warnings, which name no binding; assignableErrorConflicts() drops
// those.
QList<ShortcutConflict> ShortcutConflictAnalyzer::errorConflicts(const SettingsStore& settings)
{
    QList<ShortcutConflict> result;
    for (const ShortcutConflict& conflict : analyze(settings)) {
        if (conflict.severity == Severity::error)
            result << conflict;
    }
    return result;
}

// One fixable binding is enough: hyperToggle with hyperLive qualifies, hyperLive with
// hyperClipboard does not. Without ids the answer is false, as any_of finds nothing.
bool ShortcutConflictAnalyzer::isAssignable(const ShortcutConflict& conflict)
{
    return std::any_of(conflict.bindingIDs.begin(), conflict.bindingIDs.end(),
                       [](ID id) { return ShortcutBindingIDs::isAutoFixable(id); });
}

QList<ShortcutConflict> ShortcutConflictAnalyzer::assignableErrorConflicts(const SettingsStore& settings)
{
    QList<ShortcutConflict> result;
    for (const ShortcutConflict& conflict : errorConflicts(settings)) {
        if (isAssignable(conflict))
            result << conflict;
    }
    return result;
}

// Returns the candidates whose key another binding already holds in a way that blocks this one. An
// id absent from the registry's list has nothing ruled out.
QSet<QString> ShortcutConflictAnalyzer::unavailableOptions(ShortcutBindingID id, const SettingsStore& settings,
                                                           const QStringList& candidates)
{
    const QList<ShortcutBinding> bindings = ShortcutRegistry::bindings(settings);
    const auto target = std::find_if(bindings.begin(), bindings.end(), [id](const ShortcutBinding& b) { return b.id == id; });
    if (target == bindings.end())
        return {};
    const bool fallback = settings.fallbackShortcutEnabled();
    QSet<QString> taken;
    for (const ShortcutBinding& other : bindings) {
        // A binding does not block itself, so its current key stays available unless another
        // binding blocks it.
        if (other.id == target->id)
            continue;
        // Besides bindings of the same scope, the toggle and the section keys block each other,
        // both ways, while the fallback shortcut is on. Section keys include the option-layer
        // ones: with the toggle on "K", optionLayerLive cannot take "K" either.
        const bool blocks = other.scope == target->scope
                            || (fallback && other.id == ID::hyperToggle && target->isSectionNavigationShortcut())
                            || (fallback && target->id == ID::hyperToggle && other.isSectionNavigationShortcut());
        if (blocks)
            taken.insert(other.conflictKey);
    }
    QSet<QString> result;
    for (const QString& candidate : candidates) {
        // A candidate "k" is looked up as "K" but returned as "k", so the caller can match the
        // result against its own list.
        if (taken.contains(normalizeConflictKey(candidate)))
            result.insert(candidate);
    }
    return result;
}
