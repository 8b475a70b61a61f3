#pragma once

#include "IslandMotionProfile.h"
#include "NotchPresentationMetrics.h"
#include "PanelState.h"
#include "PanelWait.h"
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
// confirmation of a task created by quick add (which closes by itself after 2.35 s) and the
// reminder of a due task.
//
// Growth: a pill on a screen with a hardware notch, and every reminder pill, morphs out of the
// notch by its morph progress (0 to 1); the confirmation on a screen without a notch (every
// screen on Linux unless one is injected) steps through its motion phases instead. Dismissal
// mirrors it: the morphing pill contracts by its progress (in 24 published steps while the
// regression channel is on, so snapshots see it shrink), the other one contracts and fades. The
// pill window comes to the front without taking the keyboard focus.
//
// Every step carries the generation of the pill it was started for and does nothing once a newer
// presentation, dismissal or pill has taken another. The growth and contraction steps stop when
// cancelled; the confirmation's display timer runs its step when cancelled (a second quick add
// while the pill shows starts its dismissal at once).
class CompactTaskPills final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SettingsStore& settings;
        Scheduler& scheduler;
        // The regression channel is on: the morphing contraction is stepped and published.
        bool regressionEnabled = false;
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
    // Ends the confirmation's wait to close by itself (a newer presentation, dismissal or quick
    // add): its step runs now and acts only while that same pill still shows.
    void cancelSuccessDismissal() { m_quickTaskSuccessDismissalTask.cancel(); }
    bool isSuccessDismissalPending() const { return m_quickTaskSuccessDismissalTask.isPending(); }

    // A reminder may appear over the collapsed island or its approach teaser only.
    static bool allowsReminder(PanelState state);

    static constexpr double quickTaskSuccessDuration = 2.35;
    // Growth.
    static constexpr double morphGrowthDelay = 0.032;
    static double morphGrowthSettleWait(bool reduceMotion) { return reduceMotion ? 0.36 : 0.64; }
    static constexpr double phaseGrowthRevealCap = 0.055;
    static constexpr double phaseGrowthSettleWait = 0.18;
    // Dismissal.
    static double morphContractionTime(const IslandMotionProfile& profile)
    {
        return profile.reduceMotion ? profile.dismissDuration : 0.46;
    }
    static constexpr int steppedContractionSteps = 24;
    // One step of the contraction the regression channel follows, in seconds.
    static double steppedContractionStepTime(const IslandMotionProfile& profile);
    static constexpr double steppedContractionFinalWait = 0.08;
    static constexpr double fadeDelay = 0.095;
    static constexpr double fadeFinishWait = 0.12;

signals:
    // A pill went away at the end of its dismissal: the panel cleans up after it; after a
    // reminder pill the reminder coordinator looks again at what is due.
    void pillDismissed(bool wasReminder);

private:
    // Shows the pill's window for `pillState` and starts its growth.
    void showCompactPill(PanelState pillState, const NotchPresentationMetrics& metrics, qint64 generation);
    void runMorphGrowth(PanelState pillState, qint64 generation, const IslandMotionProfile& profile);
    void runPhaseGrowth(PanelState pillState, qint64 generation, const IslandMotionProfile& profile);
    void runSteppedContraction(PanelState pillState, qint64 generation, const IslandMotionProfile& profile, int step);
    void finishCompactPillDismissal(PanelState pillState, qint64 generation);

    Dependencies m_deps;
    PanelHost& m_host;
    PanelPlacement& m_placement;
    PanelCommandSession& m_commandSession;
    const NotchPanelNeighbours& m_neighbours;
    PanelWait m_quickTaskSuccessDismissalTask;
};
