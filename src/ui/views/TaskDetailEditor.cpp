/*
 * Holds the edited texts of one task apart from the task itself, and derives from both what a view
 * shows. Keystrokes change only the local texts; a delayed autosave, a snooze or leaving the task
 * carries them to the store. The store's change signal then refreshes m_task but leaves the texts
 * alone, so typing is not overwritten. The texts are reset only when a different task is shown.
 * Delayed jobs hold copies and guarded pointers, because the editor may be gone or show another
 * task when they run.
 */
#include "TaskDetailEditor.h"

#include "DueTimeFollower.h"
#include "IslandColor.h"
#include "IslandEngineServices.h"
#include "IslandSystemColor.h"
#include "QuickTaskUrgencyChromeStyle.h"
#include "features/tasks/QuickTaskCoding.h"
#include "features/tasks/QuickTaskDetailAutosaves.h"
#include "features/tasks/QuickTaskDueFormatter.h"
#include "features/tasks/QuickTaskSnoozeConfiguration.h"
#include "features/tasks/QuickTaskStoreBoundJobs.h"
#include "features/tasks/QuickTaskTextPolicy.h"
#include "features/tasks/TaskDetailCompletionButtonPolicy.h"
#include "features/tasks/TaskDetailHistoryFormatter.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include "utilities/PropertyAssign.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTaskDetail, "kalvor.tasks.detail")

namespace {
using Button = TaskDetailCompletionButtonPolicy;

bool isBlankTitle(const QString& title)
{
    return !QuickTaskTextPolicy::normalizedTitle(title).has_value();
}

// The store's update with the notes always as text (never absent), the way the detail saves.
void storeEdits(QuickTaskStore& store, const QuickTask& task, const QString& title, const QString& notes,
                const std::optional<QDateTime>& dueDate)
{
    store.list().update(task, title, std::optional<QString>(notes), dueDate);
}
} // namespace

TaskDetailEditor::TaskDetailEditor(QObject* parent)
    : QObject(parent)
    , m_dueTime(new DueTimeFollower([this]() -> Clock& { return clock(); }, [this]() -> Scheduler& { return scheduler(); }, this))
{
    // A tick changes no data; it only makes bindings such as the due line and its colour read the
    // time again.
    connect(m_dueTime, &DueTimeFollower::ticked, this, &TaskDetailEditor::previewChanged);
    // The notes' values also depend on the task (archived or not).
    connect(this, &TaskDetailEditor::previewChanged, this, &TaskDetailEditor::notesPreviewChanged);
    // Code that emits taskChanged therefore need not restart the due time follower itself.
    connect(this, &TaskDetailEditor::taskChanged, this, &TaskDetailEditor::followDueTime);
}

TaskDetailEditor::~TaskDetailEditor()
{
    // This comes first because the write below may make the store announce a change, which must
    // not reach an editor that is being destroyed.
    disconnect(m_tasksConnection);
    // A waiting save outlives the detail and runs as if the detail had gone; without one, a
    // blank-title edit still keeps its notes.
    if (m_store && m_task && !QuickTaskDetailAutosaves::of(*m_store).isPending(m_task->id))
        keepNotesOfBlankTitleOnLeave();
}

void TaskDetailEditor::setTimeSources(Clock* clock, Scheduler* scheduler)
{
    m_clock = clock;
    m_scheduler = scheduler;
    // The follower gets its clock and scheduler through the constructor's lambdas, so it drops the
    // old ones before it is started again. Passing null for either brings back the fallback in
    // clock() or scheduler().
    m_dueTime->forgetTimeSources();
    followDueTime();
}

void TaskDetailEditor::setOnScreen(bool onScreen)
{
    if (m_isOnScreen == onScreen)
        return;
    m_isOnScreen = onScreen;
    emit isOnScreenChanged();
    followDueTime();
}

