#pragma once

#include "features/media/LiveLayoutBudget.h"
#include "features/tasks/QuickTask.h"
#include "features/tasks/QuickTaskSnoozeOption.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <list>

#include "platform/Scheduler.h"
#include <optional>

class Clock;
class QuickTaskStore;
class Scheduler;
class SettingsStore;

// The Live tasks card's state and decisions; UpcomingTasksSummaryView.qml draws its rows. The
// rows are the most pressing open tasks (the Live priority order, sorted once per change of the
// tasks, the settings or the shared "now"), cut to the rows the layout budget gives.
//
// It owns the card's transient state: the tasks whose completion is under way, the one open
// snooze strip, and, in the expanded layout, whether the list shows under the in-card detail.
// A completion is written by a step bound to the task store, so it still happens after the card
// or the island has gone; at that moment it reads the store's current copy and completes it only
// while it is still open. Steps that only touch the card's own state end with the card.
class UpcomingTasksCardModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int visibleRowCount READ visibleRowCount WRITE setVisibleRowCount NOTIFY cardChanged)
    Q_PROPERTY(bool isExpandedLayout READ isExpandedLayout WRITE setExpandedLayout NOTIFY cardChanged)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY cardChanged)
    Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY cardChanged)
    Q_PROPERTY(double effectiveHeight READ effectiveHeight NOTIFY cardChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY cardChanged)
    Q_PROPERTY(int hiddenTaskCount READ hiddenTaskCount NOTIFY cardChanged)
    Q_PROPERTY(bool showsProminentHandoff READ showsProminentHandoff NOTIFY cardChanged)
    Q_PROPERTY(QString headerActionText READ headerActionText NOTIFY cardChanged)
    Q_PROPERTY(QString handoffHelpText READ handoffHelpText NOTIFY cardChanged)
    Q_PROPERTY(QString handoffAccessibilityHint READ handoffAccessibilityHint NOTIFY cardChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY cardChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY cardChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY cardChanged)
    Q_PROPERTY(bool usesTightEmptyDensity READ usesTightEmptyDensity NOTIFY cardChanged)
    Q_PROPERTY(QStringList snoozeOptions READ snoozeOptions NOTIFY cardChanged)
    Q_PROPERTY(QString selectedTaskID READ selectedTaskIDText NOTIFY cardChanged)
    Q_PROPERTY(QString selectedTaskTitle READ selectedTaskTitle NOTIFY cardChanged)
    Q_PROPERTY(QString snoozingTaskID READ snoozingTaskIDText NOTIFY cardChanged)
    Q_PROPERTY(bool revealsLiveTaskList READ revealsLiveTaskList NOTIFY cardChanged)
    Q_PROPERTY(bool isLiveTaskDetailDismissing READ isLiveTaskDetailDismissing NOTIFY cardChanged)
    Q_PROPERTY(QString quickAddShortcutText READ quickAddShortcutText WRITE setQuickAddShortcutText NOTIFY cardChanged)

