#pragma once

#include "LiveTaskHandoffPresentation.h"
#include "QuickTask.h"
#include "core/PendingRequest.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <optional>

class QuickTaskBrowserState;
class QuickTaskList;

// The jump from the Live card's task list to the Tasks tab: prepares the tab's selection and
// leaves what the tab does on landing (open one task's detail, or highlight a group of tasks)
// pending beside the landing token, until the tab takes it.
class QuickTaskLiveHandoff final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid liveHandoffLandingRequestID READ liveHandoffLandingRequestID NOTIFY liveHandoffLandingRequestIDChanged)

public:
    QuickTaskLiveHandoff(const QuickTaskList& list, QuickTaskBrowserState& browser, QObject* parent = nullptr);
    ~QuickTaskLiveHandoff() override;

    std::optional<QUuid> pendingLiveHandoffDetailTaskID() const { return m_pendingDetailTaskID.value(); }
    std::optional<QSet<QUuid>> pendingLiveHandoffHighlightTaskIDs() const { return m_pendingHighlightTaskIDs.value(); }
    QUuid liveHandoffLandingRequestID() const { return m_landing.token(); }

    // Selects the task the presentation names (looked up in the whole list, whatever the filter
    // and search show), leaves the landing pending and renews the landing token. The filter is
    // the caller's to switch first.
    void prepareLiveTasksHandoff(const LiveTaskHandoffPresentation& presentation);
    std::optional<QUuid> consumePendingLiveHandoffDetailTaskID();
    QSet<QUuid> consumePendingLiveHandoffHighlightTaskIDs();

signals:
    void pendingLiveHandoffDetailTaskIDChanged();
    void pendingLiveHandoffHighlightTaskIDsChanged();
    void liveHandoffLandingRequestIDChanged();

private:
    const QuickTaskList& m_list;
    QuickTaskBrowserState& m_browser;
    PendingValue<QUuid> m_pendingDetailTaskID;
    PendingValue<QSet<QUuid>> m_pendingHighlightTaskIDs;
    RequestToken m_landing;
};
