#include "../tasks/TaskStoreFixture.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickTaskDetailAutosaves.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "features/tasks/TaskDetailCompletionButtonPolicy.h"
#include "features/tasks/TaskDetailHistoryFormatter.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "views/TaskDetailEditor.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using F = TaskFixtures;
using Button = TaskDetailCompletionButtonPolicy;

namespace {
// A detail of task 1 over a real store on virtual time (10:00 in Berlin), with real settings.
struct Detail {
    TaskStoreFixture f;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, QDir::tempPath()};
    SettingsStore settings{defaults, onboarding};
    QuickTaskStore* store = nullptr;
    std::unique_ptr<TaskDetailEditor> editor;
    int backs = 0;

    explicit Detail(QList<QuickTask> tasks = {}, bool reduceMotion = false)
    {
        if (tasks.isEmpty())
            tasks = {F::task(1, f.now().addSecs(-600), f.now().addSecs(7200)), F::task(2, f.now().addSecs(-900))};
        store = &f.make(std::move(tasks));
        open(1, reduceMotion);
    }
    void open(int n, bool reduceMotion = false)
    {
        editor = std::make_unique<TaskDetailEditor>();
        editor->setTimeSources(&f.time, &f.time);
        editor->setReduceMotion(reduceMotion);
        editor->setStore(store);
        editor->setSettings(&settings);
        editor->setTask(stored(n));
        QObject::connect(editor.get(), &TaskDetailEditor::back, [this] { ++backs; });
    }
    QuickTask stored(int n) const { return *store->list().task(F::id(n)); }
    int saves() const { return int(f.persistence->saves.size()); }
    void advanceMs(int ms) { f.time.advance(ms / 1000.0); }
};
} // namespace

class TaskDetailEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Typing saves once per pause: one update, 280 ms after the last keystroke.
    void aBurstOfKeystrokesGivesOneSaveAfterTheLast()
    {
        Detail d;
        const int before = d.saves();
        for (const QString& text : {QStringLiteral("T"), QStringLiteral("Ta"), QStringLiteral("Tax")}) {
            d.editor->setEditTitle(text);
            d.advanceMs(100);
        }
        QCOMPARE(d.saves(), before);
        d.advanceMs(179);
        QCOMPARE(d.saves(), before);
        d.advanceMs(1);
        QCOMPARE(d.saves(), before + 1);
        QCOMPARE(d.stored(1).title, QStringLiteral("Tax"));
        QCOMPARE(QuickTaskDetailAutosaves::of(*d.store).pendingCount(), 0);
    }

    // A keystroke re-formats nothing it does not change: the due line, its colour and the history
    // texts are announced only when the task itself changes.
    void aKeystrokeAnnouncesOnlyWhatItChanges_data()
    {
        QTest::addColumn<bool>("inNotes");
        QTest::newRow("title") << false;
        QTest::newRow("notes") << true;
    }
    void aKeystrokeAnnouncesOnlyWhatItChanges()
    {
        QFETCH(bool, inNotes);
        Detail d;
        QSignalSpy preview(d.editor.get(), &TaskDetailEditor::previewChanged);
        QSignalSpy notesPreview(d.editor.get(), &TaskDetailEditor::notesPreviewChanged);
        if (inNotes)
            d.editor->setEditNotes(QStringLiteral("call first"));
        else
            d.editor->setEditTitle(QStringLiteral("Pay rent today"));
        QCOMPARE(preview.count(), 0);
        QCOMPARE(notesPreview.count(), inNotes ? 1 : 0);
        if (inNotes)
            QCOMPARE(d.editor->trimmedNotes(), QStringLiteral("call first"));
        // The save changes the stored task: everything is announced once.
        d.advanceMs(280);
        QCOMPARE(preview.count(), 1);
        QCOMPARE(notesPreview.count(), inNotes ? 2 : 1);
    }

    // An open detail's due line keeps up with the time: its relative text and colour are read
    // again as the due time nears and passes (it once kept "Due now" while the task was late).
    // A completed task's line names its completion, so nothing is read again for it.
    void theDueLineFollowsTheTime()
    {
        const QDateTime now = TaskStoreFixture().now();
        Detail d({F::task(1, now.addSecs(-600), now.addSecs(150))});
        QVERIFY2(d.editor->dueLineText().startsWith(QStringLiteral("in 3m")), qPrintable(d.editor->dueLineText()));
        const QColor before = d.editor->detailMetaColor();
        QSignalSpy preview(d.editor.get(), &TaskDetailEditor::previewChanged);
        d.advanceMs(30'000);
        QVERIFY2(d.editor->dueLineText().startsWith(QStringLiteral("in 2m")), qPrintable(d.editor->dueLineText()));
        d.advanceMs(240'000);
        QVERIFY2(d.editor->dueLineText().startsWith(QStringLiteral("2m late")), qPrintable(d.editor->dueLineText()));
        QVERIFY(d.editor->detailMetaColor() != before);
        QVERIFY(preview.count() >= 3);

        // Hidden with the closed island, it waits; shown again, it reads the time anew.
        d.editor->setOnScreen(false);
        preview.clear();
        d.advanceMs(600'000);
        QCOMPARE(preview.count(), 0);
        d.editor->setOnScreen(true);
        QVERIFY2(d.editor->dueLineText().startsWith(QStringLiteral("12m late")), qPrintable(d.editor->dueLineText()));
        QCOMPARE(preview.count(), 1);

        d.store->list().setCompleted(d.stored(1), true, d.f.time.now());
        preview.clear();
        d.advanceMs(600'000);
        QCOMPARE(preview.count(), 0);
    }

    // Closing the detail does not cancel its save: the quick-tasks.json file gets the text.
    void aClosedDetailStillSavesWhenTheWaitEnds()
    {
        QTemporaryDir base;
        TaskStoreFixture f;
        auto persistence = std::make_shared<QuickTaskFilePersistence>(base.path());
        QuickTaskStore store(persistence, 30, true, f.time);
        QTRY_VERIFY(store.list().isLoaded());
        const auto task = store.list().add(QStringLiteral("Pay rent"), std::nullopt, std::nullopt, f.now());
        QVERIFY(task);
        {
            TaskDetailEditor editor;
            editor.setTimeSources(&f.time, &f.time);
            editor.setStore(&store);
            editor.setTask(*task);
            editor.setEditNotes(QStringLiteral("before the 5th"));
            f.time.advance(0.1);
        }
        f.time.advance(0.18);
        QCOMPARE(store.list().task(task->id)->notes, std::optional<QString>(QStringLiteral("before the 5th")));
        QTRY_VERIFY(persistence->waitForIdle(1000));
        QFile file(persistence->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("before the 5th"));
    }

    // A save that waited across a snooze writes the due date the store holds then.
    void aWaitingSaveKeepsASnooze_data()
    {
        QTest::addColumn<bool>("fromPill");
        QTest::newRow("detail snooze") << false;
        QTest::newRow("reminder pill snooze") << true;
    }
    void aWaitingSaveKeepsASnooze()
    {
        QFETCH(bool, fromPill);
        Detail d;
        d.editor->setEditNotes(QStringLiteral("call first"));
        d.advanceMs(100);
        if (fromPill) {
            d.store->list().snooze(d.stored(1), d.f.now().addSecs(1200));
        } else {
            d.editor->selectSnoozePreset(QStringLiteral("1h"));
            QCOMPARE(d.editor->hasPendingAutosave(), false);
        }
        const QuickTask afterSnooze = d.stored(1);
        d.advanceMs(400);
        QCOMPARE(d.stored(1).dueDate, afterSnooze.dueDate);
        QCOMPARE(d.stored(1).snoozedUntil, afterSnooze.snoozedUntil);
        QCOMPARE(d.stored(1).notes, std::optional<QString>(QStringLiteral("call first")));
        if (!fromPill)
            QCOMPARE(d.stored(1).dueDate, std::optional<QDateTime>(d.f.now().addMSecs(-400).addSecs(3600)));
    }

    // Later keystrokes move the waiting save on past its first wait; moved on, it is still dropped
    // by a snooze (which writes the texts itself) or run at once by a task switch, and never twice.
    void aMovedSaveIsStillDroppedOrRunAtOnce_data()
    {
        QTest::addColumn<bool>("bySnooze");
        QTest::newRow("snooze") << true;
        QTest::newRow("task switch") << false;
    }
    void aMovedSaveIsStillDroppedOrRunAtOnce()
    {
        QFETCH(bool, bySnooze);
        Detail d;
        const int before = d.saves();
        d.editor->setEditTitle(QStringLiteral("Ren"));
        d.advanceMs(200);
        d.editor->setEditTitle(QStringLiteral("Renamed"));
        d.advanceMs(200);
        QVERIFY(d.editor->hasPendingAutosave());
        QCOMPARE(d.saves(), before);
        if (bySnooze)
            d.editor->selectSnoozePreset(QStringLiteral("1h"));
        else
            d.editor->setTask(d.stored(2));
        QCOMPARE(d.stored(1).title, QStringLiteral("Renamed"));
        QCOMPARE(d.saves(), before + 1);
        QCOMPARE(QuickTaskDetailAutosaves::of(*d.store).pendingCount(), 0);
        d.advanceMs(1000);
        QCOMPARE(d.saves(), before + 1);
    }

    // Switching the detail to another task while a save waits stores the old task's edits at once.
    void aTaskSwitchSavesThePreviousTaskFirst()
    {
        Detail d;
        d.editor->setEditTitle(QStringLiteral("Renamed"));
        d.advanceMs(50);
        d.editor->setTask(d.stored(2));
        QCOMPARE(d.stored(1).title, QStringLiteral("Renamed"));
        QCOMPARE(d.editor->editTitle(), QStringLiteral("Task 2"));
        QCOMPARE(d.editor->snoozePreset(), std::nullopt);
        d.advanceMs(1000);
        QCOMPARE(d.stored(2).title, QStringLiteral("Task 2"));
    }

    // The delete job deletes what it captured and closes only the detail still showing it.
    void aDeleteClosesOnlyTheDetailStillShowingItsTask_data()
    {
        QTest::addColumn<bool>("switchTask");
        QTest::addColumn<int>("backs");
        QTest::newRow("still showing") << false << 1;
        QTest::newRow("another task opened") << true << 0;
    }
    void aDeleteClosesOnlyTheDetailStillShowingItsTask()
    {
        QFETCH(bool, switchTask);
        Detail d;
        d.editor->deleteWithFeedback();
        d.editor->deleteWithFeedback();
        QCOMPARE(d.editor->isDeleting(), true);
        if (switchTask)
            d.editor->setTask(d.stored(2));
        d.advanceMs(359);
        QVERIFY(d.store->list().task(F::id(1)));
        d.advanceMs(1);
        QVERIFY(!d.store->list().task(F::id(1)));
        QVERIFY(d.store->list().task(F::id(2)));
        QTEST(d.backs, "backs");
    }
    void underReduceMotionTheTaskLeavesAfterTheShorterWait()
    {
        Detail d({}, true);
        d.editor->deleteWithFeedback();
        d.advanceMs(119);
        QVERIFY(d.store->list().task(F::id(1)));
        d.advanceMs(1);
        QVERIFY(!d.store->list().task(F::id(1)));
        QCOMPARE(d.backs, 1);
    }
    void aDeleteOutlivesItsDetail()
    {
        Detail d;
        d.editor->deleteWithFeedback();
        d.editor.reset();
        d.advanceMs(400);
        QVERIFY(!d.store->list().task(F::id(1)));
    }

    // A blank title stores nothing while the detail stays, refuses a snooze without leaving a
    // pill selected, and gives its notes to the stored title when the detail goes.
    void aBlankTitleKeepsItsNotesWhenTheDetailGoes_data()
    {
        QTest::addColumn<bool>("saveWaiting");
        QTest::newRow("closed while the save waits") << true;
        QTest::newRow("closed after the save ran") << false;
    }
    void aBlankTitleKeepsItsNotesWhenTheDetailGoes()
    {
        QFETCH(bool, saveWaiting);
        Detail d;
        d.editor->setEditTitle(QString());
        d.editor->setEditNotes(QStringLiteral("keep me"));
        d.editor->selectSnoozePreset(QStringLiteral("20m"));
        QCOMPARE(d.editor->snoozePreset(), std::nullopt);
        if (!saveWaiting) {
            d.advanceMs(300);
            QCOMPARE(d.stored(1).notes, std::nullopt);
        }
        d.editor.reset();
        d.advanceMs(300);
        QCOMPARE(d.stored(1).title, QStringLiteral("Task 1"));
        QCOMPARE(d.stored(1).notes, std::optional<QString>(QStringLiteral("keep me")));
        QCOMPARE(d.stored(1).dueDate, std::optional<QDateTime>(d.f.now().addMSecs(saveWaiting ? -300 : -600).addSecs(7200)));
    }
    void aTitleTypedAgainStoresTitleAndNotesTogether()
    {
        Detail d;
        d.editor->setEditTitle(QString());
        d.editor->setEditNotes(QStringLiteral("later"));
        d.advanceMs(300);
        QCOMPARE(d.stored(1).notes, std::nullopt);
        d.editor->setEditTitle(QStringLiteral("Back"));
        d.advanceMs(300);
        QCOMPARE(d.stored(1).title, QStringLiteral("Back"));
        QCOMPARE(d.stored(1).notes, std::optional<QString>(QStringLiteral("later")));
    }

    // A task deleted elsewhere: every operation leaves the store alone and Back still closes.
    void aTaskDeletedElsewhereLeavesTheDetailUsable()
    {
        Detail d;
        d.store->list().remove(d.stored(1));
        const int saves = d.saves();
        d.editor->setEditTitle(QStringLiteral("ghost"));
        d.editor->selectSnoozePreset(QStringLiteral("1h"));
        d.editor->performCompletionAction();
        d.advanceMs(400);
        QCOMPARE(d.saves(), saves);
        QCOMPARE(d.store->list().taskCount(), 1);
        d.editor->goBack();
        QCOMPARE(d.backs, 1);
    }

    // Snooze dates at 10:00 in Berlin; Tomorrow keeps the wall time across the spring change.
    void snoozePresetsSetTheDueDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QDateTime>("due");
        const QDateTime ten = F::at("Europe/Berlin", 2026, 3, 11, 10, 0);
        QTest::newRow("20m") << ten << QStringLiteral("20m") << ten.addSecs(1200);
        QTest::newRow("1h") << ten << QStringLiteral("1h") << ten.addSecs(3600);
        QTest::newRow("2h") << ten << QStringLiteral("2h") << ten.addSecs(7200);
        QTest::newRow("Tomorrow") << ten << QStringLiteral("Tomorrow") << F::at("Europe/Berlin", 2026, 3, 12, 10, 0);
        QTest::newRow("Tomorrow across the spring change")
            << F::at("Europe/Berlin", 2026, 3, 28, 10, 0) << QStringLiteral("Tomorrow") << F::at("Europe/Berlin", 2026, 3, 29, 10, 0);
    }
    void snoozePresetsSetTheDueDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, preset);
        // Due in three days, so every preset moves the due date (a moved due date lifts a snooze).
        Detail d({F::task(1, TaskStoreFixture().now().addSecs(-600), TaskStoreFixture().now().addDays(3))});
        d.f.time.setWallTime(now);
        d.store->list().snooze(d.stored(1), now.addSecs(60));
        d.editor->selectSnoozePreset(preset);
        QCOMPARE(d.editor->snoozePresetRawValue(), preset);
        QTEST(*d.stored(1).dueDate, "due");
        QCOMPARE(d.stored(1).snoozedUntil, std::nullopt);
    }
    void aCustomSnoozeFollowsThePicker()
    {
        Detail d({F::task(1, F::at("Europe/Berlin", 2026, 3, 11, 9, 0))});
        // No due date: the picker starts an hour after the detail opened.
        QCOMPARE(d.editor->snoozeCustomDueDate(), d.f.now().addSecs(3600));
        d.editor->setSnoozeCustomDueDate(d.f.now().addSecs(600));
        QCOMPARE(d.stored(1).dueDate, std::nullopt);
        d.editor->selectSnoozePreset(QStringLiteral("Custom"));
        QCOMPARE(d.stored(1).dueDate, std::optional<QDateTime>(d.f.now().addSecs(600)));
        d.editor->setSnoozeCustomDueDate(d.f.now().addSecs(900));
        QCOMPARE(d.stored(1).dueDate, std::optional<QDateTime>(d.f.now().addSecs(900)));
    }

    // The offered snooze pills follow the four switches; Custom always, "No due date" never.
    void theSnoozePillsFollowTheSwitches()
    {
        Detail d;
        QCOMPARE(d.editor->snoozePresets(),
                 QStringList({QStringLiteral("20m"), QStringLiteral("1h"), QStringLiteral("2h"), QStringLiteral("Tomorrow"), QStringLiteral("Custom")}));
        QSignalSpy changed(d.editor.get(), &TaskDetailEditor::snoozePresetsChanged);
        d.settings.setTaskSnoozeTwentyMinutesEnabled(false);
        d.settings.setTaskSnoozeOneHourEnabled(false);
        d.settings.setTaskSnoozeTwoHoursEnabled(false);
        d.settings.setTaskSnoozeTomorrowEnabled(false);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(d.editor->snoozePresets(), QStringList({QStringLiteral("Custom")}));
    }

    // The completion button by the task's state.
    void theCompletionButtonFollowsTheTaskState_data()
    {
        QTest::addColumn<QuickTask>("task");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("prominent");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("action");
        const QDateTime t = F::utc(2026, 3, 1, 8, 0);
        const QuickTask open = F::task(1, t);
        QTest::newRow("archived") << F::archived(F::completed(open, t), t) << "Restore to Completed"
                                  << "arrow.uturn.backward.circle"
                                  << "mint"
                                  << true << 30.0 << int(Button::Action::RestoreArchived);
        QTest::newRow("completed") << F::completed(open, t) << "Reopen Task"
                                   << "arrow.uturn.backward"
                                   << "green" << false << 34.0
                                   << int(Button::Action::Reopen);
        QTest::newRow("open") << open << "Complete Task"
                              << "checkmark"
                              << "green" << true << 34.0 << int(Button::Action::Complete);
    }
    void theCompletionButtonFollowsTheTaskState()
    {
        QFETCH(QuickTask, task);
        const Button::Button button = Button::button(task);
        QTEST(button.title, "title");
        QTEST(button.symbol, "symbol");
        QTEST(button.accent, "accent");
        QTEST(button.prominent, "prominent");
        QTEST(button.height, "height");
        QTEST(int(button.action), "action");
    }

    // Completing swaps the snooze block for the history; restoring an archived task keeps it done.
    void theCompletionActionSwitchesTheBlocks()
    {
        Detail d;
        QCOMPARE(d.editor->showsHistory(), false);
        d.editor->performCompletionAction();
        QCOMPARE(d.editor->showsHistory(), true);
        QCOMPARE(d.editor->completionTitle(), QStringLiteral("Reopen Task"));
        d.store->list().archiveCompleted(0, d.f.now().addSecs(86400));
        QCOMPARE(d.editor->isPreviewArchived(), true);
        QCOMPARE(d.editor->showsNotesSection(), false);
        d.editor->performCompletionAction();
        QCOMPARE(d.editor->isPreviewArchived(), false);
        QCOMPARE(d.editor->showsHistory(), true);
        d.editor->performCompletionAction();
        QCOMPARE(d.editor->showsHistory(), false);
    }

    // History texts in the calendar's locale and zone.
    void historyTextsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("completed");
        QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("Wed, Mar 11, 9:30\u202FAM");
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("Mi., 11. März, 09:30");
    }
    void historyTextsFollowTheLocale()
    {
        QFETCH(QString, locale);
        const QuickTaskCalendar calendar = QuickTaskCalendar::make("Europe/Berlin", locale);
        const QDateTime at = F::at("Europe/Berlin", 2026, 3, 11, 9, 30);
        QTEST(TaskDetailHistoryFormatter::completedHistoryTimestamp(at, calendar), "completed");
        QCOMPARE(TaskDetailHistoryFormatter::archivedHistoryTimestamp(at, calendar),
                 QStringLiteral("Archived \u00B7 ") + TaskDetailHistoryFormatter::completedHistoryTimestamp(at, calendar));
    }

    // The auto-archive line uses the days the store really archives with; a setting that never
    // archives leaves the line out.
    void theAutoArchiveLineFollowsTheStoresDays_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 30.0 << QStringLiteral("Auto-archives after 30 days");
        QTest::newRow("fraction dropped") << 7.9 << QStringLiteral("Auto-archives after 7 days");
        QTest::newRow("zero") << 0.0 << QStringLiteral("Auto-archives after 0 days");
        QTest::newRow("negative") << -5.0 << QStringLiteral("Auto-archives after 0 days");
        QTest::newRow("huge") << 1e300 << QStringLiteral("Auto-archives after 1000000 days");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QString();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QString();
    }
    void theAutoArchiveLineFollowsTheStoresDays()
    {
        QFETCH(double, setting);
        QTEST(TaskDetailHistoryFormatter::autoArchiveText(setting).value_or(QString()), "text");
    }
};

QTEST_GUILESS_MAIN(TaskDetailEditorTest)
#include "tst_taskdetaileditor.moc"