// The due line is read again at each instant its text changes, only while the detail can be seen;
// coming back on screen reads it anew.
void TaskDetailEditor::followDueTime()
{
    const std::optional<QDateTime> due = m_task && !m_task->isCompleted() ? m_task->effectiveDueDate() : std::nullopt;
    // clock() needs a clock or a store, so a scheduler alone is not enough to start following.
    const bool hasTimeSources = m_clock || m_store;
    m_dueTime->follow(due && m_isOnScreen && hasTimeSources, due ? QList<QDateTime>{*due} : QList<QDateTime>{});
}

Clock& TaskDetailEditor::clock() const
{
    // Whatever reads now() depends on this condition. A clock that was handed in takes precedence
    // over the store's.
    Q_ASSERT(m_clock || m_store);
    return m_clock ? *m_clock : m_store->list().clock();
}

Scheduler& TaskDetailEditor::scheduler() const
{
    if (m_scheduler)
        return *m_scheduler;
    return IslandEngineServices::schedulerFor(this);
}

QDateTime TaskDetailEditor::now() const
{
    return clock().now();
}

QuickTaskCalendar TaskDetailEditor::calendar() const
{
    return m_store ? m_store->list().calendar() : QuickTaskCalendar::current();
}

// ---- Inputs ----

void TaskDetailEditor::setStore(QuickTaskStore* store)
{
    if (m_store == store)
        return;
    // On the first call the handle is still empty, which disconnect() accepts without effect.
    disconnect(m_tasksConnection);
    m_store = store;
    if (store)
        m_tasksConnection = connect(&store->list(), &QuickTaskList::tasksChanged, this, &TaskDetailEditor::storeTasksChanged);
    emit storeChanged();
    // An id set before the store is looked up now. If this store does not have it either,
    // setTaskIDText() keeps it pending for the next store.
    if (store && !m_pendingTaskID.isNull())
        setTaskIDText(QuickTaskCoding::encodeID(m_pendingTaskID));
    // Changes made in this store before the connection sent no signal here, so the shown task is
    // compared once by hand.
    if (store && m_task)
        storeTasksChanged();
}

void TaskDetailEditor::setSettings(SettingsStore* settings)
{
    if (m_settings == settings)
        return;
    // Without this, the previous settings object would go on triggering updates for values that
    // are now read from the new one.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings) {
        connect(settings, &SettingsStore::autoArchiveCompletedTasksAfterDaysChanged, this, &TaskDetailEditor::autoArchiveTextChanged);
        for (auto signal : {&SettingsStore::taskSnoozeTwentyMinutesEnabledChanged, &SettingsStore::taskSnoozeOneHourEnabledChanged,
                            &SettingsStore::taskSnoozeTwoHoursEnabledChanged, &SettingsStore::taskSnoozeTomorrowEnabledChanged})
            connect(settings, signal, this, &TaskDetailEditor::snoozePresetsChanged);
    }
    emit settingsChanged();
    // The new object's values may differ from the old one's without any of its own signals firing,
    // so both derived values are announced here.
    emit autoArchiveTextChanged();
    emit snoozePresetsChanged();
}

QString TaskDetailEditor::taskIDText() const
{
    return m_task ? QuickTaskCoding::encodeID(m_task->id) : QString();
}

void TaskDetailEditor::setTaskIDText(const QString& id)
{
    const auto decoded = QuickTaskCoding::decodeID(id);
    // Text that is not an id changes nothing: the shown task and any pending id stay as they are.
    if (!decoded)
        return;
    // QML may set the id before the store: it is applied once the store arrives.
    m_pendingTaskID = *decoded;
    if (!m_store)
        return;
    if (const auto stored = m_store->list().task(*decoded)) {
        // Left set, the id would be applied again at the next store change and could replace a
        // task chosen since.
        m_pendingTaskID = QUuid();
        setTask(*stored);
    }
}

