/*
 * Carries the create composer's state changes and requests. Plain setters store a value and raise
 * its signal only when the value differs, while requests go through holder members that were given
 * this object's change signals at construction. Opening runs through requestCreateTask, which
 * announces, opens, fills the request holders and finally resets the drafts. Whoever mounts the
 * composer then takes the waiting items through the consume methods. Keyboard and title focus
 * requests are accepted only while the composer is open and shows no confirmation.
 */
#include "QuickTaskComposerState.h"

#include "utilities/PropertyAssign.h"

namespace {
// Both arguments deduce T, so they must have the same type: a bare std::nullopt for an optional
// field would not compile. The result tells the setter whether to emit.
template<typename T>
bool assign(T& field, const T& value)
{
    return assignIfChanged(field, value);
}
}

// Each holder gets signals of this object as its notifiers. For the two PendingRequest members the
// token's signal comes first and the pending state's second.
QuickTaskComposerState::QuickTaskComposerState(QObject* parent)
    : QObject(parent)
    , m_pendingKeyboardAction(notifierFor(this, &QuickTaskComposerState::pendingCreateComposerKeyboardActionChanged))
    , m_createTask(notifierFor(this, &QuickTaskComposerState::createTaskRequestIDChanged),
                   notifierFor(this, &QuickTaskComposerState::hasPendingCreateTaskRequestChanged))
    , m_pendingCaptureNotice(notifierFor(this, &QuickTaskComposerState::pendingCreateTaskCaptureNoticeChanged))
    , m_draftTitle(notifierFor(this, &QuickTaskComposerState::createTaskDraftTitleRequestIDChanged),
                   notifierFor(this, &QuickTaskComposerState::pendingCreateTaskDraftTitleChanged))
    , m_noticeUpdate(notifierFor(this, &QuickTaskComposerState::createTaskNoticeUpdateIDChanged))
    , m_closeCreate(notifierFor(this, &QuickTaskComposerState::closeCreateRequestIDChanged))
{
}

QuickTaskComposerState::~QuickTaskComposerState() = default;

void QuickTaskComposerState::setTaskCreateOpen(bool open)
{
    if (assign(m_isTaskCreateOpen, open))
        emit isTaskCreateOpenChanged();
}

void QuickTaskComposerState::setCreateComposerConfirmationTitle(const std::optional<QString>& title)
{
    if (assign(m_createComposerConfirmationTitle, title))
        emit createComposerConfirmationTitleChanged();
}

void QuickTaskComposerState::setCreateComposerDraftTitle(const QString& title)
{
    if (assign(m_createComposerDraftTitle, title))
        emit createComposerDraftTitleChanged();
}

void QuickTaskComposerState::setCreateComposerDraftNotes(const QString& notes)
{
    if (assign(m_createComposerDraftNotes, notes))
        emit createComposerDraftNotesChanged();
}

void QuickTaskComposerState::setActiveCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice)
{
    if (assign(m_activeCreateTaskCaptureNotice, notice))
        emit activeCreateTaskCaptureNoticeChanged();
}

void QuickTaskComposerState::requestCreateTask(std::optional<QuickTaskSelectionCaptureNotice> captureNotice)
{
    emit createTaskRequested();
    setTaskCreateOpen(true);
    // The same notice goes to two places: the pending copy is taken once through its consume
    // method, the active one stays readable for as long as the composer shows it.
    m_pendingCaptureNotice.set(captureNotice);
    setActiveCreateTaskCaptureNotice(captureNotice);
    m_createTask.request();
    // Runs even when the composer was already open, so a repeated request drops the typed draft.
    // The notices set above survive because the reset does not touch them.
    resetCreateComposerState();
}

void QuickTaskComposerState::updateCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice)
{
    // The pending notice is left alone. The token is renewed even for an equal notice, for which
    // the setter emits nothing.
    setActiveCreateTaskCaptureNotice(notice);
    m_noticeUpdate.renew();
}

void QuickTaskComposerState::updateCreateTaskDraftTitle(const QString& title)
{
    m_draftTitle.request(title);
}

// Leaves the open flag, both notices, the focus handoff flag and a waiting draft title request as
// they are. Focus and due preset change without a signal.
void QuickTaskComposerState::resetCreateComposerState()
{
    m_createComposerFocus = TaskCreateComposerFocus::Title;
    m_createComposerDuePreset = QuickTaskDuePreset::None;
    setCreateComposerDraftTitle(QString());
    setCreateComposerDraftNotes(QString());
    setCreateComposerConfirmationTitle(std::nullopt);
    m_pendingKeyboardAction.set(std::nullopt);
}

void QuickTaskComposerState::closeCreateComposerForPanelDismiss()
{
    if (!m_isTaskCreateOpen)
        return;
    setTaskCreateOpen(false);
    // Emitted between closing and resetting, so a connected slot sees the composer closed but can
    // still read the drafts.
    emit closedForPanelDismiss();
    resetCreateComposerState();
}

void QuickTaskComposerState::requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction action)
{
    if (!m_isTaskCreateOpen || m_createComposerConfirmationTitle)
        return;
    // Stored before the signal goes out, so a directly connected slot can already consume it.
    m_pendingKeyboardAction.set(action);
    emit createComposerKeyboardActionRequested(action);
}

void QuickTaskComposerState::requestCreateComposerTitleFocus()
{
    if (!m_isTaskCreateOpen || m_createComposerConfirmationTitle)
        return;
    emit createComposerTitleFocusRequested();
}

void QuickTaskComposerState::syncCreateComposerDraft(const QString& title, const QString& notes)
{
    // Two separate changes: a slot on the title's signal still reads the old notes.
    setCreateComposerDraftTitle(title);
    setCreateComposerDraftNotes(notes);
}

void QuickTaskComposerState::requestCloseCreate()
{
    m_closeCreate.renew();
}

bool QuickTaskComposerState::hasValidCreateComposerTitle() const
{
    // Stops at the first character that is not white space; an empty or all-blank title is not
    // valid.
    for (QChar c : m_createComposerDraftTitle) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

bool QuickTaskComposerState::consumePendingCreateTaskRequest()
{
    return m_createTask.take();
}

std::optional<QuickTaskSelectionCaptureNotice> QuickTaskComposerState::consumePendingCreateTaskCaptureNotice()
{
    return m_pendingCaptureNotice.take();
}

std::optional<TaskCreateComposerKeyboardAction> QuickTaskComposerState::consumePendingCreateComposerKeyboardAction()
{
    return m_pendingKeyboardAction.take();
}

std::optional<QString> QuickTaskComposerState::consumePendingCreateTaskDraftTitle()
{
    return m_draftTitle.take();
}
