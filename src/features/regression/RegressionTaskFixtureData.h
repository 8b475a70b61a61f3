#pragma once

#include "features/tasks/QuickTask.h"
#include "features/tasks/QuickTaskCalendar.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The sample tasks of the regression channel's task fixtures: fixed titles and notes, times
// relative to `now`, fresh ids at every call. Pure builders; harnesses compare their snapshots
// with these values, so titles and offsets are part of the channel's contract.
struct RegressionTaskFixtureData {
    // The completed-history fixture: which list a phase shows, which task it selects and whether
    // the phase opens that task's detail.
    struct CompletedHistory {
        QList<QuickTask> tasks;
        std::optional<QuickTask> selection;
        bool isDetailPhase = false;
    };

    // The seven tasks R, A, B, C, D, E and E' (E with notes), in that order. R is due two hours
    // after `now` on `calendar`'s clock.
    static QList<QuickTask> completedHistoryTasks(const QDateTime& now, const QuickTaskCalendar& calendar);
    // The list for `phase` (exact, case-sensitive; anything unknown is the default list):
    // "archive-list" R A E, "archive-notes-list" R A E', "archived-notes-detail" R D C B A E',
    // otherwise R D C B A E. "detail" selects A; "archived-detail" and "archived-notes-detail" the
    // list's archived (last) task.
    static CompletedHistory completedHistory(const QString& phase, const QDateTime& now, const QuickTaskCalendar& calendar);

    // The Live to Tasks hand-off list, all open and created now.
    static QList<QuickTask> handoffTasks(const QDateTime& now);
    // The keyboard-and-search list, all open and created now.
    static QList<QuickTask> keyboardSearchTasks(const QDateTime& now);
    // The transient reminder task (due two minutes ago), never stored.
    static QuickTask reminderTask(const QDateTime& now);
    // The one task the typing probe puts into an empty list.
    static QuickTask typingTask(const QDateTime& now);

    static constexpr const char* defaultComposerTitle = "Regression task";
    static constexpr const char* typingProbeTitle = "Typing probe";
    // How long after a detail phase the fixture opens the detail once more.
    static constexpr double completedHistoryDetailDelay = 0.65;

    // The step of the keyboard-and-search fixture after the list is shown.
    enum class KeyboardSearchStep {
        None, // "list" and every unknown phase
        SearchFocused,
        SearchQuery,
        SearchTyping,
        SpaceCompleteMid,
        SelectionDown,
        SearchDismissed,
    };
    static KeyboardSearchStep keyboardSearchStep(const QString& phase);
};

// What the composer's key probes report: whether a key pressed in the open composer reaches the
// composer's text (passes) or is taken by the task list.
struct RegressionComposerKeyProbe {
    struct Inputs {
        bool isTextEditing = false;
        bool isSearchFocused = false;
        bool hasActionableTask = false;
        QString completeShortcut;
        QString snoozeShortcut;
    };
    static bool deletePasses(const Inputs& inputs);
    // The letter S: taken when it is the complete or the snooze key and the list could act.
    static bool snoozeLetterPasses(const Inputs& inputs);
};
