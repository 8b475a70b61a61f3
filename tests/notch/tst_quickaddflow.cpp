// Quick add and the compact task pills on the real panel controller, over a fake window, virtual
// time, an in-memory task store and a scripted selection and frontmost application.

#include "../tasks/TaskStoreFixture.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/CompactTaskPills.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/QuickAddFlow.h"
#include "features/tasks/QuickTaskCaptureService.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakeApplicationTracker.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeReduceMotionSetting.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <QPromise>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr qint64 ownPid = 4242;
const ActiveWindow editorWindow{0x400001, 777, QStringLiteral("Editor")};

ScreenDescription plainScreen()
{
    ScreenDescription screen;
    screen.name = QStringLiteral("plain");
    screen.frame = {0, 0, 1920, 1080};
    screen.visibleFrame = {0, 0, 1920, 1055};
    return screen;
}

ScreenDescription notchedScreen()
{
    ScreenDescription screen;
    screen.name = QStringLiteral("built-in");
    screen.frame = {0, 0, 1512, 982};
    screen.visibleFrame = {0, 0, 1512, 945};
    screen.safeAreaInsets.top = 38;
    return screen;
}

// A selection reader whose answer the test gives when it likes (or at once, when `immediate`).
class ScriptedSelectionReader final : public SelectionReader {
public:
    bool immediate = true;
    SelectionReadResult result{SelectionReadResult::Status::Text, QStringLiteral("Buy milk"), false};
    int reads = 0;

    QFuture<SelectionReadResult> readSelectedText(qsizetype, int, const std::optional<SelectionSource>&) override
    {
        ++reads;
        m_promise = std::make_unique<QPromise<SelectionReadResult>>();
        m_promise->start();
        QFuture<SelectionReadResult> future = m_promise->future();
        if (immediate)
            finish();
        return future;
    }
    void finish()
    {
        if (!m_promise)
            return;
        m_promise->addResult(result);
        m_promise->finish();
        m_promise.reset();
    }

private:
    std::unique_ptr<QPromise<SelectionReadResult>> m_promise;
};

struct QuickAddIsland {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    TaskStoreFixture tasks;
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{ownPid};
    FakeReduceMotionSetting reduceMotion;
    FakeApplicationTracker applications{ownPid};
    ScriptedSelectionReader reader;
    QuickTaskCaptureService capture{reader, applications};
    FakePanelWindow* window = nullptr;
    std::unique_ptr<NotchPanelController> controller;
    Qt::KeyboardModifiers held;
    QStringList notes;
    QList<std::optional<double>> snapshots;
    int reminderEvaluations = 0;
    int titleFocusRequests = 0;

    explicit QuickAddIsland(QList<ScreenDescription> screenList = {plainScreen()}, bool regression = false)
    {
        screens.setScreens(screenList);
        pointer.place({700, 500});
        focus.focus(editorWindow);
        applications.activate(FakeApplicationTracker::make(777, QStringLiteral("Editor"), QStringLiteral("org.example.Editor")));
        tasks.make({});
        auto owned = std::make_unique<FakePanelWindow>();
        window = owned.get();
        controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{settings, time(), time(), screens, pointer, focus, &reduceMotion, nullptr, regression, {}},
            std::move(owned));
        controller->quickAdd().setHeldModifiersSource([this] { return held; });
        NotchPanelNeighbours& n = controller->neighbours;
        n.taskStore = tasks.store.get();
        n.captureService = &capture;
        n.quickAddChordActivated = [this] { notes << QStringLiteral("activated"); };
        n.quickAddChordSessionEnded = [this](double until) { notes << QStringLiteral("ended until %1").arg(until, 0, 'f', 3); };
        n.clearQuickAddChordDismissSuppression = [this] { notes << QStringLiteral("cleared"); };
        n.deferReminder = [this](const QUuid&) { notes << QStringLiteral("defer"); };
        n.completeReminder = [](const QUuid&) { return true; };
        n.snoozeReminder = [](const QUuid&) { return true; };
        n.publishRegressionSnapshot = [this](std::optional<double> progress) { snapshots << progress; };
        controller->onReminderEvaluationRequested = [this] { ++reminderEvaluations; };
        QObject::connect(&tasks.store->composer(), &QuickTaskComposerState::createComposerTitleFocusRequested,
                         [this] { ++titleFocusRequests; });
    }

    VirtualTime& time() { return tasks.time; }
    QuickTaskStore& store() { return *tasks.store; }
    NotchPanelModel& model() { return *controller->model(); }
    PanelState state() { return model().state(); }
    QuickAddFlow& flow() { return controller->quickAdd(); }

    // Lets a finished selection read reach the controller, then runs what is due now.
    void settle()
    {
        QCoreApplication::processEvents();
        time().runPending();
        QCoreApplication::processEvents();
        time().runPending();
    }
    void press()
    {
        controller->performQuickAddTask();
        settle();
    }
    // The composer's view: it opens on the pending request, as the Tasks tab does.
    void composerViewOpens()
    {
        if (store().composer().consumePendingCreateTaskRequest())
            store().composer().setTaskCreateOpen(true);
    }
    QuickTaskReminderPresentation reminder(const QString& title = QStringLiteral("Water plants"))
    {
        return {QUuid::createUuid(), title, QStringLiteral("Overdue"), true, QuickTaskUrgency::Overdue};
    }
};
} // namespace

