/*
 * Copies the task store's composer, browser and list state into the regression snapshot at the
 * moment of publishing. It only reads, and it holds the store through a QPointer, so a store
 * already destroyed adds nothing.
 */
#include "RegressionTaskSnapshotProvider.h"

#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/TaskCreateComposerFocus.h"

RegressionTaskSnapshotProvider::RegressionTaskSnapshotProvider(QuickTaskStore& store)
    : m_store(&store)
{
}

void RegressionTaskSnapshotProvider::fill(RegressionSnapshot& snapshot, const RegressionPublishContext&) const
{
    if (!m_store)
        return;
    const QuickTaskList& list = m_store->list();
    const QuickTaskBrowserState& browser = m_store->browser();
    const QuickTaskComposerState& composer = m_store->composer();

    snapshot.isTaskCreateOpen = composer.isTaskCreateOpen();
    snapshot.isTaskDetailOpen = browser.isTaskDetailOpen();
    // While the composer is closed, its focus and draft title stay as they were in the snapshot,
    // so a leftover draft is not reported.
    if (composer.isTaskCreateOpen()) {
        snapshot.createComposerFocus = TaskCreateComposerFocuses::rawValue(composer.createComposerFocus());
        snapshot.createComposerDraftTitle = composer.createComposerDraftTitle();
    }
    snapshot.createComposerConfirmationTitle = composer.createComposerConfirmationTitle();
    snapshot.tasksCount = list.taskCount();
    if (const std::optional<QUuid> selected = browser.selectedTaskID()) {
        // The selected id may name a task the list does not hold; the title is then left as it
        // was.
        if (const std::optional<QuickTask> task = list.task(*selected))
            snapshot.selectedTaskTitle = task->title;
    }
    snapshot.tasksSearchQuery = browser.searchQuery();
    snapshot.isTasksSearchFocused = browser.isSearchFocused();
    snapshot.isPanelDismissing = browser.isPanelDismissing();
}