void TaskDetailEditor::setTask(const QuickTask& given)
{
    QuickTask task = given;
    if (m_store)
        task = m_store->list().task(given.id).value_or(given);
    // With no previous task there are no edits to rescue, so the first task is simply taken over.
    if (!m_task) {
        m_task = task;
        resetFor(task);
        emit taskChanged();
        emit previewChanged();
        return;
    }
    // For the same task only the stored data is replaced. The edited texts, the chosen pill and a
    // running delete stay, so the host can pass the task again while the user types.
    if (m_task->id == task.id) {
        if (*m_task != task) {
            m_task = task;
            emit taskChanged();
            emit previewChanged();
        }
        return;
    }
    // Another task: the last edits of the previous one are saved first, never dropped.
    const QuickTask previous = *m_task;
    // This is read before anything changes, because it decides who stores the previous texts: the
    // waiting save, or the call below, which needs m_task and the edited texts still in place.
    const bool hadPendingSave = m_store && QuickTaskDetailAutosaves::of(*m_store).isPending(previous.id);
    if (!hadPendingSave)
        keepNotesOfBlankTitleOnLeave();
    // The switch comes before the flush on purpose. The save job compares its id with the editor's
    // task; finding another one, it treats the old task as left and keeps notes typed under a
    // blank title.
    m_task = task;
    if (hadPendingSave)
        QuickTaskDetailAutosaves::of(*m_store).flush(previous.id);
    resetFor(task);
    emit taskChanged();
    emit previewChanged();
    // hasPendingAutosave() asks about the shown task, so its answer can change with the switch
    // alone.
    emit pendingAutosaveChanged();
}

void TaskDetailEditor::setReduceMotion(bool reduceMotion)
{
    assignProperty(this, m_reduceMotion, reduceMotion, &TaskDetailEditor::reduceMotionChanged);
}

void TaskDetailEditor::storeTasksChanged()
{
    if (!m_store || !m_task)
        return;
    const auto stored = m_store->list().task(m_task->id);
    // The signal covers the whole list, so a change to another task ends here.
    if (!stored || *stored == *m_task)
        return;
    // Only the task is replaced. Copying its title and notes into the edited texts would wipe out
    // whatever was typed since the last save.
    m_task = *stored;
    emit taskChanged();
    emit previewChanged();
}

void TaskDetailEditor::resetFor(const QuickTask& task)
{
    // The reset writes the state directly: its texts equal the stored ones, so no rule needs to run.
    m_editTitle = task.title;
    m_editNotes = task.notes.value_or(QString());
    m_snoozePreset.reset();
    // A task without a due date starts the custom choice one hour from now.
    m_snoozeCustomDueDate = task.effectiveDueDate().value_or(now().addSecs(3600));
    // The flag belonged to the previous task. Clearing it does not stop that task's delete job,
    // which holds its own copy.
    m_isDeleting = false;
    // The signals follow once every field is set, so a handler never sees a mix of two tasks.
    // Callers must emit previewChanged afterwards, which also refreshes the values derived from
    // the notes.
    emit editTitleChanged();
    emit editNotesChanged();
    emit snoozePresetChanged();
    emit snoozeCustomDueDateChanged();
    emit isDeletingChanged();
}

// ---- Editing state ----

void TaskDetailEditor::setEditTitle(const QString& title)
{
    if (m_editTitle == title)
        return;
    // The raw text is stored and signalled before it is clamped. With a limit of 48, typing a 49th
    // character clamps back to the old text; comparing that first would find no change, send no
    // signal and leave the extra character in the field.
    m_editTitle = title;
    emit editTitleChanged();
    // No previewed value (the due line, its colour, the history texts) reads the title, so a
    // keystroke in the title re-formats none of them.
    const QString clamped = QuickTaskTextPolicy::clampedTitleInput(title);
    // The nested call stores the clamped text and schedules the save, so this one returns without
    // scheduling a second. It ends there because clamping leaves an already clamped text
    // unchanged.
    if (clamped != title) {
        setEditTitle(clamped);
        return;
    }
    scheduleAutosave();
}

void TaskDetailEditor::setEditNotes(const QString& notes)
{
    if (m_editNotes == notes)
        return;
    m_editNotes = notes;
    emit editNotesChanged();
    // Only the notes' own values: the due line, its colour and the history texts read neither
    // text, so a keystroke in the notes re-formats none of them.
    emit notesPreviewChanged();
    const QString clamped = QuickTaskTextPolicy::clampedNotesInput(notes);
    // As with the title, the nested call signals the shortened text and is the one that schedules
    // the save.
    if (clamped != notes) {
        setEditNotes(clamped);
        return;
    }
    scheduleAutosave();
}