class QuickAddFlowTest : public QObject {
    Q_OBJECT

private slots:
    // What one press leads to, by what is in front and what the selection gives.
    void outcomeOfOnePress_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("front");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<PanelState>("state");
        QTest::addColumn<bool>("composerRequested");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("reads");

        const int text = int(SelectionReadResult::Status::Text);
        QTest::newRow("switched off") << false << "editor" << text << "Buy milk" << QStringList() << PanelState::Collapsed
                                      << false << "" << 0;
        QTest::newRow("text captured") << true << "editor" << text << "  Buy \n  milk  " << QStringList{"Buy milk"}
                                       << PanelState::QuickTaskSuccess << false << "" << 1;
        QTest::newRow("html shown as text") << true << "editor" << text << "<b>Call</b> Ann" << QStringList{"<b>Call</b> Ann"}
                                            << PanelState::QuickTaskSuccess << false << "" << 1;
        QTest::newRow("nothing in front") << true << "none" << text << "Buy milk" << QStringList() << PanelState::Expanding
                                          << true << "" << 0;
        QTest::newRow("the island itself in front") << true << "own" << text << "Buy milk" << QStringList()
                                                    << PanelState::Expanding << true << "" << 0;
        QTest::newRow("front application has exited") << true << "exited" << text << "Buy milk" << QStringList()
                                                      << PanelState::Expanding << true << "" << 0;
        QTest::newRow("app without desktop file is not us")
            << true << "anonymous" << text << "Buy milk" << QStringList{"Buy milk"} << PanelState::QuickTaskSuccess << false
            << "" << 1;
        QTest::newRow("owner never answers") << true << "editor" << int(SelectionReadResult::Status::TimedOut) << ""
                                             << QStringList() << PanelState::Expanding << true << "copyFallbackFailed" << 1;
        QTest::newRow("no selection") << true << "editor" << int(SelectionReadResult::Status::NoOwner) << ""
                                      << QStringList() << PanelState::Expanding << true << "noSelection" << 1;
        QTest::newRow("blank selection") << true << "editor" << text << " \t\n " << QStringList() << PanelState::Expanding
                                         << true << "noSelection" << 1;
    }
    void outcomeOfOnePress()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, front);
        QFETCH(int, status);
        QFETCH(QString, text);
        QuickAddIsland island;
        island.settings.setQuickTasksEnabled(enabled);
        if (front == "none")
            island.applications.clearFrontmost();
        else if (front == "own")
            island.applications.activate(FakeApplicationTracker::make(ownPid, QStringLiteral("Kalvor")));
        else if (front == "exited")
            island.applications.terminate(777);
        else if (front == "anonymous")
            island.applications.activate(FakeApplicationTracker::make(999, QStringLiteral("xterm")));
        island.reader.result = {SelectionReadResult::Status(status), text, false};

        island.press();

        QTEST(TaskStoreFixture::titles(island.store().list().tasks()), "titles");
        QTEST(island.state(), "state");
        QTEST(island.store().composer().hasPendingCreateTaskRequest(), "composerRequested");
        const auto notice = island.store().composer().pendingCreateTaskCaptureNotice();
        QTEST(notice ? QuickTaskSelectionCaptureNotices::rawValue(*notice) : QString(), "notice");
        QTEST(island.reader.reads, "reads");
        if (island.state() == PanelState::QuickTaskSuccess) {
            const QuickTask task = island.store().list().tasks().first();
            QCOMPARE(island.model().quickTaskSuccess()->title, task.title);
            // The default snooze option (one hour) is the due date.
            QCOMPARE(task.dueDate, std::optional<QDateTime>(island.time().now().addSecs(3600)));
            QVERIFY(!island.window->acceptsFocus());
        }
    }

    // The keys typed with the chord, which the chord holds from its press: back to the application
    // in front when quick add is off or the selection becomes a task; to the island once it has
    // the keyboard for the composer; and, when the window manager never gives it the keyboard, to
    // the island all the same at the limit. Each hold is released once.
    void theKeysTypedWithTheChordGoWhereTheyBelong_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("grantsFocus");
        QTest::addColumn<QList<bool>>("withinOneSecond");
        QTest::addColumn<QList<bool>>("inTheEnd");

        const int text = int(SelectionReadResult::Status::Text);
        const int none = int(SelectionReadResult::Status::NoOwner);
        QTest::newRow("switched off") << false << text << true << QList<bool>{false} << QList<bool>{false};
        QTest::newRow("selection becomes a task") << true << text << true << QList<bool>{false} << QList<bool>{false};
        QTest::newRow("composer gets the focus") << true << none << true << QList<bool>{true} << QList<bool>{true};
        QTest::newRow("focus refused") << true << none << false << QList<bool>() << QList<bool>{true};
    }
    void theKeysTypedWithTheChordGoWhereTheyBelong()
    {
        QFETCH(bool, enabled);
        QFETCH(int, status);
        QFETCH(bool, grantsFocus);
        QuickAddIsland island;
        QList<bool> releases;
        island.controller->neighbours.releaseQuickAddKeys = [&](bool toIsland) { releases << toIsland; };
        island.settings.setQuickTasksEnabled(enabled);
        island.window->grantsActivation = grantsFocus;
        island.reader.result = {SelectionReadResult::Status(status), QStringLiteral("Buy milk"), false};

        island.press();
        island.composerViewOpens();
        for (int step = 0; step < 10; ++step)
            island.time().advance(0.1);
        QTEST(releases, "withinOneSecond");
        island.time().advance(QuickAddFlow::heldKeysLimit);
        QTEST(releases, "inTheEnd");
    }

    // Presses within 0.35 s of the last accepted one are ignored; a later one replaces the
    // session, and the older read's late result finds another session.
    void pressesAreDebouncedAndReplaceTheSession()
    {
        QuickAddIsland island;
        island.reader.immediate = false;
        island.controller->performQuickAddTask();
        const auto first = island.flow().sessionID();
        island.time().advance(0.3);
        island.controller->performQuickAddTask();
        QCOMPARE(island.reader.reads, 1);
        QCOMPARE(island.flow().sessionID(), first);
        island.time().advance(0.06); // 0.36 s after the first
        island.controller->performQuickAddTask();
        QCOMPARE(island.reader.reads, 2);
        QVERIFY(island.flow().sessionID() != first);
        QCOMPARE(island.notes.count(QStringLiteral("activated")), 2);

        // Fifty presses a second for a second: one session per debounce, and one task in the end.
        island.reader.immediate = true;
        for (int n = 0; n < 50; ++n) {
            island.controller->performQuickAddTask();
            island.time().advance(0.02);
        }
        island.settle();
        QVERIFY(island.reader.reads <= 2 + 3);
        QVERIFY(island.store().list().tasks().size() <= 3);
    }

    // The session stays open while the chord is held (at most 200 polls of 25 ms), ends 0.45 s
    // after its release and holds the Alt layer back for a grace of 2 s.
    void chordReleaseEndsTheSession_data()
    {
        QTest::addColumn<double>("heldFor");
        QTest::addColumn<double>("endsAfter");
        QTest::newRow("released at once") << 0.0 << 0.45;
        QTest::newRow("released after 0.11 s") << 0.11 << 0.575; // found by the poll at 0.125 s
        QTest::newRow("held for a minute") << 60.0 << 5.45;
    }
    void chordReleaseEndsTheSession()
    {
        QFETCH(double, heldFor);
        QFETCH(double, endsAfter);
        QuickAddIsland island;
        island.applications.clearFrontmost(); // the composer opens; the session is kept
        island.held = heldFor > 0 ? Qt::AltModifier | Qt::MetaModifier : Qt::NoModifier;
        island.press();
        QVERIFY(island.flow().hasActiveQuickAddSession());
        QVERIFY(island.controller->shouldSuppressOptionLayerDismiss());
        if (heldFor > 0 && heldFor < endsAfter) {
            island.time().advance(heldFor);
            island.held = Qt::NoModifier;
        }
        const double start = heldFor > 0 && heldFor < endsAfter ? heldFor : 0;
        island.time().advance(endsAfter - start - 0.01);
        QVERIFY(island.flow().hasActiveQuickAddSession());
        island.time().advance(0.011);
        QVERIFY(!island.flow().hasActiveQuickAddSession());
        QVERIFY(island.notes.last().startsWith(QStringLiteral("ended until")));
        QVERIFY(island.controller->shouldSuppressOptionLayerDismiss()); // the grace
        island.time().advance(QuickAddFlow::shortcutGrace);
        QVERIFY(!island.controller->shouldSuppressOptionLayerDismiss());
    }

    // A capture slower than 0.42 s: the composer opens first, and the captured text still makes
    // the task and the pill replaces the open island.
    void slowCaptureOpensTheComposerFirst()
    {
        QuickAddIsland island;
        island.reader.immediate = false;
        island.controller->performQuickAddTask();
        island.time().advance(0.41);
        QVERIFY(!island.store().composer().hasPendingCreateTaskRequest());
        island.time().advance(0.02);
        QVERIFY(island.store().composer().hasPendingCreateTaskRequest());
        QCOMPARE(island.flow().creatorOpenedSessionID(), island.flow().sessionID());
        QCOMPARE(island.state(), PanelState::Expanding);
        island.reader.finish();
        island.settle();
        QCOMPARE(TaskStoreFixture::titles(island.store().list().tasks()), QStringList{"Buy milk"});
        QCOMPARE(island.state(), PanelState::QuickTaskSuccess);
    }

    // A result that makes no task after the composer opened shows its notice in the open
    // composer instead of opening another one.
    void lateResultsGoToTheOpenComposer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("notice");
        QTest::newRow("blank text: its notice in the open composer") << int(SelectionReadResult::Status::Text) << "   "
                                                                     << "noSelection";
        QTest::newRow("failure shows its notice") << int(SelectionReadResult::Status::TimedOut) << ""
                                                  << "copyFallbackFailed";
    }
    void lateResultsGoToTheOpenComposer()
    {
        QFETCH(int, status);
        QFETCH(QString, draft);
        QFETCH(QString, notice);
        QuickAddIsland island;
        island.reader.immediate = false;
        island.reader.result = {SelectionReadResult::Status(status), draft, false};
        island.controller->performQuickAddTask();
        island.time().advance(0.5);
        island.composerViewOpens();
        const QUuid requests = island.store().composer().createTaskRequestID();
        island.reader.finish();
        island.settle();
        QVERIFY(island.store().list().tasks().isEmpty());
        QCOMPARE(island.store().composer().createTaskRequestID(), requests); // no second composer
        QCOMPARE(island.store().composer().pendingCreateTaskDraftTitle().value_or(QString()), draft.trimmed());
        const auto active = island.store().composer().activeCreateTaskCaptureNotice();
        QCOMPARE(active ? QuickTaskSelectionCaptureNotices::rawValue(*active) : QString(), notice);
    }

    // The chord pressed again in the island's open composer is the composer's create key, as its
    // button shows: the composer is asked to create the task from its draft. A blank draft, a
    // composer showing its confirmation, or another application in front keeps what a press does
    // elsewhere (no second composer; the front application's selection becomes the task).
    void theChordInTheOpenComposerCreatesItsTask_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("confirming");
        QTest::addColumn<bool>("editorInFront");
        QTest::addColumn<bool>("submits");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<PanelState>("state");

        QTest::newRow("a title") << "Fix the gate" << false << false << true << QStringList() << PanelState::Expanded;
        QTest::newRow("blank title") << "  \n " << false << false << false << QStringList() << PanelState::Expanded;
        QTest::newRow("confirming") << "Fix the gate" << true << false << false << QStringList() << PanelState::Expanded;
        QTest::newRow("another application in front")
            << "Fix the gate" << false << true << false << QStringList{"Buy milk"} << PanelState::QuickTaskSuccess;
    }
    void theChordInTheOpenComposerCreatesItsTask()
    {
        QFETCH(QString, draft);
        QFETCH(bool, confirming);
        QFETCH(bool, editorInFront);
        QuickAddIsland island;
        QList<bool> releases;
        island.controller->neighbours.releaseQuickAddKeys = [&](bool toIsland) { releases << toIsland; };
        island.applications.activate(FakeApplicationTracker::make(ownPid, QStringLiteral("Kalvor")));
        island.press();
        island.composerViewOpens();
        island.time().advance(1);
        QCOMPARE(island.state(), PanelState::Expanded);
        QuickTaskComposerState& composer = island.store().composer();
        composer.syncCreateComposerDraft(draft, QString());
        if (confirming)
            composer.setCreateComposerConfirmationTitle(draft);
        if (editorInFront)
            island.applications.activate(FakeApplicationTracker::make(777, QStringLiteral("Editor"), QStringLiteral("org.example.Editor")));
        const QUuid requests = composer.createTaskRequestID();
        QList<TaskCreateComposerKeyboardAction> actions;
        QObject::connect(&composer, &QuickTaskComposerState::createComposerKeyboardActionRequested,
                         [&](TaskCreateComposerKeyboardAction action) { actions << action; });
        releases.clear();

        island.press();
        island.time().advance(0.1);

        QFETCH(bool, submits);
        QCOMPARE(actions, submits ? QList<TaskCreateComposerKeyboardAction>{TaskCreateComposerKeyboardAction::Submit}
                                  : QList<TaskCreateComposerKeyboardAction>());
        QCOMPARE(composer.createTaskRequestID(), requests);
        QTEST(TaskStoreFixture::titles(island.store().list().tasks()), "titles");
        QTEST(island.state(), "state");
        QCOMPARE(island.reader.reads, editorInFront ? 1 : 0);
        // The keys typed with the chord are the island's while it stays open with the focus.
        QVERIFY(!releases.isEmpty());
        QCOMPARE(releases.last(), !editorInFront);
        QCOMPARE(island.notes.count(QStringLiteral("activated")), 2);
    }

    // A result for a session that has ended makes nothing.
    void resultOfAnEndedSessionIsDropped()
    {
        QuickAddIsland island;
        island.reader.immediate = false;
        island.controller->performQuickAddTask();
        island.controller->completeQuickAddComposerSession();
        island.reader.finish();
        island.settle();
        island.time().advance(1);
        QVERIFY(island.store().list().tasks().isEmpty());
        QVERIFY(!island.store().composer().hasPendingCreateTaskRequest());
        QCOMPARE(island.state(), PanelState::Collapsed);
    }

    // Opening the composer by hand ends the session and lifts the Alt layer's hold at once.
    void manualComposerEndsTheHold()
    {
        QuickAddIsland island;
        island.applications.clearFrontmost();
        island.held = Qt::AltModifier;
        island.press();
        QVERIFY(island.controller->shouldSuppressOptionLayerDismiss());
        island.controller->prepareManualCreateComposerPresentation();
        QVERIFY(!island.flow().hasActiveQuickAddSession());
        QCOMPARE(island.flow().shortcutGraceUntil(), 0.0);
        QVERIFY(!island.controller->shouldSuppressOptionLayerDismiss());
        QCOMPARE(island.notes.last(), QStringLiteral("cleared"));
    }

    // The title focus is asked for twice, at the policy's delays; a new request replaces the
    // pending attempts, and it reaches the composer only while it is open on the title.
    void titleFocusAttempts_data()
    {
        QTest::addColumn<bool>("afterLaunch");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::newRow("after launch") << true << false << 0.032 << 0.128;
        QTest::newRow("after launch, reduce motion") << true << true << 0.048 << 0.168;
        QTest::newRow("immediate") << false << false << 0.0 << 0.048;
    }
    void titleFocusAttempts()
    {
        QFETCH(bool, afterLaunch);
        QFETCH(bool, reduceMotion);
        QFETCH(double, first);
        QFETCH(double, second);
        QuickAddIsland island;
        island.reduceMotion.set(reduceMotion);
        island.controller->present(PanelPresentationReason::Explicit);
        island.time().advance(1);
        island.store().composer().requestCreateTask(std::nullopt);
        island.composerViewOpens();
        island.titleFocusRequests = 0;
        island.flow().requestCreateComposerTitleFocusWhenReady(afterLaunch);
        if (first > 0) {
            island.time().advance(first - 0.001);
            QCOMPARE(island.titleFocusRequests, 0);
            island.time().advance(0.001);
        } else {
            island.time().runPending();
        }
        QCOMPARE(island.titleFocusRequests, 1);
        island.time().advance(second - first - 0.001);
        QCOMPARE(island.titleFocusRequests, 1);
        island.time().advance(0.001);
        QCOMPARE(island.titleFocusRequests, 2);

        // Replaced before its first attempt, then cancelled by the dismissal.
        island.flow().requestCreateComposerTitleFocusWhenReady(true);
        island.flow().requestCreateComposerTitleFocusWhenReady(true);
        island.time().advance(1);
        QCOMPARE(island.titleFocusRequests, 4);
        island.flow().requestCreateComposerTitleFocusWhenReady(true);
        island.controller->dismissExplicitly();
        island.time().advance(1);
        QCOMPARE(island.titleFocusRequests, 4);
    }

    // The due date of a quick-added task follows the default snooze option, in the calendar.
    void defaultDueDate_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("due");
        const QDateTime evening = TaskFixtures::at("Europe/Berlin", 2026, 3, 11, 23, 30);
        QTest::newRow("20m over midnight") << "20m" << evening << TaskFixtures::at("Europe/Berlin", 2026, 3, 11, 23, 50);
        QTest::newRow("2h over midnight") << "2h" << evening << TaskFixtures::at("Europe/Berlin", 2026, 3, 12, 1, 30);
        QTest::newRow("tomorrow at 23:30") << "Tomorrow" << evening << TaskFixtures::at("Europe/Berlin", 2026, 3, 12, 23, 30);
        // The clocks go forward on 29 March 2026: the same time of day, 23 hours later.
        const QDateTime beforeChange = TaskFixtures::at("Europe/Berlin", 2026, 3, 28, 9, 30);
        QTest::newRow("tomorrow across the change") << "Tomorrow" << beforeChange
                                                    << TaskFixtures::at("Europe/Berlin", 2026, 3, 29, 9, 30);
        QTest::newRow("1h across the change") << "1h" << TaskFixtures::at("Europe/Berlin", 2026, 3, 29, 1, 30)
                                              << TaskFixtures::at("Europe/Berlin", 2026, 3, 29, 3, 30);
    }
    void defaultDueDate()
    {
        QFETCH(QString, option);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, due);
        QuickAddIsland island;
        island.settings.setDefaultTaskSnoozeOptionRawValue(option);
        const auto date = QuickAddFlow::defaultQuickAddDueDate(island.settings, now,
                                                               QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
        QVERIFY(date);
        QCOMPARE(date->toUTC(), due.toUTC());
    }

    // --- Pills ----------------------------------------------------------------------------------

    // On a plain screen the confirmation steps through its phases and fades; on a notched screen
    // it morphs by its progress and contracts. Both close 2.35 s after they appeared.
    void successPillGrowsAndLeaves_data()
    {
        QTest::addColumn<bool>("notched");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<QStringList>("phases");
        QTest::addColumn<double>("settledAfter");
        QTest::addColumn<double>("goneAfterTimer");
        QTest::newRow("plain") << false << false << QStringList{"bloom", "settle", "expanded", "contract", "fadeOut", "seed"}
                               << 0.055 + 0.18 << 0.095 + 0.12;
        QTest::newRow("plain, reduce motion")
            << false << true << QStringList{"bloom", "settle", "expanded", "contract", "fadeOut", "seed"} << 0.04 + 0.18
            << 0.095 + 0.12;
        QTest::newRow("notched") << true << false << QStringList{"bloom", "expanded", "contract", "seed"} << 0.032 + 0.64
                                 << 0.46;
        QTest::newRow("notched, reduce motion") << true << true << QStringList{"bloom", "expanded", "contract", "seed"}
                                                << 0.032 + 0.36 << 0.22;
    }
    void successPillGrowsAndLeaves()
    {
        QFETCH(bool, notched);
        QFETCH(bool, reduceMotion);
        QFETCH(double, settledAfter);
        QFETCH(double, goneAfterTimer);
        QuickAddIsland island({notched ? notchedScreen() : plainScreen()});
        island.reduceMotion.set(reduceMotion);
        QStringList phases;
        QObject::connect(&island.model(), &NotchPanelModel::motionPhaseChanged,
                         [&] { phases << IslandMotionPhases::name(island.model().motionPhase()); });
        island.controller->showQuickTaskSuccess({QUuid::createUuid(), QStringLiteral("Buy milk")});
        QCOMPARE(island.state(), PanelState::QuickTaskSuccess);
        QVERIFY(island.window->isVisible());
        QVERIFY(!island.window->acceptsFocus());
        island.time().advance(settledAfter - 0.002);
        QVERIFY(island.model().motionPhase() != IslandMotionPhase::Expanded);
        island.time().advance(0.002);
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Expanded);
        island.time().advance(CompactTaskPills::quickTaskSuccessDuration - settledAfter);
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Contract);
        island.time().advance(goneAfterTimer - 0.002);
        QCOMPARE(island.state(), PanelState::QuickTaskSuccess);
        island.time().advance(0.002);
        QCOMPARE(island.state(), PanelState::Collapsed);
        QVERIFY(!island.window->isVisible());
        QVERIFY(!island.model().quickTaskSuccess());
        QTEST(phases, "phases");
        QCOMPARE(island.reminderEvaluations, 0); // only a reminder pill asks again
    }

    // The reminder pill always morphs; its dismissals defer the task only when they come from
    // outside, and every one asks the coordinator to look again once the pill is gone.
    void reminderPillActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("complete") << "complete" << QStringList();
        QTest::newRow("snooze") << "snooze" << QStringList();
        QTest::newRow("outside dismissal") << "outside" << QStringList{"defer"};
        QTest::newRow("dismissed while growing") << "early" << QStringList{"defer"};
    }
    void reminderPillActions()
    {
        QFETCH(QString, action);
        QuickAddIsland island;
        island.controller->presentTaskReminder(island.reminder());
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Bloom);
        QVERIFY(!island.window->acceptsFocus());
        if (action != "early") {
            island.time().advance(0.032 + 0.64);
            QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Expanded);
            QCOMPARE(island.model().launchMorphProgress(), 1.0);
        } else {
            island.time().advance(0.1);
        }
        if (action == "complete")
            island.controller->completeTaskReminder();
        else if (action == "snooze")
            island.controller->snoozeTaskReminder();
        else
            island.controller->dismiss(PanelPresentationReason::Explicit);
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Contract);
        island.time().advance(0.46);
        QCOMPARE(island.state(), PanelState::Collapsed);
        QVERIFY(!island.model().taskReminder());
        QTEST(island.notes.filter(QStringLiteral("defer")), "notes");
        QCOMPARE(island.reminderEvaluations, 1);
        // The growth never came back.
        island.time().advance(2);
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Seed);
    }

    // A reminder whose task is gone: the pill's actions do nothing and it stays.
    void reminderForADeletedTaskStays()
    {
        QuickAddIsland island;
        island.controller->neighbours.completeReminder = [](const QUuid&) { return false; };
        island.controller->neighbours.snoozeReminder = [](const QUuid&) { return false; };
        island.controller->presentTaskReminder(island.reminder());
        island.time().advance(1);
        island.controller->completeTaskReminder();
        island.controller->snoozeTaskReminder();
        island.controller->openTaskReminderDetail();
        island.time().advance(1);
        QCOMPARE(island.state(), PanelState::TaskReminder);
    }

    // A second quick add while the confirmation shows starts its dismissal at once; the new
    // task's pill then replaces it.
    void secondQuickAddStartsTheDismissalAtOnce()
    {
        QuickAddIsland island;
        island.press();
        QCOMPARE(island.state(), PanelState::QuickTaskSuccess);
        island.time().advance(1);
        island.reader.immediate = false;
        island.reader.result.text = QStringLiteral("Call Ann");
        island.controller->performQuickAddTask();
        island.time().runPending();
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Contract);
        island.reader.finish();
        island.settle();
        QCOMPARE(island.model().quickTaskSuccess()->title, QStringLiteral("Call Ann"));
        island.time().advance(1);
        QCOMPARE(island.state(), PanelState::QuickTaskSuccess);
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Expanded);
        island.time().advance(2);
        QCOMPARE(island.state(), PanelState::Collapsed);
    }

    // Opening the island over a pill voids every step the pill left.
    void presentationVoidsThePillsSteps()
    {
        QuickAddIsland island;
        island.controller->showQuickTaskSuccess({QUuid::createUuid(), QStringLiteral("Buy milk")});
        island.time().advance(0.01);
        island.controller->present(PanelPresentationReason::Explicit);
        island.time().advance(3);
        QCOMPARE(island.state(), PanelState::Expanded);
        QVERIFY(island.window->isVisible());
    }

    // With the regression channel on, the morphing contraction is published in 24 steps.
    void steppedContractionIsPublished()
    {
        QuickAddIsland island({plainScreen()}, true);
        island.controller->presentTaskReminder(island.reminder());
        island.time().advance(1);
        island.snapshots.clear();
        island.controller->completeTaskReminder();
        island.time().advance(2);
        QList<std::optional<double>> expected{1.0};
        for (int k = 1; k <= 24; ++k)
            expected << std::max(1.0 - k / 24.0, 0.0);
        expected << 0.0 << std::nullopt;
        // The collapse may publish more plain snapshots after the last override.
        QVERIFY(island.snapshots.size() >= expected.size());
        QCOMPARE(island.snapshots.mid(0, expected.size()), expected);
        QCOMPARE(island.state(), PanelState::Collapsed);
    }

    // The screen list empty while a pill shows: it still shows, where the window was, and leaves.
    void pillWithoutAScreen()
    {
        QuickAddIsland island;
        island.screens.setScreens({});
        island.controller->showQuickTaskSuccess({QUuid::createUuid(), QString(10000, QLatin1Char('x'))});
        QCOMPARE(island.state(), PanelState::QuickTaskSuccess);
        island.time().advance(3);
        QCOMPARE(island.state(), PanelState::Collapsed);
    }
};

QTEST_MAIN(QuickAddFlowTest)
#include "tst_quickaddflow.moc"
