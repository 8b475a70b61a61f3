/*
 * Checks the state behind the composer for new tasks: opening it, the notice and draft handed to
 * it, key actions sent to it, and closing it. Requests are announced by a signal and also kept as
 * a pending value, so a view that exists reacts at once and one created later can still consume
 * what waits. Opening the composer also acts on the browser, which loses its search and selection
 * and shows its detail area.
 */
#include "TaskStoreFixture.h"

#include <QSignalSpy>
#include <QtTest>

using F = TaskFixtures;
using Fixture = TaskStoreFixture;

class QuickTaskComposerStateTest : public QObject {
    Q_OBJECT
private slots:
    // ---- Create composer ----
    void composerRequests()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        s.browser().setSearchQuery("x");
        // The task is not in the empty store; it merely gives the request a selection to clear.
        s.browser().select(F::task(1, f.now()));
        QSignalSpy token(&s.composer(), &QuickTaskComposerState::createTaskRequestIDChanged);
        s.composer().requestCreateTask(QuickTaskSelectionCaptureNotice::NoSelection);
        s.composer().requestCreateTask(QuickTaskSelectionCaptureNotice::NoSelection);
        // The token changes with each request, even an identical one, so a view watching it
        // notices the second as well.
        QCOMPARE(token.count(), 2);
        QVERIFY(s.browser().searchQuery().isEmpty());
        QVERIFY(!s.browser().selectedTaskID());
        QVERIFY(s.composer().isTaskCreateOpen() && s.browser().isDetailVisible());
        // The active notice belongs to the open composer, while the pending one is handed over
        // once; they are read through separate calls.
        QCOMPARE(s.composer().activeCreateTaskCaptureNotice(), std::optional(QuickTaskSelectionCaptureNotice::NoSelection));
        QVERIFY(s.composer().consumePendingCreateTaskRequest());  // the first token change presents
        QVERIFY(!s.composer().consumePendingCreateTaskRequest()); // the second finds nothing pending
        QCOMPARE(s.composer().consumePendingCreateTaskCaptureNotice(), std::optional(QuickTaskSelectionCaptureNotice::NoSelection));
        QVERIFY(!s.composer().consumePendingCreateTaskCaptureNotice());

        QSignalSpy noticeToken(&s.composer(), &QuickTaskComposerState::createTaskNoticeUpdateIDChanged);
        s.composer().updateCreateTaskCaptureNotice(QuickTaskSelectionCaptureNotice::NoSelection);
        QCOMPARE(noticeToken.count(), 1); // renewed even though the notice did not change
        // A request without a notice must clear both copies, including the one left pending by the
        // update above, or the old notice would appear in a new composer.
        s.composer().requestCreateTask(std::nullopt);
        QVERIFY(!s.composer().activeCreateTaskCaptureNotice() && !s.composer().pendingCreateTaskCaptureNotice());
    }

    void composerKeyboardActions()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        QList<TaskCreateComposerKeyboardAction> delivered;
        // The store is the context object, so the connection ends with it; the lambda refers to
        // the local list above.
        connect(&s.composer(), &QuickTaskComposerState::createComposerKeyboardActionRequested, &s,
                [&](TaskCreateComposerKeyboardAction a) { delivered.append(a); });
        QSignalSpy focus(&s.composer(), &QuickTaskComposerState::createComposerTitleFocusRequested);

        s.composer().requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::Submit); // closed: dropped
        s.composer().requestCreateComposerTitleFocus();
        QVERIFY(delivered.isEmpty() && focus.isEmpty() && !s.composer().pendingCreateComposerKeyboardAction());

        s.composer().requestCreateTask(std::nullopt);
        s.composer().requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::FocusNotes);
        s.composer().requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::FocusDue);
        // Both actions went out by signal as they came, but there is a single pending place, where
        // FocusDue has replaced FocusNotes.
        QCOMPARE(delivered.size(), 2);
        // A composer mounted only now carries out the later one.
        QCOMPARE(s.composer().consumePendingCreateComposerKeyboardAction(), std::optional(TaskCreateComposerKeyboardAction::FocusDue));
        s.composer().requestCreateComposerTitleFocus();
        QCOMPARE(focus.count(), 1);

        // While a confirmation title is set the composer is still open but takes no input: the
        // Close action and the title focus below are both dropped.
        s.composer().setCreateComposerConfirmationTitle(QStringLiteral("Added"));
        s.composer().requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::Close);
        s.composer().requestCreateComposerTitleFocus();
        QCOMPARE(delivered.size(), 2);
        QCOMPARE(focus.count(), 1);
        // Dropped means not kept either, so nothing is carried out once the confirmation is over.
        QVERIFY(!s.composer().pendingCreateComposerKeyboardAction());
    }

    void composerDraftsAndDismiss()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        // White space alone is no title, though notes are present; " a " is valid because
        // something remains after trimming.
        s.composer().syncCreateComposerDraft(" \n ", "n");
        QVERIFY(!s.composer().hasValidCreateComposerTitle());
        s.composer().syncCreateComposerDraft(" a ", "n");
        QVERIFY(s.composer().hasValidCreateComposerTitle());

        s.composer().updateCreateTaskDraftTitle("captured");
        // A captured title is handed over once, so a composer opened later does not receive it
        // again.
        QCOMPARE(s.composer().consumePendingCreateTaskDraftTitle(), std::optional<QString>("captured"));
        QVERIFY(!s.composer().consumePendingCreateTaskDraftTitle());

        s.composer().requestCreateTask(std::nullopt);
        s.browser().setTaskDetailOpen(true);
        s.composer().syncCreateComposerDraft("draft", "notes");
        s.composer().setCreateComposerDuePreset(QuickTaskDuePreset::Tomorrow);
        // Closing resets title and due preset together, so the next composer starts empty.
        s.composer().closeCreateComposerForPanelDismiss();
        QVERIFY(!s.composer().isTaskCreateOpen());
        QVERIFY(s.browser().isDetailVisible()); // a detail is still open under it
        QVERIFY(s.composer().createComposerDraftTitle().isEmpty());
        QCOMPARE(s.composer().createComposerDuePreset(), QuickTaskDuePreset::None);

        // Same steps without a task detail underneath: now nothing is left to show, and the detail
        // area must go.
        s.composer().requestCreateTask(std::nullopt);
        s.browser().setTaskDetailOpen(false);
        s.composer().closeCreateComposerForPanelDismiss();
        QVERIFY(!s.browser().isDetailVisible());
    }
};

// Runs without a GUI application, since the composer is tested through its state and signals and
// no view is created.
QTEST_GUILESS_MAIN(QuickTaskComposerStateTest)
#include "tst_quicktaskcomposer.moc"