QString TaskDetailEditor::snoozePresetRawValue() const
{
    return m_snoozePreset ? QuickTaskDuePresets::rawValue(*m_snoozePreset) : QString();
}

void TaskDetailEditor::setSnoozePreset(std::optional<QuickTaskDuePreset> preset)
{
    assignProperty(this, m_snoozePreset, preset, &TaskDetailEditor::snoozePresetChanged);
}

void TaskDetailEditor::setSnoozeCustomDueDate(const QDateTime& date)
{
    // Setting the same instant again does not write the snooze a second time.
    if (!date.isValid() || m_snoozeCustomDueDate == date)
        return;
    m_snoozeCustomDueDate = date;
    emit snoozeCustomDueDateChanged();
    // With no pill selected the optional is empty and equals no preset, so the date is only
    // remembered.
    if (m_snoozePreset == QuickTaskDuePreset::Custom)
        applySnoozePreset(QuickTaskDuePreset::Custom);
}

void TaskDetailEditor::setDeleting(bool deleting)
{
    assignProperty(this, m_isDeleting, deleting, &TaskDetailEditor::isDeletingChanged);
}

void TaskDetailEditor::setTitleFocused(bool focused)
{
    assignProperty(this, m_isTitleFocused, focused, &TaskDetailEditor::isTitleFocusedChanged);
}

void TaskDetailEditor::setNotesFocused(bool focused)
{
    assignProperty(this, m_isNotesFocused, focused, &TaskDetailEditor::isNotesFocusedChanged);
}

bool TaskDetailEditor::hasPendingAutosave() const
{
    return m_store && m_task && QuickTaskDetailAutosaves::of(*m_store).isPending(m_task->id);
}

// ---- Derived values ----

QuickTask TaskDetailEditor::currentPreviewTask() const
{
    QuickTask preview = m_task.value_or(QuickTask{});
    preview.title = m_editTitle;
    // Notes made only of whitespace count as absent; otherwise the text is kept as typed, with its
    // outer spaces.
    preview.notes = trimmedNotes().isEmpty() ? std::nullopt : std::optional<QString>(m_editNotes);
    return preview;
}

QString TaskDetailEditor::dueLineText() const
{
    if (!m_task)
        return QString();
    return QuickTaskDueFormatter::detailText(currentPreviewTask(), now(), calendar());
}

QColor TaskDetailEditor::detailMetaColor() const
{
    const QuickTask preview = currentPreviewTask();
    // Archived is tested before completed, so a task that is both gets the secondary colour rather
    // than green.
    if (preview.isArchived())
        return IslandColor::textSecondary();
    if (preview.isCompleted())
        return IslandSystemColor::withOpacity(IslandSystemColor::green(), 0.9);
    if (!m_task)
        return IslandColor::textSecondary();
    return QuickTaskUrgencyChromeStyle::dueTextColor(preview.urgency(now(), calendar(), QuickTask::dueSoonThresholdSeconds));
}

QString TaskDetailEditor::completedHistoryTimestamp() const
{
    const QuickTask preview = currentPreviewTask();
    return preview.completedAt ? TaskDetailHistoryFormatter::completedHistoryTimestamp(*preview.completedAt, calendar()) : QString();
}

QString TaskDetailEditor::archivedHistoryTimestamp() const
{
    const QuickTask preview = currentPreviewTask();
    return preview.archivedAt ? TaskDetailHistoryFormatter::archivedHistoryTimestamp(*preview.archivedAt, calendar()) : QString();
}

QString TaskDetailEditor::autoArchiveText() const
{
    // Until settings are set, 30 days is assumed. When the formatter returns no text, the result
    // is an empty string.
    const double days = m_settings ? m_settings->autoArchiveCompletedTasksAfterDays() : 30.0;
    return TaskDetailHistoryFormatter::autoArchiveText(days).value_or(QString());
}