public:
    enum Role { TaskIDRole = Qt::UserRole + 1,
                TitleRole,
                NotesRole,
                DueTextRole,
                UrgencyRole,
                IsCompletingRole,
                IsSnoozeOpenRole };

    // Texts are cut to this many characters before layout.
    static constexpr int maximumTextLength = 2000;

    UpcomingTasksCardModel(QuickTaskStore& store, SettingsStore& settings, Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
    ~UpcomingTasksCardModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Inputs.
    int visibleRowCount() const { return m_visibleRowCount; }
    void setVisibleRowCount(int rows);
    bool isExpandedLayout() const { return m_expanded; }
    void setExpandedLayout(bool expanded);
    LiveTasksLayoutMode layoutMode() const { return m_expanded ? LiveTasksLayoutMode::Expanded : LiveTasksLayoutMode::Standard; }
    double height() const { return m_height; }
    void setHeight(double height);
    double availableHeight() const { return m_availableHeight; }
    void setAvailableHeight(double height);
    void setReduceMotion(bool reduceMotion) { m_reduceMotion = reduceMotion; }
    void setNow(const QDateTime& now);
    QString quickAddShortcutText() const { return m_quickAddShortcutText; }
    void setQuickAddShortcutText(const QString& text);

    // Derived.
    const QList<QuickTask>& prioritizedTasks() const { return m_prioritized; }
    const QList<QuickTask>& shownTasks() const { return m_shown; }
    // While held (the card is not on screen) a change only marks the card out of date, so a task
    // added while the island is closed re-evaluates nothing drawn; released, it evaluates once
    // if anything changed meanwhile.
    void setHeldWhileHidden(bool held);
    bool isHeldWhileHidden() const { return m_held; }
    int shownCount() const { return int(m_shown.size()); }
    int hiddenTaskCount() const { return int(m_prioritized.size()) - m_visibleRowCount; }
    bool showsProminentHandoff() const { return hiddenTaskCount() > 0; }
    double effectiveHeight() const;
    QString headerActionText() const { return m_headerActionText; }
    QString handoffHelpText() const { return m_handoffHelpText; }
    QString handoffAccessibilityHint() const { return m_handoffHint; }
    QString footerText() const { return m_footerText; }
    QString emptyTitle() const;
    QString emptySubtitle() const;
    bool usesTightEmptyDensity() const;
    QStringList snoozeOptions() const;
    std::optional<QuickTask> selectedTask() const;
    QString selectedTaskIDText() const;
    // The freshest copy's title.
    QString selectedTaskTitle() const;
    QString snoozingTaskIDText() const { return m_snoozingTaskID ? m_snoozingTaskID->toString(QUuid::WithoutBraces) : QString(); }
    bool revealsLiveTaskList() const { return m_revealsLiveTaskList; }
    bool isLiveTaskDetailDismissing() const { return m_isDetailDismissing; }
    const QSet<QUuid>& completingTaskIDs() const { return m_completing; }
    std::optional<QUuid> snoozingTaskID() const { return m_snoozingTaskID; }
    quint64 evaluationCount() const { return m_evaluations; }

    // Actions (task ids as the rows carry them).
    Q_INVOKABLE void openTaskDetail(const QString& taskID);
    Q_INVOKABLE void complete(const QString& taskID);
    Q_INVOKABLE void snooze(const QString& taskID, const QString& optionRawValue);
    Q_INVOKABLE void toggleSnooze(const QString& taskID);
    Q_INVOKABLE void closeLiveTaskDetail();
    // What the hand-off passes: the visible row count while tasks are hidden, else -1 (none).
    Q_INVOKABLE int handoffRowCount() const { return hiddenTaskCount() > 0 ? m_visibleRowCount : -1; }

signals:
    void cardChanged();

private:
    void evaluate();
    void onTasksChanged();
    void onSelectionChanged();
    void setSnoozingTaskID(const std::optional<QUuid>& id);
    std::optional<QuickTask> findTask(const QString& taskID) const;
    void emitRowsChanged();

    QPointer<QuickTaskStore> m_store;
    SettingsStore& m_settings;
    Clock& m_clock;
    Scheduler& m_scheduler;

    int m_visibleRowCount = 0;
    bool m_expanded = false;
    double m_height = 0;
    double m_availableHeight = 0;
    bool m_reduceMotion = false;
    QDateTime m_now;
    QString m_quickAddShortcutText;

    QList<QuickTask> m_upcoming;
    bool m_upcomingStale = true;
    QList<QuickTask> m_prioritized;
    QList<QuickTask> m_shown;
    bool m_held = false;
    bool m_evaluationPending = false;
    QString m_headerActionText;
    QString m_handoffHelpText;
    QString m_handoffHint;
    QString m_footerText;
    quint64 m_evaluations = 0;

    QSet<QUuid> m_completing;
    std::optional<QUuid> m_snoozingTaskID;
    bool m_revealsLiveTaskList = true;
    bool m_isDetailDismissing = false;
    bool m_hadSelection = false;
    // Counts detail openings; a close's delayed reveal acts only when none came since.
    quint64 m_detailGeneration = 0;
    std::list<ScheduledTask> m_cardJobs;
};
