#pragma once

#include "features/tasks/QuickTaskDuePreset.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/TaskCreateComposerFocus.h"
#include "features/tasks/TaskCreateComposerKeyboardAction.h"
#include "platform/Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The task composer's decisions; TaskCreateView.qml only draws them. It keeps the composer's
// keyboard focus (title, notes, the due row, the custom date or time) and mirrors it to the
// store, where the island's key chain resolves keys against it; it applies the keyboard actions
// the key chain sends through the store, each exactly once; and it holds the title placeholder
// for a moment after the composer appears.
//
// The draft (title, notes, due preset, custom date) belongs to the host; the composer edits it
// through its properties and reports back through signals: cancelRequested and createRequested
// (the host closes or creates), composerFocusChangeRequested (the host stores the focus in the
// store), draftChanged (the host copies the texts into the store).
class TaskCreateViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QuickTaskStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool isConfirming READ isConfirming WRITE setConfirming NOTIFY isConfirmingChanged)
    // The host's draft.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(QString duePreset READ duePresetRawValue WRITE setDuePresetRawValue NOTIFY duePresetChanged)
    Q_PROPERTY(QDateTime customDueDate READ customDueDate WRITE setCustomDueDate NOTIFY customDueDateChanged)
    // View state.
    Q_PROPERTY(bool isTitleFocused READ isTitleFocused NOTIFY isTitleFocusedChanged)
    Q_PROPERTY(bool isNotesFocused READ isNotesFocused NOTIFY isNotesFocusedChanged)
    Q_PROPERTY(QString activeComposerFocus READ activeComposerFocusRawValue NOTIFY activeComposerFocusChanged)
    Q_PROPERTY(double titlePlaceholderOpacity READ titlePlaceholderOpacity NOTIFY titlePlaceholderOpacityChanged)
    // Seconds of the ease-out that animates the last placeholder change; 0: set at once.
    Q_PROPERTY(double titlePlaceholderFadeSeconds READ titlePlaceholderFadeSeconds NOTIFY titlePlaceholderOpacityChanged)
    Q_PROPERTY(bool holdsInitialTitlePlaceholder READ holdsInitialTitlePlaceholder NOTIFY holdsInitialTitlePlaceholderChanged)
    Q_PROPERTY(bool hasValidTitle READ hasValidTitle NOTIFY titleChanged)
    // Seconds of the ease-out of the last preset change made by the keys (0 under Reduce Motion).
    Q_PROPERTY(double presetAnimationSeconds READ presetAnimationSeconds NOTIFY reduceMotionChanged)