QString TaskDetailEditor::completionTitle() const
{
    // This getter and the four after it ask the same policy about the stored task, not the
    // preview, so typing does not affect the button. A default task stands in until one is set.
    return Button::button(m_task.value_or(QuickTask{})).title;
}

QString TaskDetailEditor::completionSymbol() const
{
    return Button::button(m_task.value_or(QuickTask{})).symbol;
}

QString TaskDetailEditor::completionAccent() const
{
    return Button::button(m_task.value_or(QuickTask{})).accent;
}

bool TaskDetailEditor::completionProminent() const
{
    return Button::button(m_task.value_or(QuickTask{})).prominent;
}

double TaskDetailEditor::completionHeight() const
{
    return Button::button(m_task.value_or(QuickTask{})).height;
}

QStringList TaskDetailEditor::snoozePresets() const
{
    const QuickTaskSnoozeConfiguration::Settings read =
        m_settings ? QuickTaskSnoozeConfiguration::read(*m_settings) : QuickTaskSnoozeConfiguration::Settings{};
    QStringList raw;
    for (QuickTaskDuePreset preset : QuickTaskSnoozeConfiguration::detailSnoozePresets(read))
        raw.append(QuickTaskDuePresets::rawValue(preset));
    return raw;
}

// ---- Focus ----

void TaskDetailEditor::titleFocusChanged(bool focused)
{
    // Losing focus clears only the field's own flag, while gaining it also clears the other's. The
    // result is thus the same whichever field reports first.
    setTitleFocused(focused);
    if (focused)
        setNotesFocused(false);
}

void TaskDetailEditor::notesFocusChanged(bool focused)
{
    setNotesFocused(focused);
    if (focused)
        setTitleFocused(false);
}

void TaskDetailEditor::titleCommand(bool forward)
{
    // The title is the first field, so going backward from it changes nothing here; notesCommand()
    // mirrors this for going forward.
    if (!forward)
        return;
    setTitleFocused(false);
    setNotesFocused(true);
}

void TaskDetailEditor::notesCommand(bool forward)
{
    if (forward)
        return;
    setNotesFocused(false);
    setTitleFocused(true);
}

// ---- Operations ----

void TaskDetailEditor::scheduleAutosave()
{
    if (!m_store || !m_task)
        return;
    // The job gets copies because the editor's own fields may belong to another task by the time
    // it runs.
    const QUuid id = m_task->id;
    const QString title = m_editTitle;
    const QString notes = m_editNotes;
    QPointer<QuickTaskStore> store = m_store;
    QPointer<TaskDetailEditor> editor = this;
    // Dividing by 1000.0 turns 280 into 0.28 seconds; an integer division would give 0 and remove
    // the delay.
    QuickTaskDetailAutosaves::of(*m_store).schedule(scheduler(), id, autosaveDelayMilliseconds / 1000.0, [store, editor, id, title, notes] {
        if (!store)
            return;
        const auto stored = store->list().task(id);
        if (!stored) {
            qCInfo(lcTaskDetail) << "autosave skipped: task" << QuickTaskCoding::encodeID(id) << "is no longer stored";
        } else {
            // An editor that is gone and one that has moved on to another task both count as
            // having left this one.
            const bool detailShowsTask = editor && editor->m_task && editor->m_task->id == id;
            // While the detail stays open a blank title stores nothing; once it has gone, its
            // notes are kept under the stored title rather than lost.
            const QString savedTitle = (isBlankTitle(title) && !detailShowsTask) ? stored->title : title;
            // The due date as stored now: a snooze made while this save waited stays.
            storeEdits(*store, *stored, savedTitle, notes, stored->dueDate);
        }
        // This is raised whether the texts were written or the task was no longer stored, since
        // the wait is over either way.
        if (editor)
            emit editor->pendingAutosaveChanged();
    });
    emit pendingAutosaveChanged();
}

