/*
 * Declares the observable state behind the create composer, split into plain fields and one-shot
 * requests. Plain fields are read through inline getters. Requests live in holders that expose a
 * token, a pending value or both, so a composer mounted after the request can still find it, while
 * the event signals reach only listeners already connected. Reading a pending value leaves it
 * waiting; the matching consume method takes it. Closing the composer and clearing its contents
 * are separate steps that callers combine.
 */
#pragma once

#include "QuickTaskDuePreset.h"
#include "QuickTaskSelectionCaptureNotice.h"
#include "TaskCreateComposerFocus.h"
#include "TaskCreateComposerKeyboardAction.h"
#include "core/PendingRequest.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

// The create composer's state: whether it is open, its drafts, focus and due choice, the
// confirmation it shows, and the requests to the mounted composer (open, take a captured title,
// show a capture notice, close, keyboard actions, title focus).
//
// What opening the composer does to the list around it (search cleared, selections dropped, the
// detail area covering the list) and what closing it for a dismissal leaves (the detail area as
// the open detail needs it) is announced through createTaskRequested and closedForPanelDismiss.
class QuickTaskComposerState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTaskCreateOpen READ isTaskCreateOpen WRITE setTaskCreateOpen NOTIFY isTaskCreateOpenChanged)
    Q_PROPERTY(QString createComposerDraftTitle READ createComposerDraftTitle NOTIFY createComposerDraftTitleChanged)
    Q_PROPERTY(QString createComposerDraftNotes READ createComposerDraftNotes NOTIFY createComposerDraftNotesChanged)
    Q_PROPERTY(bool hasPendingCreateTaskRequest READ hasPendingCreateTaskRequest NOTIFY hasPendingCreateTaskRequestChanged)
    Q_PROPERTY(QUuid createTaskRequestID READ createTaskRequestID NOTIFY createTaskRequestIDChanged)
    Q_PROPERTY(QUuid createTaskDraftTitleRequestID READ createTaskDraftTitleRequestID NOTIFY createTaskDraftTitleRequestIDChanged)
    Q_PROPERTY(QUuid createTaskNoticeUpdateID READ createTaskNoticeUpdateID NOTIFY createTaskNoticeUpdateIDChanged)
    Q_PROPERTY(QUuid closeCreateRequestID READ closeCreateRequestID NOTIFY closeCreateRequestIDChanged)

public:
    // Handing over the parent ties this object's lifetime to it, as usual for a QObject.
    explicit QuickTaskComposerState(QObject* parent = nullptr);
    ~QuickTaskComposerState() override;

    bool isTaskCreateOpen() const { return m_isTaskCreateOpen; }
    // Changes the flag alone; drafts, focus and confirmation stay until resetCreateComposerState
    // runs. The submit path relies on this to keep its confirmation after closing.
    void setTaskCreateOpen(bool open);
    QString createComposerDraftTitle() const { return m_createComposerDraftTitle; }
    QString createComposerDraftNotes() const { return m_createComposerDraftNotes; }
    QuickTaskDuePreset createComposerDuePreset() const { return m_createComposerDuePreset; }
    // Stored without a signal, so a view has to read the preset again after changing it.
    void setCreateComposerDuePreset(QuickTaskDuePreset preset) { m_createComposerDuePreset = preset; }
    TaskCreateComposerFocus createComposerFocus() const { return m_createComposerFocus; }
    // Also silent: a binding would not notice the new focus.
    void setCreateComposerFocus(TaskCreateComposerFocus focus) { m_createComposerFocus = focus; }
    bool createComposerNeedsPanelFocusHandoff() const { return m_createComposerNeedsPanelFocusHandoff; }
    // A flag kept here for others to set and clear; neither opening, closing nor resetting the
    // composer alters it.
    void setCreateComposerNeedsPanelFocusHandoff(bool needs) { m_createComposerNeedsPanelFocusHandoff = needs; }
    std::optional<QString> createComposerConfirmationTitle() const { return m_createComposerConfirmationTitle; }
    // While a title is set, keyboard action and title focus requests are ignored; std::nullopt
    // lifts that block.
    void setCreateComposerConfirmationTitle(const std::optional<QString>& title);
    // Looks at the waiting action without taking it; consumePendingCreateComposerKeyboardAction
    // does the taking.
    std::optional<TaskCreateComposerKeyboardAction> pendingCreateComposerKeyboardAction() const { return m_pendingKeyboardAction.value(); }
    bool hasPendingCreateTaskRequest() const { return m_createTask.isPending(); }
    std::optional<QuickTaskSelectionCaptureNotice> pendingCreateTaskCaptureNotice() const { return m_pendingCaptureNotice.value(); }
    std::optional<QuickTaskSelectionCaptureNotice> activeCreateTaskCaptureNotice() const { return m_activeCreateTaskCaptureNotice; }
    std::optional<QString> pendingCreateTaskDraftTitle() const { return m_draftTitle.pending(); }
    // These tokens identify requests, not tasks. An observer compares or watches them to notice a
    // new request even when the accompanying value is the same as before.
    QUuid createTaskRequestID() const { return m_createTask.token(); }
    QUuid createTaskNoticeUpdateID() const { return m_noticeUpdate.token(); }
    QUuid createTaskDraftTitleRequestID() const { return m_draftTitle.token(); }
    QUuid closeCreateRequestID() const { return m_closeCreate.token(); }

    // Passing std::nullopt opens the composer without a notice and also replaces any earlier
    // pending and active notice.
    void requestCreateTask(std::optional<QuickTaskSelectionCaptureNotice> captureNotice);
    void updateCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice);
    // Files the title as a request with its own token; the draft itself changes only when the
    // composer takes it and syncs it back.
    void updateCreateTaskDraftTitle(const QString& title);
    void resetCreateComposerState();
    // Does nothing when the composer is already closed, so no signal is raised and the drafts
    // stay.
    void closeCreateComposerForPanelDismiss();
    void requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction action);
    void requestCreateComposerTitleFocus();
    // The way for outside code to write the drafts, since the single setters are private. Equal
    // text raises no signal, so syncing back unchanged text causes no update loop.
    void syncCreateComposerDraft(const QString& title, const QString& notes);
    // Only renews a token; the composer stays open until something reacts and closes it.
    void requestCloseCreate();
    bool hasValidCreateComposerTitle() const;
    // Takes the open request and tells whether one was waiting, independently of the notice and
    // the draft title, which have their own consume methods.
    bool consumePendingCreateTaskRequest();
    std::optional<QuickTaskSelectionCaptureNotice> consumePendingCreateTaskCaptureNotice();
    std::optional<TaskCreateComposerKeyboardAction> consumePendingCreateComposerKeyboardAction();
    std::optional<QString> consumePendingCreateTaskDraftTitle();