public:
    explicit TaskCreateViewState(QObject* parent = nullptr);
    ~TaskCreateViewState() override;

    // The scheduler of the placeholder hold: by default the engine's (or the GUI thread's).
    void setScheduler(Scheduler* scheduler) { m_scheduler = scheduler; }

    QuickTaskStore* store() const { return m_store; }
    void setStore(QuickTaskStore* store);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    bool isConfirming() const { return m_isConfirming; }
    void setConfirming(bool confirming);

    QString title() const { return m_title; }
    // A change is clamped to 48 characters (written back only when that changes it).
    void setTitle(const QString& title);
    QString notes() const { return m_notes; }
    void setNotes(const QString& notes);
    QuickTaskDuePreset duePreset() const { return m_duePreset; }
    void setDuePreset(QuickTaskDuePreset preset);
    QString duePresetRawValue() const;
    void setDuePresetRawValue(const QString& raw);
    QDateTime customDueDate() const { return m_customDueDate; }
    void setCustomDueDate(const QDateTime& date);

    bool isTitleFocused() const { return m_isTitleFocused; }
    bool isNotesFocused() const { return m_isNotesFocused; }
    TaskCreateComposerFocus activeComposerFocus() const { return m_activeComposerFocus; }
    QString activeComposerFocusRawValue() const;
    double titlePlaceholderOpacity() const { return m_titlePlaceholderOpacity; }
    double titlePlaceholderFadeSeconds() const { return m_titlePlaceholderFadeSeconds; }
    bool holdsInitialTitlePlaceholder() const { return m_holdsInitialTitlePlaceholder; }
    bool hasValidTitle() const { return !m_title.trimmed().isEmpty(); }
    double presetAnimationSeconds() const { return m_reduceMotion ? 0 : 0.14; }
    bool isOnScreen() const { return m_isOnScreen; }

    // ---- Entry points ----
    // The composer came on screen / went away.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // Create (the button and the submit action) and cancel (Cancel and the close action).
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

    // ---- Focus model ----
    void syncComposerFocus(TaskCreateComposerFocus focus);
    void applyComposerFieldFocus(TaskCreateComposerFocus focus);
    Q_INVOKABLE void focusTitleField();
    // The fields report focus gained or lost, and Tab (forward) or Shift+Tab typed in them.
    Q_INVOKABLE void titleFocusChanged(bool focused);
    Q_INVOKABLE void notesFocusChanged(bool focused);
    Q_INVOKABLE void titleCommand(bool forward);
    Q_INVOKABLE void notesCommand(bool forward);
    // The picker reports a field the user focused ("customDate" or "customTime").
    Q_INVOKABLE void dateTimeFocusChanged(const QString& focusRawValue);
    // The fields' edits (the draft properties keep their bindings to the host).
    Q_INVOKABLE void editTitle(const QString& title) { setTitle(title); }
    Q_INVOKABLE void editNotes(const QString& notes) { setNotes(notes); }
    Q_INVOKABLE void editCustomDueDate(const QDateTime& date) { setCustomDueDate(date); }
    // A pill was clicked: the preset changes, the focus stays where it is.
    Q_INVOKABLE void choosePreset(const QString& presetRawValue);

    // ---- Keyboard actions ----
    void handleComposerKeyboardAction(TaskCreateComposerKeyboardAction action, bool consumePending);
    void applyComposerKeyboardAction(TaskCreateComposerKeyboardAction action);
    Q_INVOKABLE void applyComposerKeyboardActionNamed(const QString& actionRawValue);
    void cycleDuePreset(int delta);

    // ---- Title placeholder ----
    void beginInitialTitlePlaceholderHold();
    void finishInitialTitlePlaceholderHold();
    void updateTitlePlaceholderVisibility(bool animated);

signals:
    void storeChanged();
    void reduceMotionChanged();
    void isConfirmingChanged();
    void titleChanged();
    void notesChanged();
    // A line break was put at the end of the notes by a key: the field moves its cursor after it.
    void notesLineBreakAppended();
    void duePresetChanged();
    void customDueDateChanged();
    // One signal per field: a field taking the focus from the other is told the other let go
    // while its own focus is still being set, which re-read its own flag (a binding loop).
    void isTitleFocusedChanged();
    void isNotesFocusedChanged();
    void activeComposerFocusChanged();
    void titlePlaceholderOpacityChanged();
    void holdsInitialTitlePlaceholderChanged();
    // To the host.
    void cancelRequested();
    void createRequested();
    void composerFocusChangeRequested(const QString& focusRawValue);
    void draftChanged();

private:
    Scheduler& scheduler() const;
    void setTitleFocused(bool focused);
    void setNotesFocused(bool focused);
    void titleFocusFlagChanged();
    void notesFocusFlagChanged();
    void titleFocusRequested();
    void keyboardActionRequested(TaskCreateComposerKeyboardAction action);
    void setPlaceholderOpacity(double opacity, double fadeSeconds);

    Scheduler* m_scheduler = nullptr;
    QPointer<QuickTaskStore> m_store;
    std::vector<QMetaObject::Connection> m_storeConnections;
    bool m_reduceMotion = false;
    bool m_isConfirming = false;
    bool m_isOnScreen = false;
    QString m_title;
    QString m_notes;
    QuickTaskDuePreset m_duePreset = QuickTaskDuePreset::None;
    QDateTime m_customDueDate;
    bool m_isTitleFocused = true;
    bool m_isNotesFocused = false;
    TaskCreateComposerFocus m_activeComposerFocus = TaskCreateComposerFocus::Title;
    double m_titlePlaceholderOpacity = 1;
    double m_titlePlaceholderFadeSeconds = 0;
    bool m_holdsInitialTitlePlaceholder = true;
    ScheduledTask m_initialTitlePlaceholderHoldTask;
    quint64 m_holdGeneration = 0;
};
