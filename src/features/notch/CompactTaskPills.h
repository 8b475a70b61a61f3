#pragma once

#include "IslandMotionProfile.h"
#include "NotchPresentationMetrics.h"
#include "PanelState.h"
#include "QuickTaskReminderPresentation.h"
#include "QuickTaskSuccessPresentation.h"
#include "platform/Scheduler.h"

#include <QObject>

class PanelCommandSession;
class PanelHost;
class PanelPlacement;
class SettingsStore;
struct NotchPanelNeighbours;

// The two compact task pills that grow out of the notch instead of the open island: the
// confirmation of a task created by quick add (which closes by itself) and the reminder of a due
// task. Each grows, settles and rests; dismissal contracts and fades it before the window goes.
class CompactTaskPills final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SettingsStore& settings;
        Scheduler& scheduler;
    };

    CompactTaskPills(Dependencies dependencies, PanelHost& host, PanelPlacement& placement,
                     PanelCommandSession& commandSession, const NotchPanelNeighbours& neighbours,
                     QObject* parent = nullptr);

    void showQuickTaskSuccess(const QuickTaskSuccessPresentation& presentation);
    void presentTaskReminder(const QuickTaskReminderPresentation& reminder);
    // Contracts and fades the pill showing in `pillState`; `suppressReminder` puts a shown
    // reminder off first.
    void dismissCompactTaskPill(PanelState pillState, bool suppressReminder, qint64 generation,
                                const IslandMotionProfile& profile);
    // Drops a shown pill at once (before a system permission prompt); the reminder is left as is.
    void dismissPresentedTaskReminderForPermissionsFlow();
    // Ends the confirmation's wait to close by itself (a newer presentation or dismissal).
    void cancelSuccessDismissal() { m_quickTaskSuccessDismissalTask.cancel(); }

    // A reminder may appear over the collapsed island or its approach teaser only.
    static bool allowsReminder(PanelState state);

    static constexpr double quickTaskSuccessDuration = 2.35;

signals:
    // A pill went away at the end of its dismissal: the panel cleans up after it and the reminder
    // coordinator looks again at what is due.
    void pillDismissed();

private:
    void showCompactPill(PanelState pillState, const NotchPresentationMetrics& metrics, qint64 generation);
    void finishCompactPillDismissal(PanelState pillState, qint64 generation);

    Dependencies m_deps;
    PanelHost& m_host;
    PanelPlacement& m_placement;
    PanelCommandSession& m_commandSession;
    const NotchPanelNeighbours& m_neighbours;
    ScheduledTask m_quickTaskSuccessDismissalTask;
};
