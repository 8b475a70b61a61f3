/*
 * Builds sample tasks and decides from a phase name which of them a fixture lists and selects. The
 * small builders turn second offsets from one `now` into created, due and completed times, and the
 * public functions combine the results. The hand-off and search lists then trade their random ids
 * for ids derived from the titles, while the other tasks keep the random one. The key probe at the
 * end is separate: it works out from plain inputs whether Delete or the letter S stays with the
 * composer.
 */
#include "RegressionTaskFixtureData.h"

#include "features/tasks/TasksKeyboardAction.h"

#include <QUuid>

namespace {
QuickTask make(const QString& title, const QDateTime& createdAt)
{
    QuickTask task;
    task.id = QUuid::createUuid();
    task.title = title;
    task.createdAt = createdAt;
    return task;
}

// The due time is an offset in seconds from now: -2700 is 45 minutes overdue, 2100 is due in 35
// minutes.
QuickTask open(const QString& title, const QDateTime& now, qint64 dueOffset)
{
    QuickTask task = make(title, now);
    task.dueDate = now.addSecs(dueOffset);
    return task;
}

// Both offsets count from now, not from each other, so the created one has to be the more
// negative: -64800 and -3300 give a task created 18 hours ago and completed 55 minutes ago.
QuickTask completed(const QString& title, const QDateTime& now, qint64 createdOffset, qint64 completedOffset)
{
    QuickTask task = make(title, now.addSecs(createdOffset));
    task.completedAt = now.addSecs(completedOffset);
    return task;
}

// Ids named by the titles: the same set sent again finds the same rows, so only what changed is
// redrawn (a fresh id per call makes every list card build its rows anew).
QList<QuickTask> withIdsNamedByTitle(QList<QuickTask> tasks)
{
    // A version 5 id is a hash of this namespace and the title. Equal titles in one list would
    // therefore share an id, and another namespace would change the id of every row.
    static const QUuid space(QStringLiteral("{5d0b6a4e-2f4c-4d59-9a55-1f6a3c0b7e21}"));
    for (QuickTask& task : tasks)
        task.id = QUuid::createUuidV5(space, task.title);
    return tasks;
}

// Positions in the list that completedHistoryTasks() returns. The two orders must stay in step,
// because completedHistory() indexes that list with these values.
enum Index { R,
             A,
             B,
             C,
             D,
             E,
             EWithNotes };
}

QList<QuickTask> RegressionTaskFixtureData::completedHistoryTasks(const QDateTime& now, const QuickTaskCalendar& calendar)
{
    // Two hours on the user's clock: an instant in the user's zone moved by two hours, which is
    // two hours of elapsed time also across a daylight-saving change.
    QuickTask r = make(QStringLiteral("Review support inbox"), now.addSecs(-1800));
    r.dueDate = now.toTimeZone(calendar.timeZone).addSecs(2 * 3600);

    // The completed times step back from A to E: 55 minutes, 26 hours, 3 days, 10 days and 41 days
    // ago.
    QuickTask a = completed(QStringLiteral("Closed launch checklist"), now, -64800, -3300);
    a.notes = QStringLiteral("Wrapped the release notes and sent the summary.");
    const QuickTask b = completed(QStringLiteral("Reply to design feedback"), now, -151200, -93600);
    const QuickTask c = completed(QStringLiteral("Archive stale mocks"), now, -345600, -259200);
    const QuickTask d = completed(QStringLiteral("Ship onboarding copy"), now, -1209600, -864000);
    QuickTask e = completed(QStringLiteral("Archived launch cleanup"), now, -3888000, -3542400);
    e.archivedAt = now.addSecs(-432000);
    QuickTask eWithNotes = e;
    // The copy shares E's times, the archive time included, but both stand in the returned list,
    // so it needs an id of its own.
    eWithNotes.id = QUuid::createUuid();
    eWithNotes.notes = QStringLiteral("Captured the final review notes and follow-up context before archiving.");
    return {r, a, b, c, d, e, eWithNotes};
}

