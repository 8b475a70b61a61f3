#pragma once

#include "features/tasks/QuickTask.h"
#include "features/tasks/TaskCreateComposerKeyboardAction.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Clock;
class NotchPanelController;
class QuickTaskStore;
class RegressionBridge;
class Scheduler;
class SettingsStore;

// The regression channel's task fixtures: the reminder pill, the create composer with a draft and
// its key probes, the Tasks tab, the completed and archived history, the Live to Tasks hand-off
// list and the Tasks keyboard and search states. Each scripted step drives the panel controller
// and the task store through their ordinary operations and ends by publishing the snapshot. The
// sample lists come from RegressionTaskFixtureData and stay in memory (the list goes into fixture
// mode at the first one). Exists only while the channel is on; the steps themselves do not check.
class RegressionTaskFixtures final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        NotchPanelController& controller;
        QuickTaskStore& store;
        SettingsStore& settings;
        Clock& clock;
        Scheduler& scheduler;
        // Shows a task as the reminder pill (the same presentation the reminders use).
        std::function<void(const QuickTask&)> presentReminder;
        // Writes the snapshot now.
        std::function<void()> publish;
    };

    explicit RegressionTaskFixtures(Dependencies dependencies, QObject* parent = nullptr);

    // Registers the task commands and the probe fields with the channel.
    void connect(RegressionBridge& bridge);

    void presentRegressionTaskReminder();
    void prepareRegressionTaskCreateComposer(const QString& draftTitle);
    void regressionApplyCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction action);
    void regressionSubmitTaskCreateComposer();
    void regressionTypeCreateComposerText(const QString& text);
    void regressionPressDeleteInCreateComposer();
    void regressionProbeCreateComposerTypingPassthrough();
    void openRegressionTasksTab();
    // Detail phases publish only from their second step, completedHistoryDetailDelay later; that
    // step is never cancelled by later commands and runs only while the controller and the store
    // are still there.
    void prepareRegressionCompletedHistory(const QString& phase);
    void prepareRegressionTaskHandoffList();
    void prepareRegressionTasksKeyboardSearch(const QString& phase);
    void regressionMoveTasksSelection(int delta);

    // The key probes' last results; nothing until a probe has run.
    std::optional<bool> createComposerPassesDeleteKey() const { return m_passesDeleteKey; }
    std::optional<bool> createComposerPassesSnoozeKey() const { return m_passesSnoozeKey; }

private:
    enum class PresentWhen { NotExpanded,
                             NotExpandedOrDismissing };
    void presentIfNeeded(PresentWhen when);
    void publish();

    Dependencies m_deps;
    std::optional<bool> m_passesDeleteKey;
    std::optional<bool> m_passesSnoozeKey;
};
