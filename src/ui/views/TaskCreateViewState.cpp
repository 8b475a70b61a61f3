/*
 * Runs the task composer as a small state machine over focus, draft and title placeholder. Events
 * from the fields and keyboard actions from the store end in applyComposerFieldFocus(), which sets
 * the two field flags and then syncs the composer's focus. The store's focus is not written here:
 * a mismatch is signalled to the host, and later decisions read the stored value back. appear()
 * has to run before actions and focus requests from the store are acted on, and disappear() stops
 * them again. While confirming, store actions, title focus requests and preset clicks are ignored.
 */
#include "TaskCreateViewState.h"

#include "IslandEngineServices.h"
#include "features/tasks/QuickTaskDuePresetPillPolicy.h"
#include "features/tasks/QuickTaskTextPolicy.h"
#include "features/tasks/TaskCreateComposerFocusPolicy.h"
#include "features/tasks/TaskCreateInputPlaceholderPolicy.h"
#include "utilities/PropertyAssign.h"

using Focus = TaskCreateComposerFocus;
using Action = TaskCreateComposerKeyboardAction;

TaskCreateViewState::TaskCreateViewState(QObject* parent)
    : QObject(parent)
{ }

TaskCreateViewState::~TaskCreateViewState()
{
    // Cuts the composer's signals before the members are destroyed, so none can arrive on a
    // half-destroyed object.
    for (const QMetaObject::Connection& connection : m_storeConnections)
        disconnect(connection);
}

Scheduler& TaskCreateViewState::scheduler() const
{
    // A scheduler that was set takes precedence. It is held as a plain pointer and not owned, so
    // it has to outlive its use here.
    if (m_scheduler)
        return *m_scheduler;
    return IslandEngineServices::schedulerFor(this);
}

// ---- Inputs ----

void TaskCreateViewState::setStore(QuickTaskStore* store)
{
    if (m_store == store)
        return;
    // The sender is the store's composer, not the store. The saved handles undo exactly these
    // connections without touching the old store, which may already be gone.
    for (const QMetaObject::Connection& connection : m_storeConnections)
        disconnect(connection);
    m_storeConnections.clear();
    m_store = store;
    if (store) {
        QuickTaskComposerState& composer = store->composer();
        m_storeConnections.push_back(connect(&composer, &QuickTaskComposerState::createComposerKeyboardActionRequested, this,
                                             &TaskCreateViewState::keyboardActionRequested));
        m_storeConnections.push_back(connect(&composer, &QuickTaskComposerState::createComposerTitleFocusRequested, this,
                                             &TaskCreateViewState::titleFocusRequested));
    }
    emit storeChanged();
}

void TaskCreateViewState::setReduceMotion(bool reduceMotion)
{
    assignProperty(this, m_reduceMotion, reduceMotion, &TaskCreateViewState::reduceMotionChanged);
}

void TaskCreateViewState::setConfirming(bool confirming)
{
    assignProperty(this, m_isConfirming, confirming, &TaskCreateViewState::isConfirmingChanged);
}

void TaskCreateViewState::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
    // The first text ends the hold early. That call already updates the placeholder, so the update
    // below then finds nothing to change.
    if (m_holdsInitialTitlePlaceholder && !title.isEmpty())
        finishInitialTitlePlaceholderHold();
    updateTitlePlaceholderVisibility(true);
    emit draftChanged();
    // The long text is stored and announced first, then the clamped one goes through the same
    // path. At the 48-character limit, typing a 49th would otherwise compare equal to the stored
    // title and return without a signal, leaving the field showing 49. The nested call ends
    // because a clamped text is not clamped further.
    const QString clamped = QuickTaskTextPolicy::clampedTitleInput(title);
    if (clamped != title)
        setTitle(clamped);
}

void TaskCreateViewState::setNotes(const QString& notes)
{
    if (m_notes == notes)
        return;
    m_notes = notes;
    emit notesChanged();
    emit draftChanged();
    const QString clamped = QuickTaskTextPolicy::clampedNotesInput(notes);
    if (clamped != notes)
        setNotes(clamped);
}

void TaskCreateViewState::setDuePreset(QuickTaskDuePreset preset)
{
    if (m_duePreset == preset)
        return;
    m_duePreset = preset;
    emit duePresetChanged();
    // Reached only on a real change, which is why appear() and cycleDuePreset() also write the
    // preset themselves.
    if (m_store)
        m_store->composer().setCreateComposerDuePreset(preset);
}