RegressionTaskFixtureData::CompletedHistory RegressionTaskFixtureData::completedHistory(const QString& phase, const QDateTime& now,
                                                                                        const QuickTaskCalendar& calendar)
{
    // Everything below is copied from this one call, so the selected task has the same id as its
    // entry in the list. A second call would draw new ids.
    const QList<QuickTask> all = completedHistoryTasks(now, calendar);
    auto pick = [&all](std::initializer_list<Index> order) {
        QList<QuickTask> list;
        for (Index index : order)
            list.append(all[index]);
        return list;
    };
    CompletedHistory result;
    if (phase == QLatin1String("archive-list"))
        result.tasks = pick({R, A, E});
    else if (phase == QLatin1String("archive-notes-list"))
        result.tasks = pick({R, A, EWithNotes});
    else if (phase == QLatin1String("archived-notes-detail"))
        result.tasks = pick({R, D, C, B, A, EWithNotes});
    else
        result.tasks = pick({R, D, C, B, A, E});

    if (phase == QLatin1String("detail"))
        result.selection = all[A];
    else if (phase == QLatin1String("archived-detail") || phase == QLatin1String("archived-notes-detail"))
        result.selection = result.tasks.last();
    // The flag is derived from the selection, so a caller may dereference the selection whenever
    // the flag is set.
    result.isDetailPhase = result.selection.has_value();
    return result;
}

QList<QuickTask> RegressionTaskFixtureData::handoffTasks(const QDateTime& now)
{
    return withIdsNamedByTitle({open(QStringLiteral("Regression overdue task"), now, -2700),
                                open(QStringLiteral("Regression due soon task"), now, 2100),
                                open(QStringLiteral("Regression hidden task"), now, 18000),
                                open(QStringLiteral("Regression hidden follow-up"), now, 21600)});
}

QList<QuickTask> RegressionTaskFixtureData::keyboardSearchTasks(const QDateTime& now)
{
    // The same four tasks at every phase, so a phase after another only redraws what it changes.
    return withIdsNamedByTitle({open(QStringLiteral("Regression due soon task"), now, 2100),
                                open(QStringLiteral("Regression hidden task"), now, 18000),
                                open(QStringLiteral("Regression follow-up review"), now, 172800),
                                open(QStringLiteral("Regression backlog item"), now, 518400)});
}

QuickTask RegressionTaskFixtureData::reminderTask(const QDateTime& now)
{
    return open(QStringLiteral("Regression reminder"), now, -120);
}

QuickTask RegressionTaskFixtureData::typingTask(const QDateTime& now)
{
    return open(QStringLiteral("Keep while typing"), now, 2700);
}

RegressionTaskFixtureData::KeyboardSearchStep RegressionTaskFixtureData::keyboardSearchStep(const QString& phase)
{
    static const std::pair<const char*, KeyboardSearchStep> steps[] = {
        {"search-focused", KeyboardSearchStep::SearchFocused},
        {"search-query", KeyboardSearchStep::SearchQuery},
        {"search-typing", KeyboardSearchStep::SearchTyping},
        {"space-complete-mid", KeyboardSearchStep::SpaceCompleteMid},
        {"selection-down", KeyboardSearchStep::SelectionDown},
        {"search-dismissed", KeyboardSearchStep::SearchDismissed},
    };
    for (const auto& [name, step] : steps) {
        if (phase == QLatin1String(name))
            return step;
    }
    return KeyboardSearchStep::None;
}

bool RegressionComposerKeyProbe::deletePasses(const Inputs& inputs)
{
    // One condition is enough to pass. The list takes the key only when no text is edited, the
    // search has no focus and there is a task to act on.
    return inputs.isTextEditing || inputs.isSearchFocused || !inputs.hasActionableTask;
}

bool RegressionComposerKeyProbe::snoozeLetterPasses(const Inputs& inputs)
{
    // Whatever lets Delete through lets S through too; the shortcuts count only when the list
    // could act.
    if (deletePasses(inputs))
        return true;
    const QString letter = QStringLiteral("S");
    return letter != TasksKeyboardAction::normalizedShortcut(inputs.completeShortcut)
           && letter != TasksKeyboardAction::normalizedShortcut(inputs.snoozeShortcut);
}
