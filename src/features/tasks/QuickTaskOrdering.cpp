/*
 * Sorts task lists by building one tuple key per task, sorting key and position pairs, and then
 * reading the tasks, or just their positions, back in that order. The public methods differ in the
 * key they supply and in the form of the result. In the keys false sorts before true, and times
 * are negated where the latest should come first.
 */
#include "QuickTaskOrdering.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {
qint64 ms(const QDateTime& date) { return date.toMSecsSinceEpoch(); }

// The positions of `tasks` sorted by a key computed once per task; std::tuple's ordering
// compares field by field.
template<typename KeyOf>
std::vector<qsizetype> sortedIndexesBy(const QList<QuickTask>& tasks, KeyOf keyOf)
{
    using Key = decltype(keyOf(tasks.first()));
    std::vector<std::pair<Key, qsizetype>> keys;
    keys.reserve(size_t(tasks.size()));
    for (qsizetype i = 0; i < tasks.size(); ++i)
        keys.emplace_back(keyOf(tasks.at(i)), i);
    // Compares the keys alone; comparing whole pairs would bring the position in as a further sort
    // field.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<qsizetype> indexes;
    indexes.reserve(keys.size());
    for (const auto& key : keys)
        indexes.push_back(key.second);
    return indexes;
}

template<typename KeyOf>
QList<QuickTask> sortedBy(const QList<QuickTask>& tasks, KeyOf keyOf)
{
    QList<QuickTask> sorted;
    sorted.reserve(tasks.size());
    for (const qsizetype index : sortedIndexesBy(tasks, keyOf))
        sorted.append(tasks.at(index));
    return sorted;
}

auto displayKey(const QuickTask& t)
{
    const std::optional<QDateTime> due = t.effectiveDueDate();
    // The 0 only fills the slot of an undated task, since the flag before it has already placed it
    // after the dated ones.
    return std::make_tuple(t.isCompleted(), !due.has_value(), due ? ms(*due) : 0, -ms(t.createdAt));
}
}

QList<QuickTask> QuickTaskOrdering::displayOrder(const QList<QuickTask>& tasks)
{
    if (tasks.isEmpty())
        return tasks;
    return sortedBy(tasks, displayKey);
}

std::vector<qsizetype> QuickTaskOrdering::displayOrderIndexes(const QList<QuickTask>& tasks)
{
    if (tasks.isEmpty())
        return {};
    return sortedIndexesBy(tasks, displayKey);
}

QList<QuickTask> QuickTaskOrdering::byCompletion(const QList<QuickTask>& tasks)
{
    if (tasks.isEmpty())
        return tasks;
    return sortedBy(tasks, [](const QuickTask& t) {
        // Completion times 1000 and 2000 become -1000 and -2000, so the later one sorts first.
        return std::make_tuple(!t.completedAt.has_value(), t.completedAt ? -ms(*t.completedAt) : 0, -ms(t.createdAt));
    });
}

QList<QuickTask> QuickTaskOrdering::byArchive(const QList<QuickTask>& tasks)
{
    if (tasks.isEmpty())
        return tasks;
    return sortedBy(tasks, [](const QuickTask& t) {
        return std::make_tuple(!t.archivedAt.has_value(), t.archivedAt ? -ms(*t.archivedAt) : 0, -ms(t.completedAt.value_or(t.createdAt)));
    });
}
