#pragma once

#include "core/SettingsStore.h"
#include "features/tasks/QuickTask.h"
#include "features/tasks/QuickTaskDuePreset.h"
#include "features/tasks/QuickTaskStore.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;
class DueTimeFollower;
class Scheduler;

// The editing state of one task's detail and every decision the detail makes; TaskDetailView.qml
// only draws it. The host names the task by id; the editor follows the store's version of it
// (and keeps the last one it saw when the task leaves the store, so the detail stays usable).
//
// Title and notes reach the store 280 ms after the last change. That save belongs to the store,
// not to the editor: closing the detail does not cancel it, so text typed just before leaving is
// still saved. The save reads the due date the store holds when it runs, so it never undoes a
// snooze made while it waited. Choosing a snooze writes the edited texts with the new due date at
// once and drops the waiting save. A delete dims the card, waits 360 ms (120 ms under Reduce
// Motion), deletes the task it captured and closes the detail only while it still shows that task.
class TaskDetailEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs.
    Q_PROPERTY(QuickTaskStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(SettingsStore* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QString taskID READ taskIDText WRITE setTaskIDText NOTIFY taskChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Whether the detail can be seen: its due line follows the time only then.
    Q_PROPERTY(bool isOnScreen READ isOnScreen WRITE setOnScreen NOTIFY isOnScreenChanged)
    // Editing state.
    Q_PROPERTY(QString editTitle READ editTitle WRITE setEditTitle NOTIFY editTitleChanged)
    Q_PROPERTY(QString editNotes READ editNotes WRITE setEditNotes NOTIFY editNotesChanged)
    // The selected snooze pill's raw value; empty while none is selected.
    Q_PROPERTY(QString snoozePreset READ snoozePresetRawValue NOTIFY snoozePresetChanged)
    Q_PROPERTY(QDateTime snoozeCustomDueDate READ snoozeCustomDueDate WRITE setSnoozeCustomDueDate NOTIFY snoozeCustomDueDateChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY isDeletingChanged)
    Q_PROPERTY(bool isTitleFocused READ isTitleFocused WRITE setTitleFocused NOTIFY isTitleFocusedChanged)
    Q_PROPERTY(bool isNotesFocused READ isNotesFocused WRITE setNotesFocused NOTIFY isNotesFocusedChanged)
    Q_PROPERTY(bool hasPendingAutosave READ hasPendingAutosave NOTIFY pendingAutosaveChanged)
    // Derived from the task (as stored) and the preview (the task with the edited texts).
    Q_PROPERTY(QString dueLineText READ dueLineText NOTIFY previewChanged)
    Q_PROPERTY(QColor detailMetaColor READ detailMetaColor NOTIFY previewChanged)
    Q_PROPERTY(double detailContentSpacing READ detailContentSpacing NOTIFY previewChanged)
    // The notes' own values follow each notes keystroke; the others change only with the task.
    Q_PROPERTY(QString trimmedNotes READ trimmedNotes NOTIFY notesPreviewChanged)
    Q_PROPERTY(bool showsArchivedNotesSummary READ showsArchivedNotesSummary NOTIFY notesPreviewChanged)
    Q_PROPERTY(bool showsNotesSection READ showsNotesSection NOTIFY previewChanged)
    Q_PROPERTY(bool showsHistory READ showsHistory NOTIFY previewChanged)
    Q_PROPERTY(bool isPreviewArchived READ isPreviewArchived NOTIFY previewChanged)
    Q_PROPERTY(QString completedHistoryTimestamp READ completedHistoryTimestamp NOTIFY previewChanged)
    Q_PROPERTY(QString archivedHistoryTimestamp READ archivedHistoryTimestamp NOTIFY previewChanged)
    // Empty when the setting never archives: the line is left out.
    Q_PROPERTY(QString autoArchiveText READ autoArchiveText NOTIFY autoArchiveTextChanged)
    Q_PROPERTY(bool isTaskCompleted READ isTaskCompleted NOTIFY taskChanged)
    Q_PROPERTY(QString completionTitle READ completionTitle NOTIFY taskChanged)
    Q_PROPERTY(QString completionSymbol READ completionSymbol NOTIFY taskChanged)
    Q_PROPERTY(QString completionAccent READ completionAccent NOTIFY taskChanged)
    Q_PROPERTY(bool completionProminent READ completionProminent NOTIFY taskChanged)
    Q_PROPERTY(double completionHeight READ completionHeight NOTIFY taskChanged)
    // The snooze pills' raw values: the enabled options, then Custom.
    Q_PROPERTY(QStringList snoozePresets READ snoozePresets NOTIFY snoozePresetsChanged)

public:
    static constexpr int autosaveDelayMilliseconds = 280;
    static int deleteWaitMilliseconds(bool reduceMotion) { return reduceMotion ? 120 : 360; }

    explicit TaskDetailEditor(QObject* parent = nullptr);
    ~TaskDetailEditor() override;

    // The clock and scheduler of the jobs: by default the store's clock and the engine's (or the
    // GUI thread's) scheduler; tests hand in virtual time.
    void setTimeSources(Clock* clock, Scheduler* scheduler);

    QuickTaskStore* store() const { return m_store; }
    void setStore(QuickTaskStore* store);
    SettingsStore* settings() const { return m_settings; }
    void setSettings(SettingsStore* settings);
    QString taskIDText() const;
    void setTaskIDText(const QString& id);
    // Shows `task` (the host's copy; the store's version wins when it has one).
    void setTask(const QuickTask& task);
    const std::optional<QuickTask>& task() const { return m_task; }
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    bool isOnScreen() const { return m_isOnScreen; }
    void setOnScreen(bool onScreen);

    QString editTitle() const { return m_editTitle; }
    // The title rule: clamped to 48 characters (written back only when that changes it), then
    // the autosave is scheduled. Only a change runs it.
    void setEditTitle(const QString& title);
    QString editNotes() const { return m_editNotes; }
    void setEditNotes(const QString& notes);
    std::optional<QuickTaskDuePreset> snoozePreset() const { return m_snoozePreset; }
    QString snoozePresetRawValue() const;
    QDateTime snoozeCustomDueDate() const { return m_snoozeCustomDueDate; }
    // The custom snooze rule: a change while Custom is selected snoozes to it.
    void setSnoozeCustomDueDate(const QDateTime& date);
    bool isDeleting() const { return m_isDeleting; }
    bool isTitleFocused() const { return m_isTitleFocused; }
    void setTitleFocused(bool focused);
    bool isNotesFocused() const { return m_isNotesFocused; }
    void setNotesFocused(bool focused);
    bool hasPendingAutosave() const;

    QuickTask currentPreviewTask() const;
    QString trimmedNotes() const { return m_editNotes.trimmed(); }
    double detailContentSpacing() const { return currentPreviewTask().isArchived() ? 5 : 6; }
    // The preview differs from the task only in its texts: whether it is archived is the task's.
    bool showsArchivedNotesSummary() const { return isTaskArchived() && !trimmedNotes().isEmpty(); }
    bool showsNotesSection() const { return !isTaskArchived(); }
    bool showsHistory() const { return currentPreviewTask().isCompleted(); }
    bool isPreviewArchived() const { return currentPreviewTask().isArchived(); }
    QString dueLineText() const;
    QColor detailMetaColor() const;
    QString completedHistoryTimestamp() const;
    QString archivedHistoryTimestamp() const;
    QString autoArchiveText() const;
    bool isTaskCompleted() const { return m_task && m_task->isCompleted(); }
    bool isTaskArchived() const { return m_task && m_task->isArchived(); }
    QString completionTitle() const;
    QString completionSymbol() const;
    QString completionAccent() const;
    bool completionProminent() const;
    double completionHeight() const;
    QStringList snoozePresets() const;

    // ---- What the view's controls call ----
    // The field reports focus gained or lost.
    Q_INVOKABLE void titleFocusChanged(bool focused);
    Q_INVOKABLE void notesFocusChanged(bool focused);
    // Tab (forward) or Shift+Tab (backward) typed in a field.
    Q_INVOKABLE void titleCommand(bool forward);
    Q_INVOKABLE void notesCommand(bool forward);
    // A snooze pill was chosen: it becomes the selection, then the snooze is applied.
    Q_INVOKABLE void selectSnoozePreset(const QString& presetRawValue);
    Q_INVOKABLE void applySnoozePreset(const QString& presetRawValue);
    // Complete, reopen or restore, by the task's state.
    Q_INVOKABLE void performCompletionAction();
    Q_INVOKABLE void deleteWithFeedback();
    // Back was pressed: a blank-title edit keeps its notes (see below), then back() is raised.
    Q_INVOKABLE void goBack();

    // ---- The operations, as the view runs them ----
    void scheduleAutosave();
    void applySnoozePreset(QuickTaskDuePreset preset);

signals:
    void storeChanged();
    void settingsChanged();
    void taskChanged();
    void reduceMotionChanged();
    void isOnScreenChanged();
    void editTitleChanged();
    void editNotesChanged();
    void snoozePresetChanged();
    void snoozeCustomDueDateChanged();
    void isDeletingChanged();
    void isTitleFocusedChanged();
    void isNotesFocusedChanged();
    void pendingAutosaveChanged();
    void previewChanged();
    void notesPreviewChanged();
    void autoArchiveTextChanged();
    void snoozePresetsChanged();
    // The detail asks its host to close it.
    void back();

private:
    Clock& clock() const;
    Scheduler& scheduler() const;
    QDateTime now() const;
    QuickTaskCalendar calendar() const;
    void storeTasksChanged();
    void resetFor(const QuickTask& task);
    void setSnoozePreset(std::optional<QuickTaskDuePreset> preset);
    void setDeleting(bool deleting);
    // A detail leaving its task (closed, or switched to another task) with a blank edited title
    // and changed notes: the notes are stored under the stored title, once no save waits.
    void keepNotesOfBlankTitleOnLeave();
    // The due line reads the time: it is drawn again each time its relative text would change.
    void followDueTime();

    Clock* m_clock = nullptr;
    Scheduler* m_scheduler = nullptr;
    QPointer<QuickTaskStore> m_store;
    QPointer<SettingsStore> m_settings;
    std::optional<QuickTask> m_task;
    QUuid m_pendingTaskID;
    bool m_reduceMotion = false;
    bool m_isOnScreen = true;
    QString m_editTitle;
    QString m_editNotes;
    std::optional<QuickTaskDuePreset> m_snoozePreset;
    QDateTime m_snoozeCustomDueDate;
    bool m_isDeleting = false;
    bool m_isTitleFocused = false;
    bool m_isNotesFocused = false;
    QMetaObject::Connection m_tasksConnection;
    DueTimeFollower* m_dueTime;
};