QString TaskCreateViewState::duePresetRawValue() const
{
    return QuickTaskDuePresets::rawValue(m_duePreset);
}

void TaskCreateViewState::setDuePresetRawValue(const QString& raw)
{
    // An unknown name leaves the preset as it was.
    if (const auto preset = QuickTaskDuePresets::fromRawValue(raw))
        setDuePreset(*preset);
}

void TaskCreateViewState::setCustomDueDate(const QDateTime& date)
{
    // An invalid date is dropped, so the last valid one stays.
    if (!date.isValid() || m_customDueDate == date)
        return;
    m_customDueDate = date;
    emit customDueDateChanged();
}

QString TaskCreateViewState::activeComposerFocusRawValue() const
{
    return TaskCreateComposerFocuses::rawValue(m_activeComposerFocus);
}

// ---- Entry points ----

void TaskCreateViewState::appear()
{
    // Set even while confirming, so that requests arriving after the confirmation ends are not
    // taken for off-screen ones.
    m_isOnScreen = true;
    if (m_isConfirming)
        return;
    // The hold starts before the title takes focus. A focused, empty title hides its placeholder
    // unless the hold is on, so the reverse order could hide it at once.
    setPlaceholderOpacity(1, 0);
    beginInitialTitlePlaceholderHold();
    const bool needsHandoff = m_store && m_store->composer().createComposerNeedsPanelFocusHandoff();
    if (TaskCreateComposerFocusPolicy::establishesTitleFocusOnComposerAppear(needsHandoff, m_reduceMotion))
        focusTitleField();
    if (!m_store)
        return;
    // The store may have been set after the preset was chosen, so the current value is pushed here
    // regardless of any change.
    m_store->composer().setCreateComposerDuePreset(m_duePreset);
    // Picks up an action requested while the composer was off screen. It is consumed on the way,
    // so it does not run again on the next appearance.
    if (const auto pending = m_store->composer().pendingCreateComposerKeyboardAction())
        handleComposerKeyboardAction(*pending, true);
}

void TaskCreateViewState::disappear()
{
    m_isOnScreen = false;
    // Stops the timer and also outdates its number, so a callback already under way does nothing.
    m_initialTitlePlaceholderHoldTask.cancel();
    ++m_holdGeneration;
}

void TaskCreateViewState::submit()
{
    emit createRequested();
}

void TaskCreateViewState::cancel()
{
    emit cancelRequested();
}

// ---- Focus model ----

void TaskCreateViewState::syncComposerFocus(Focus focus)
{
    if (m_activeComposerFocus != focus) {
        m_activeComposerFocus = focus;
        emit activeComposerFocusChanged();
    }
    // Checked even when the local focus did not change, since the store can differ on its own.
    // Without a store the request is sent each time.
    if (!m_store || m_store->composer().createComposerFocus() != focus)
        emit composerFocusChangeRequested(TaskCreateComposerFocuses::rawValue(focus));
}

void TaskCreateViewState::applyComposerFieldFocus(Focus focus)
{
    // The flags go first because changing them can sync a focus of its own; the last call settles
    // on the requested one. Going from the due row to the title, the flag change leaves the
    // composer's focus alone because the store still says due, and only the last line moves it.
    setTitleFocused(focus == Focus::Title);
    setNotesFocused(focus == Focus::Notes);
    syncComposerFocus(focus);
}

void TaskCreateViewState::focusTitleField()
{
    applyComposerFieldFocus(Focus::Title);
    // The title has the focus now, so the pending handoff from the panel is settled.
    if (m_store)
        m_store->composer().setCreateComposerNeedsPanelFocusHandoff(false);
}

void TaskCreateViewState::setTitleFocused(bool focused)
{
    // Stops the echo: a field that reports the focus it was just given ends here.
    if (m_isTitleFocused == focused)
        return;
    m_isTitleFocused = focused;
    emit isTitleFocusedChanged();
    titleFocusFlagChanged();
}

void TaskCreateViewState::setNotesFocused(bool focused)
{
    if (m_isNotesFocused == focused)
        return;
    m_isNotesFocused = focused;
    emit isNotesFocusedChanged();
    notesFocusFlagChanged();
}

