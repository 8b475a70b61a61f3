#pragma once

#include "features/tasks/QuickTask.h"

#include <QList>
#include <optional>

class QuickTaskStore;

// What the regression channel's task fixtures do to the task store, through the store's
// ordinary parts. Nothing here saves the task file: the sample lists stay in memory, and once
// one is loaded the list is in fixture mode and saves nothing more in this run.
struct RegressionTaskHooks {
    // Replaces the list with `tasks` (not saved), drops both selections, the scroll hints and the
    // store's pending steps (a completion still to be stored belongs to the list replaced), and
    // announces the change of the list.
    static void loadTasks(QuickTaskStore& store, const QList<QuickTask>& tasks);
    // The plain assignment: the list becomes `tasks` (not saved), announced only when it
    // differs; the selection stays as it is.
    static void assignTasks(QuickTaskStore& store, const QList<QuickTask>& tasks);
    // The Completed filter with no search, the selection on `selectionTask` (scrolled to, kept
    // through the next activation of the list), or none.
    static void prepareCompletedFilter(QuickTaskStore& store, const std::optional<QuickTask>& selectionTask);
    // Selects `task` and asks the Tasks tab to open its detail.
    static void prepareDetailOpen(QuickTaskStore& store, const QuickTask& task);
};
