/*
 * Brings the task store into the state a scripted step needs by setting its browser state and its
 * list directly. Loading a list clears the selections before the swap, and preparing the Completed
 * filter selects a task only after search and filter are set.
 */
#include "RegressionTaskHooks.h"

#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/QuickTaskStoreBoundJobs.h"

void RegressionTaskHooks::loadTasks(QuickTaskStore& store, const QList<QuickTask>& tasks)
{
    QuickTaskBrowserState& browser = store.browser();
    browser.select(std::nullopt);
    browser.selectLiveTask(std::nullopt);
    browser.setShouldAnimateSelectionScroll(false);
    browser.setShouldScrollToSelection(false);
    // Runs before the list is swapped, so no pending step can act on the new tasks.
    QuickTaskStoreBoundJobs::of(store).cancelAll();
    store.list().replaceWithoutSaving(tasks);
}

void RegressionTaskHooks::assignTasks(QuickTaskStore& store, const QList<QuickTask>& tasks)
{
    store.list().assignWithoutSaving(tasks);
}

void RegressionTaskHooks::prepareCompletedFilter(QuickTaskStore& store, const std::optional<QuickTask>& selectionTask)
{
    QuickTaskBrowserState& browser = store.browser();
    browser.setSearchFocused(false);
    browser.setSearchQuery(QString());
    browser.setFilter(QuickTaskFilter::Completed);
    browser.setShouldPreserveSelection(true);
    browser.select(selectionTask);
    browser.setShouldAnimateSelectionScroll(false);
    // With no task this also withdraws a scroll request left by an earlier step.
    browser.setShouldScrollToSelection(selectionTask.has_value());
}

void RegressionTaskHooks::prepareDetailOpen(QuickTaskStore& store, const QuickTask& task)
{
    store.browser().requestOpenDetail(task);
}