signals:
    void isTaskCreateOpenChanged();
    void createComposerDraftTitleChanged();
    void createComposerDraftNotesChanged();
    void createComposerConfirmationTitleChanged();
    void pendingCreateComposerKeyboardActionChanged();
    void hasPendingCreateTaskRequestChanged();
    void pendingCreateTaskCaptureNoticeChanged();
    void activeCreateTaskCaptureNoticeChanged();
    void pendingCreateTaskDraftTitleChanged();
    void createTaskRequestIDChanged();
    void createTaskDraftTitleRequestIDChanged();
    void createTaskNoticeUpdateIDChanged();
    void closeCreateRequestIDChanged();
    // Event streams to the mounted composer: delivered synchronously to whoever is connected at
    // that moment; nothing is buffered.
    void createComposerKeyboardActionRequested(TaskCreateComposerKeyboardAction action);
    // Unlike a keyboard action, this leaves nothing pending, so a focus request made with no
    // listener connected is lost.
    void createComposerTitleFocusRequested();
    // Raised first thing in requestCreateTask, before the composer opens.
    void createTaskRequested();
    // Raised after the composer closed because the panel is being dismissed.
    void closedForPanelDismiss();

private:
    // Private because a notice has to arrive through requestCreateTask or
    // updateCreateTaskCaptureNotice, which also update the matching request holders.
    void setActiveCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice);
    void setCreateComposerDraftTitle(const QString& title);
    void setCreateComposerDraftNotes(const QString& notes);

    bool m_isTaskCreateOpen = false;
    TaskCreateComposerFocus m_createComposerFocus = TaskCreateComposerFocus::Title;
    QuickTaskDuePreset m_createComposerDuePreset = QuickTaskDuePreset::None;
    QString m_createComposerDraftTitle;
    QString m_createComposerDraftNotes;
    bool m_createComposerNeedsPanelFocusHandoff = false;
    // Three states matter: no value means no confirmation, while any value, even an empty string,
    // counts as one being shown.
    std::optional<QString> m_createComposerConfirmationTitle;
    // The notice currently shown, as opposed to m_pendingCaptureNotice, which waits to be
    // consumed.
    std::optional<QuickTaskSelectionCaptureNotice> m_activeCreateTaskCaptureNotice;
    PendingValue<TaskCreateComposerKeyboardAction> m_pendingKeyboardAction;
    PendingRequest<void> m_createTask;
    PendingValue<QuickTaskSelectionCaptureNotice> m_pendingCaptureNotice;
    PendingRequest<QString> m_draftTitle;
    // Bare tokens without a payload: the notice itself is in m_activeCreateTaskCaptureNotice, and
    // a close request needs no data.
    RequestToken m_noticeUpdate;
    RequestToken m_closeCreate;
};