void TaskDetailEditor::keepNotesOfBlankTitleOnLeave()
{
    // A title that is not blank goes to the store through the autosave together with its notes;
    // only a blank one can leave notes behind.
    if (!m_store || !m_task || !isBlankTitle(m_editTitle))
        return;
    const auto stored = m_store->list().task(m_task->id);
    // The edited notes are normalized before the comparison, so a difference that normalizing
    // removes causes no write.
    if (!stored || QuickTaskTextPolicy::normalizedNotes(m_editNotes) == stored->notes)
        return;
    storeEdits(*m_store, *stored, stored->title, m_editNotes, stored->dueDate);
}

void TaskDetailEditor::selectSnoozePreset(const QString& presetRawValue)
{
    const auto preset = QuickTaskDuePresets::fromRawValue(presetRawValue);
    if (!preset || m_isDeleting)
        return;
    // The pill is selected first because applySnoozePreset() clears the selection when the title
    // is blank. In the other order the pill would stay lit without a snooze.
    setSnoozePreset(*preset);
    applySnoozePreset(*preset);
}

void TaskDetailEditor::applySnoozePreset(const QString& presetRawValue)
{
    // Unlike selectSnoozePreset(), this does not select the pill. An unknown raw value is ignored.
    if (const auto preset = QuickTaskDuePresets::fromRawValue(presetRawValue))
        applySnoozePreset(*preset);
}

void TaskDetailEditor::applySnoozePreset(QuickTaskDuePreset preset)
{
    if (m_isDeleting || !m_store || !m_task)
        return;
    if (isBlankTitle(m_editTitle)) {
        // The store refuses an update with a blank title: no pill may claim a snooze.
        setSnoozePreset(std::nullopt);
        return;
    }
    // This write carries the edited texts itself; a waiting save would only repeat them.
    QuickTaskDetailAutosaves::of(*m_store).cancel(m_task->id);
    emit pendingAutosaveChanged();
    const QDateTime at = now();
    const auto due = QuickTaskDuePresets::date(preset, at, calendar(), m_snoozeCustomDueDate);
    // The write starts from the version stored now; the last one seen serves only when the store
    // no longer has the task.
    const QuickTask target = m_store->list().task(m_task->id).value_or(*m_task);
    storeEdits(*m_store, target, m_editTitle, m_editNotes, due);
}

void TaskDetailEditor::performCompletionAction()
{
    if (m_isDeleting || !m_store || !m_task)
        return;
    const QuickTask target = m_store->list().task(m_task->id).value_or(*m_task);
    // The action follows the task the button was drawn from, while the call acts on the stored
    // version. A waiting autosave is left alone, as it reads the task afresh when it runs.
    switch (Button::button(*m_task).action) {
    case Button::Action::RestoreArchived:
        m_store->list().restoreArchived(target);
        break;
    // Both actions use the same toggle, which receives the stored task and the current time.
    case Button::Action::Reopen:
    case Button::Action::Complete:
        m_store->list().toggleCompleted(target, now());
        break;
    }
}

void TaskDetailEditor::deleteWithFeedback()
{
    if (m_isDeleting || !m_task)
        return;
    // Set before the wait begins, the flag blocks a second delete, a snooze and the completion
    // action until the card closes or shows another task.
    setDeleting(true);
    if (!m_store)
        return;
    // The copy fixes which task is removed, even if the host shows another one during the wait.
    const QuickTask captured = *m_task;
    QPointer<QuickTaskStore> store = m_store;
    QPointer<TaskDetailEditor> editor = this;
    // Not held by the detail: the task leaves the store even when the detail has gone.
    QuickTaskStoreBoundJobs::of(*m_store).after(scheduler(), deleteWaitMilliseconds(m_reduceMotion) / 1000.0, [store, editor, captured] {
        if (store)
            store->list().remove(captured);
        // Only the detail still showing that task is closed.
        if (editor && editor->m_task && editor->m_task->id == captured.id)
            emit editor->back();
    });
}

void TaskDetailEditor::goBack()
{
    // Nothing is saved here. A waiting autosave still runs after the editor closes, and the
    // destructor or setTask() rescues notes under a blank title once the host acts on the signal.
    emit back();
}
