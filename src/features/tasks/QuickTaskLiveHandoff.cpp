/*
 * Turns a handoff presentation into a browser selection plus one pending action, detail or
 * highlight, which the consume methods later hand over through take().
 */
#include "QuickTaskLiveHandoff.h"

#include "QuickTaskBrowserState.h"
#include "QuickTaskList.h"

QuickTaskLiveHandoff::QuickTaskLiveHandoff(const QuickTaskList& list, QuickTaskBrowserState& browser, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_browser(browser)
    , m_pendingDetailTaskID(notifierFor(this, &QuickTaskLiveHandoff::pendingLiveHandoffDetailTaskIDChanged))
    , m_pendingHighlightTaskIDs(notifierFor(this, &QuickTaskLiveHandoff::pendingLiveHandoffHighlightTaskIDsChanged))
    , m_landing(notifierFor(this, &QuickTaskLiveHandoff::liveHandoffLandingRequestIDChanged))
{
}

QuickTaskLiveHandoff::~QuickTaskLiveHandoff() = default;

void QuickTaskLiveHandoff::prepareLiveTasksHandoff(const LiveTaskHandoffPresentation& presentation)
{
    switch (presentation.kind) {
    case LiveTaskHandoffPresentation::Kind::OpenDetail: {
        // value(0) yields a null id for an empty list, where first() would be out of range.
        const QUuid id = presentation.taskIDs.value(0);
        m_browser.prepareSelectionForTasksHandoff(m_list.task(id));
        m_pendingDetailTaskID.set(id);
        // Clearing the other kind keeps a highlight left over from an earlier handoff from being
        // applied together with this detail; the branch below does the reverse.
        m_pendingHighlightTaskIDs.set(std::nullopt);
        break;
    }
    case LiveTaskHandoffPresentation::Kind::HighlightList: {
        const std::optional<QuickTask> first = presentation.taskIDs.isEmpty() ? std::nullopt : m_list.task(presentation.taskIDs.first());
        m_browser.prepareSelectionForTasksHandoff(first);
        m_pendingDetailTaskID.set(std::nullopt);
        m_pendingHighlightTaskIDs.set(QSet<QUuid>(presentation.taskIDs.begin(), presentation.taskIDs.end()));
        break;
    }
    }
    // Renewed last, so code reacting to the new token finds the selection and both pending values
    // already set.
    m_landing.renew();
}

std::optional<QUuid> QuickTaskLiveHandoff::consumePendingLiveHandoffDetailTaskID()
{
    return m_pendingDetailTaskID.take();
}

QSet<QUuid> QuickTaskLiveHandoff::consumePendingLiveHandoffHighlightTaskIDs()
{
    // With nothing pending the caller gets an empty set.
    return m_pendingHighlightTaskIDs.take().value_or(QSet<QUuid>());
}