void TaskCreateViewState::titleFocusFlagChanged()
{
    // A title that regains focus while the composer's focus is on the due row or the picker does
    // not take the composer's focus back.
    if (m_isTitleFocused && m_store) {
        const Focus stored = m_store->composer().createComposerFocus();
        if (stored == Focus::Title || stored == Focus::Notes)
            syncComposerFocus(Focus::Title);
    }
    updateTitlePlaceholderVisibility(true);
}

void TaskCreateViewState::notesFocusFlagChanged()
{
    // A loss alone moves nothing; the field or row that gains the focus reports the move.
    if (!m_isNotesFocused)
        return;
    finishInitialTitlePlaceholderHold();
    syncComposerFocus(Focus::Notes);
}

void TaskCreateViewState::titleFocusChanged(bool focused)
{
    if (focused) {
        setTitleFocused(true);
        setNotesFocused(false);
        return;
    }
    // A loss reported while the composer still means the title (the island lost the X focus,
    // a pill was clicked) is not a move of the composer's focus.
    if (!m_isNotesFocused && m_store && m_store->composer().createComposerFocus() == Focus::Title)
        return;
    // Reached when the notes already have the focus, the store's focus is elsewhere, or there is
    // no store.
    setTitleFocused(false);
}

void TaskCreateViewState::notesFocusChanged(bool focused)
{
    setNotesFocused(focused);
    if (focused)
        setTitleFocused(false);
}

// Shift+Tab from the title wraps round to the end of the ring: the time field if the preset is
// Custom, otherwise the due row.
void TaskCreateViewState::titleCommand(bool forward)
{
    if (forward)
        applyComposerKeyboardAction(Action::FocusNotes);
    else
        applyComposerKeyboardAction(m_duePreset == QuickTaskDuePreset::Custom ? Action::FocusCustomTime : Action::FocusDue);
}

void TaskCreateViewState::notesCommand(bool forward)
{
    applyComposerKeyboardAction(forward ? Action::FocusDue : Action::FocusTitle);
}

void TaskCreateViewState::dateTimeFocusChanged(const QString& focusRawValue)
{
    const auto focus = TaskCreateComposerFocuses::fromRawValue(focusRawValue);
    // Only the picker's two fields are accepted, so this path cannot move the focus to the title,
    // notes or due row.
    if (!focus || (*focus != Focus::CustomDate && *focus != Focus::CustomTime))
        return;
    applyComposerFieldFocus(*focus);
}

void TaskCreateViewState::choosePreset(const QString& presetRawValue)
{
    if (m_isConfirming)
        return;
    setDuePresetRawValue(presetRawValue);
}

// ---- Keyboard actions ----

void TaskCreateViewState::keyboardActionRequested(Action action)
{
    if (!m_isOnScreen)
        return; // still pending; picked up when the composer appears
    handleComposerKeyboardAction(action, true);
}

void TaskCreateViewState::titleFocusRequested()
{
    if (!m_isOnScreen || m_isConfirming || !m_store)
        return;
    if (TaskCreateComposerFocusPolicy::shouldApplyTitleFocusHandoff(m_store->composer().createComposerFocus()))
        focusTitleField();
}

void TaskCreateViewState::handleComposerKeyboardAction(Action action, bool consumePending)
{
    if (m_isConfirming)
        return;
    if (consumePending) {
        // Taking the pending action out of the store makes it run once: a second delivery finds
        // nothing pending and returns. An empty result differs from every action, so a missing
        // store also ends here.
        const auto pending = m_store ? m_store->composer().consumePendingCreateComposerKeyboardAction() : std::nullopt;
        if (pending != action)
            return;
    }
    applyComposerKeyboardAction(action);
}

void TaskCreateViewState::applyComposerKeyboardAction(Action action)
{
    switch (action) {
    case Action::FocusTitle:
        focusTitleField();
        break;
    case Action::FocusNotes:
        applyComposerFieldFocus(Focus::Notes);
        break;
    case Action::FocusDue:
        applyComposerFieldFocus(Focus::Due);
        break;
    case Action::FocusCustomDate:
        applyComposerFieldFocus(Focus::CustomDate);
        break;
    case Action::FocusCustomTime:
        applyComposerFieldFocus(Focus::CustomTime);
        break;
    case Action::SelectPreviousDuePreset:
        cycleDuePreset(-1);
        break;
    case Action::SelectNextDuePreset:
        cycleDuePreset(1);
        break;
    case Action::Submit:
        submit();
        break;
    case Action::Close:
        cancel();
        break;
    case Action::InsertNewlineInNotes: {
        // At the end of the notes, not at the caret; typing goes on on the new line.
        const QString before = m_notes;
        setNotes(m_notes + QLatin1Char('\n'));
        // Clamping inside setNotes() can take the line break off again when the notes are full.
        // The text then equals the earlier one, and the field is not told to move its cursor.
        if (m_notes != before)
            emit notesLineBreakAppended();
        break;
    }
    }
}

