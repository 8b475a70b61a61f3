#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>

class Scheduler;

// One group of change observers of the Tasks tab: each watches one value (read through a
// function) and runs its action when the value differs from the one it saw last. The value seen
// when the tab appears never triggers an action.
class TasksPanelSyncObserverGroup : public QObject {
    Q_OBJECT
public:
    using ValueFunction = std::function<QVariant()>;
    using Action = std::function<void(const QVariant& oldValue, const QVariant& newValue)>;

    explicit TasksPanelSyncObserverGroup(QObject* parent = nullptr);
    ~TasksPanelSyncObserverGroup() override;

    void watch(ValueFunction value, Action action);
    // Takes every watched value as seen, without running an action.
    void captureInitialValues();
    // Runs, in attachment order, the action of every observer whose value changed.
    void runChangedObservers();

private:
    struct Observer {
        ValueFunction value;
        Action action;
        QVariant last;
    };
    QList<Observer> m_observers;
};

// Search field and list focus.
class TasksPanelSearchSyncModifier final : public TasksPanelSyncObserverGroup {
    Q_OBJECT
public:
    using TasksPanelSyncObserverGroup::TasksPanelSyncObserverGroup;
};

// The create composer.
class TasksPanelComposerSyncModifier final : public TasksPanelSyncObserverGroup {
    Q_OBJECT
public:
    using TasksPanelSyncObserverGroup::TasksPanelSyncObserverGroup;
};

// Detail, filter, delete confirmation, animated completion, Live hand-off and the presentation
// flags.
class TasksPanelNavigationSyncModifier final : public TasksPanelSyncObserverGroup {
    Q_OBJECT
public:
    using TasksPanelSyncObserverGroup::TasksPanelSyncObserverGroup;
};

// The Tasks tab's link from the store's requests and its own watched values to its actions.
// A change marks the observers dirty; one event-loop turn later every changed value runs its
// action once (several changes before that turn give one action), in the order search,
// composer, navigation and within each in attachment order. Guards are read when the action
// runs. Nothing runs once the owner (the tab) is gone: the posted turn is bound to this object.
class TasksPanelStoreSyncModifier final : public QObject {
    Q_OBJECT
public:
    TasksPanelStoreSyncModifier(Scheduler& scheduler, QObject* parent = nullptr);
    ~TasksPanelStoreSyncModifier() override;

    TasksPanelSearchSyncModifier& search() { return m_search; }
    TasksPanelComposerSyncModifier& composer() { return m_composer; }
    TasksPanelNavigationSyncModifier& navigation() { return m_navigation; }

    // The tab came on screen: every value seen now counts as seen; observation starts.
    void start();
    bool isStarted() const { return m_started; }
    // The tab was hidden: nothing runs until it starts again.
    void stop() { m_started = false; }
    // A watched value may have changed: run the observers on the next turn.
    void markDirty();
    // Runs the changed observers now (the posted turn; tests call it through the scheduler).
    void flush();

private:
    Scheduler& m_scheduler;
    TasksPanelSearchSyncModifier m_search;
    TasksPanelComposerSyncModifier m_composer;
    TasksPanelNavigationSyncModifier m_navigation;
    bool m_started = false;
    bool m_flushPosted = false;
};