void TaskCreateViewState::applyComposerKeyboardActionNamed(const QString& actionRawValue)
{
    if (const auto action = TaskCreateComposerKeyboardActions::fromRawValue(actionRawValue))
        applyComposerKeyboardAction(*action);
}

void TaskCreateViewState::cycleDuePreset(int delta)
{
    const QuickTaskDuePreset next = QuickTaskDuePresetPillPolicy::neighboringPreset(m_duePreset, delta);
    setDuePreset(next);
    // Written again because setDuePreset() returns early when the neighbour is the current preset.
    if (m_store)
        m_store->composer().setCreateComposerDuePreset(next);
    applyComposerFieldFocus(Focus::Due);
}

// ---- Title placeholder ----

void TaskCreateViewState::setPlaceholderOpacity(double opacity, double fadeSeconds)
{
    // An unchanged opacity keeps the earlier fade time too. Otherwise both are stored before the
    // one signal they share, so a listener reads a matching pair.
    if (m_titlePlaceholderOpacity == opacity)
        return;
    m_titlePlaceholderOpacity = opacity;
    m_titlePlaceholderFadeSeconds = fadeSeconds;
    emit titlePlaceholderOpacityChanged();
}

void TaskCreateViewState::beginInitialTitlePlaceholderHold()
{
    if (!m_holdsInitialTitlePlaceholder) {
        m_holdsInitialTitlePlaceholder = true;
        emit holdsInitialTitlePlaceholderChanged();
    }
    m_initialTitlePlaceholderHoldTask.cancel();
    // Each hold gets its own number, and the callback acts only if that number is still current.
    // If hold 1 is restarted as hold 2, a late callback from the first compares 1 with 2 and does
    // nothing.
    const quint64 generation = ++m_holdGeneration;
    const int ms = TaskCreateInputPlaceholderPolicy::initialTitleRevealHoldMilliseconds(m_reduceMotion);
    // Dividing by 1000.0 keeps the fraction: 250 ms becomes 0.25 s, where integer division would
    // give 0.
    m_initialTitlePlaceholderHoldTask = scheduler().after(ms / 1000.0, this, [this, generation] {
        if (generation == m_holdGeneration)
            finishInitialTitlePlaceholderHold();
    });
}

void TaskCreateViewState::finishInitialTitlePlaceholderHold()
{
    // Done before the early return, so a leftover timer is outdated even if the hold is already
    // over.
    m_initialTitlePlaceholderHoldTask.cancel();
    ++m_holdGeneration;
    if (!m_holdsInitialTitlePlaceholder)
        return;
    // Cleared before the update below, which reads this flag to decide whether a focused, empty
    // title shows its placeholder.
    m_holdsInitialTitlePlaceholder = false;
    emit holdsInitialTitlePlaceholderChanged();
    updateTitlePlaceholderVisibility(true);
}

void TaskCreateViewState::updateTitlePlaceholderVisibility(bool animated)
{
    // Any text gives 0. An empty title gives 1 while unfocused, 1 while focused during the hold,
    // and 0 once focused after it.
    const double target = (m_title.isEmpty() && (!m_isTitleFocused || m_holdsInitialTitlePlaceholder)) ? 1 : 0;
    if (m_titlePlaceholderOpacity == target)
        return;
    double fade = 0;
    // The fade time depends on the focus at this moment, so the focus flag has to be updated
    // before this runs. Under Reduce Motion it stays 0 and the change is immediate.
    if (animated && !m_reduceMotion)
        fade = m_isTitleFocused ? TaskCreateInputPlaceholderPolicy::focusedHideFadeDuration(false)
                                : TaskCreateInputPlaceholderPolicy::unfocusedFadeDuration;
    setPlaceholderOpacity(target, fade);
}
