#include "../tasks/TaskStoreFixture.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickTaskCoding.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "views/TasksPanelViewModel.h"

#include <QSignalSpy>
#include <QtTest>

using F = TaskFixtures;

namespace {
// The tab's view-model over a real store on virtual time, shown as the island shows it.
struct Tab {
    TaskStoreFixture f;
    QuickTaskStore* store = nullptr;
    std::unique_ptr<TasksPanelViewModel> vm;

    explicit Tab(QList<QuickTask> tasks = {}, bool settled = true, bool reduceMotion = false)
    {
        store = &f.make(std::move(tasks));
        show(settled, reduceMotion);
    }
    void show(bool settled = true, bool reduceMotion = false)
    {
        vm = std::make_unique<TasksPanelViewModel>();
        vm->setTimeSources(&f.time, &f.time);
        vm->setReduceMotion(reduceMotion);
        vm->setPanelSettled(settled);
        vm->setStore(store);
        vm->appear();
    }
    void turn() { f.time.runPending(); }
    void advanceMs(int ms) { f.time.advance(ms / 1000.0); }
    QuickTask stored(int n) const { return *store->list().task(F::id(n)); }
    QString idText(int n) const { return QuickTaskCoding::encodeID(F::id(n)); }
    QuickTaskBrowserState& browser() const { return store->browser(); }
};

QList<QuickTask> threeOpenToday(const QDateTime& now)
{
    return {F::task(1, now.addSecs(-60), now.addSecs(3600)), F::task(2, now.addSecs(-120), now.addSecs(5000)),
            F::task(3, now.addSecs(-180), now.addSecs(6000))};
}
} // namespace

class TasksPanelViewModelTest : public QObject {
    Q_OBJECT
private slots:
    // While the tab is on screen its rows' due texts are announced again as time passes, at
    // least each minute a due time nears or passes (the open list kept "in 2m" for a late task);
    // a hidden tab announces nothing.
    void theShownRowsDueTextsFollowTheTime()
    {
        const QDateTime now = TaskStoreFixture().now();
        Tab tab({F::task(1, now.addSecs(-60), now.addSecs(150))});
        QuickTaskListModel& model = tab.store->listModel();
        const auto text = [&model] { return model.data(model.index(0), QuickTaskListModel::AccessoryTextRole).toString(); };
        QCOMPARE(text(), QStringLiteral("in 3m"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QString announced;
        connect(&model, &QAbstractItemModel::dataChanged, this, [&] { announced = text(); });
        tab.advanceMs(30'000);
        QCOMPARE(announced, QStringLiteral("in 2m"));
        tab.advanceMs(240'000);
        QCOMPARE(announced, QStringLiteral("2m late"));
        // The island closed over the kept tab: nothing ticks, and opening reads the rows anew.
        tab.vm->setOnScreen(false);
        changed.clear();
        tab.advanceMs(600'000);
        QCOMPARE(changed.count(), 0);
        tab.vm->setOnScreen(true);
        QCOMPARE(announced, QStringLiteral("12m late"));
        tab.vm->disappear();
        changed.clear();
        tab.advanceMs(600'000);
        QCOMPARE(changed.count(), 0);
    }

    // A composer opened with a draft title before the tab first appears shows that title.
    void composerOpenedBeforeTheTabAppearsShowsItsDraft()
    {
        TaskStoreFixture f;
        QuickTaskStore& store = f.make({});
        store.composer().syncCreateComposerDraft(QStringLiteral("Drafted elsewhere"), QString());
        store.composer().setTaskCreateOpen(true);
        TasksPanelViewModel vm;
        vm.setTimeSources(&f.time, &f.time);
        vm.setPanelSettled(true);
        vm.setStore(&store);
        vm.appear();
        QCOMPARE(vm.createTitle(), QStringLiteral("Drafted elsewhere"));
    }

    // The store's flags follow the surfaces, and a flag is written only when its value changes.
    void presentationFlagsFollowTheSurfacesAndChangeOnlyOnChange()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        QuickTaskBrowserState& b = tab.browser();
        QCOMPARE(b.isTasksListSurfaceActive(), true);
        QCOMPARE(b.isDetailVisible(), false);
        QCOMPARE(b.isTaskDetailOpen(), false);

        QSignalSpy listActive(&b, &QuickTaskBrowserState::isTasksListSurfaceActiveChanged);
        QSignalSpy detailOpen(&b, &QuickTaskBrowserState::isTaskDetailOpenChanged);
        tab.vm->syncPresentationFlags();
        tab.vm->syncPresentationFlags();
        QCOMPARE(listActive.count(), 0);

        tab.vm->selectRow(tab.idText(2));
        QCOMPARE(b.isTasksListSurfaceActive(), false);
        QCOMPARE(b.isDetailVisible(), true);
        QCOMPARE(b.isTaskDetailOpen(), true);
        QCOMPARE(listActive.count(), 1);
        QCOMPARE(detailOpen.count(), 1);
        tab.turn();
        QCOMPARE(detailOpen.count(), 1);

        tab.vm->addNewTask();
        tab.turn();
        QCOMPARE(tab.vm->surface(), QStringLiteral("composer"));
    }

    void composerOpenWithoutDetailSetsTheFlags()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.vm->addNewTask();
        tab.turn();
        QCOMPARE(tab.browser().isTasksListSurfaceActive(), false);
        QCOMPARE(tab.browser().isDetailVisible(), true);
        QCOMPARE(tab.browser().isTaskDetailOpen(), false);
    }

    void disabledTabShowsTheNotice()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.vm->setEnabled(false);
        QCOMPARE(tab.vm->surface(), QStringLiteral("disabled"));
    }

    // Shown after the island settled, the list takes focus 260 ms later; shown before, when it
    // settles.
    void appearActivatesTheListAfterTheIslandSettles_data()
    {
        QTest::addColumn<bool>("settledAtAppear");
        QTest::newRow("settled") << true;
        QTest::newRow("settling") << false;
    }
    void appearActivatesTheListAfterTheIslandSettles()
    {
        QFETCH(bool, settledAtAppear);
        Tab tab(threeOpenToday(TaskStoreFixture().now()), settledAtAppear);
        QCOMPARE(tab.vm->isListFocused(), false);
        if (settledAtAppear) {
            tab.advanceMs(259);
            QCOMPARE(tab.vm->isListFocused(), false);
            tab.advanceMs(1);
        } else {
            tab.advanceMs(1000);
            QCOMPARE(tab.vm->isListFocused(), false);
            tab.vm->setPanelSettled(true);
        }
        QCOMPARE(tab.vm->isListFocused(), true);
        QCOMPARE(tab.browser().selectedTaskID(), std::optional(F::id(1)));
    }

    void appearWithAPendingDetailOpensItAndSchedulesNoActivation()
    {
        TaskStoreFixture probe;
        Tab tab(threeOpenToday(probe.now()), true);
        tab.vm.reset();
        tab.browser().requestOpenDetail(tab.stored(3));
        tab.show(true);
        QCOMPARE(tab.vm->editingTaskIDText(), tab.idText(3));
        tab.advanceMs(1000);
        QCOMPARE(tab.vm->isListFocused(), false);
    }

    // A completion is stored after the row's exit, as the wanted state; a repeat is ignored.
    void completionIsStoredAfterTheExitDelay_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<int>("delay");
        QTest::newRow("normal") << false << 320;
        QTest::newRow("reduce motion") << true << 100;
    }
    void completionIsStoredAfterTheExitDelay()
    {
        QFETCH(bool, reduceMotion);
        QFETCH(int, delay);
        Tab tab(threeOpenToday(TaskStoreFixture().now()), true, reduceMotion);
        tab.vm->completeRow(tab.idText(1));
        tab.vm->completeRow(tab.idText(1));
        QVERIFY(tab.vm->isCompleting(tab.idText(1)));
        tab.advanceMs(delay - 1);
        QVERIFY(!tab.stored(1).isCompleted());
        tab.advanceMs(1);
        QVERIFY(tab.stored(1).isCompleted());
        QVERIFY(!tab.vm->isCompleting(tab.idText(1)));
        QCOMPARE(tab.f.persistence->saves.size() > 0, true);
    }

    void completionOutlivesTheTab()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.vm->completeRow(tab.idText(2));
        tab.vm.reset();
        tab.advanceMs(400);
        QVERIFY(tab.stored(2).isCompleted());
    }

    // A task completed elsewhere during a reopen's delay is not flipped back; nor is a task
    // reopened elsewhere during a completion's delay.
    void delayedWriteStoresTheWantedStateNeverAToggle()
    {
        const QDateTime now = TaskStoreFixture().now();
        Tab tab({F::task(1, now), F::completed(F::task(2, now), now)});
        tab.vm->completeRow(tab.idText(1));
        tab.store->list().completeIfOpen(tab.stored(1), now);
        tab.advanceMs(400);
        QVERIFY(tab.stored(1).isCompleted());

        tab.vm->completeRow(tab.idText(2)); // completed: reopens
        QVERIFY(tab.vm->isReopening(tab.idText(2)));
        tab.store->list().toggleCompleted(tab.stored(2), now); // reopened elsewhere
        tab.advanceMs(200);
        QVERIFY(!tab.stored(2).isCompleted());
    }

    // The list's keys reach the store through the key policy (its own table covers every key).
    void listKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("searchFocused");
        QTest::addColumn<bool>("handled");
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << false << false << true;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << false << false << true;
        QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << false << false << false;
        QTest::newRow("repeat") << int(Qt::Key_Down) << 0 << true << false << false;
        QTest::newRow("search focused") << int(Qt::Key_Down) << 0 << false << true << false;
    }
    void listKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, searchFocused);
        QFETCH(bool, handled);
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.advanceMs(300);
        tab.vm->setSearchFocused(searchFocused);
        QCOMPARE(tab.vm->handleListKeyPress(key, modifiers, autoRepeat), handled);
    }

    // A blur and a focus of the search asked for in one step: the one asked last holds ("/"
    // leaves the list's text focus, then asks for the search field).
    void theLastSearchRequestOfAStepHolds_data()
    {
        QTest::addColumn<bool>("focusLast");
        QTest::newRow("blur, then focus") << true;
        QTest::newRow("focus, then blur") << false;
    }
    void theLastSearchRequestOfAStepHolds()
    {
        QFETCH(bool, focusLast);
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.advanceMs(300);
        QCOMPARE(tab.vm->isSearchFocused(), false);
        if (focusLast) {
            tab.browser().requestSearchBlur();
            tab.browser().requestSearchFocus();
        } else {
            tab.vm->setSearchFocused(true);
            tab.turn();
            tab.browser().requestSearchFocus();
            tab.browser().requestSearchBlur();
        }
        tab.turn();
        QCOMPARE(tab.vm->isSearchFocused(), focusLast);
        QCOMPARE(tab.browser().isSearchFocused(), focusLast);
    }

    void listKeysAreIgnoredWhileADetailCoversTheList()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.vm->selectRow(tab.idText(1));
        QCOMPARE(tab.vm->handleListKeyPress(Qt::Key_Down, 0, false), false);
    }

    // Return on the list opens the selected task's detail on the next turn; two requests in one
    // turn open it once.
    void openRequestsCoalesceIntoOneOpening()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.advanceMs(300);
        QSignalSpy presented(tab.vm.get(), &TasksPanelViewModel::presentedDetailTaskChanged);
        tab.vm->handleListKeyPress(Qt::Key_Return, 0, false);
        tab.vm->handleListKeyPress(Qt::Key_Return, 0, false);
        QCOMPARE(presented.count(), 0);
        tab.turn();
        QCOMPARE(presented.count(), 1);
        QCOMPARE(tab.vm->presentedDetailTaskIDText(), tab.idText(1));
        QCOMPARE(tab.vm->detailLandingFocusSourceValue(), int(TaskDetailLandingSource::Keyboard));
    }

    // The detail closes after its fade; a detail opened during that fade is not closed by it.
    void closeFadesThenReturnsTheList_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<int>("defer");
        QTest::newRow("normal") << false << 180;
        QTest::newRow("reduce motion") << true << 120;
    }
    void closeFadesThenReturnsTheList()
    {
        QFETCH(bool, reduceMotion);
        QFETCH(int, defer);
        Tab tab(threeOpenToday(TaskStoreFixture().now()), true, reduceMotion);
        tab.vm->selectRow(tab.idText(1));
        tab.vm->closeTaskDetail();
        QCOMPARE(tab.vm->isTaskDetailDismissing(), true);
        QCOMPARE(tab.vm->detailOverlayOpacity(), 0.0);
        QCOMPARE(tab.browser().isTaskDetailOpen(), true);
        tab.advanceMs(defer - 1);
        QVERIFY(!tab.vm->isTaskListVisible());
        tab.advanceMs(1);
        QVERIFY(tab.vm->isTaskListVisible());
        QVERIFY(!tab.vm->presentedDetailTask());
        QCOMPARE(tab.browser().isTaskDetailOpen(), false);
    }

    void aDetailOpenedDuringACloseStaysOpen()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.vm->selectRow(tab.idText(1));
        tab.vm->closeTaskDetail();
        tab.advanceMs(50);
        tab.vm->selectRow(tab.idText(2));
        tab.advanceMs(500);
        QCOMPARE(tab.vm->presentedDetailTaskIDText(), tab.idText(2));
        QCOMPARE(tab.browser().isTaskDetailOpen(), true);
        // Closing twice still ends closed.
        tab.vm->closeTaskDetail();
        tab.vm->closeTaskDetail();
        tab.advanceMs(500);
        QVERIFY(!tab.vm->editingTask());
    }

    // The landing pulse ends after its time; an earlier pulse of the same source ends a later one.
    void landingFocusPulseEndsWithTheSameSourceRule()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.vm->selectRow(tab.idText(1));
        tab.advanceMs(400);
        tab.vm->closeTaskDetail();
        tab.advanceMs(200);
        tab.vm->selectRow(tab.idText(2)); // same source, 600 ms after the first
        tab.advanceMs(121);               // the first pulse's end (720 ms) passes
        QCOMPARE(tab.vm->detailLandingFocusSourceValue(), -1);
    }

    // A filter change that hides the open detail's task closes it with the fade.
    void filterChangeKeepsOrClosesTheDetail()
    {
        const QDateTime now = TaskStoreFixture().now();
        Tab tab({F::task(1, now, now.addSecs(3600)), F::task(2, now, now.addDays(3))});
        tab.vm->selectRow(tab.idText(1));
        tab.browser().setFilter(QuickTaskFilter::Upcoming); // task 1 is due today: also upcoming
        tab.turn();
        QVERIFY(!tab.vm->isTaskDetailDismissing());
        tab.browser().setFilter(QuickTaskFilter::Completed);
        tab.turn();
        QVERIFY(tab.vm->isTaskDetailDismissing());
    }

    // Delete: a stale request shows nothing; Cancel keeps the task; Delete with its detail open
    // drops the detail at once, then deletes.
    void deleteConfirmation()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.advanceMs(300);
        tab.browser().requestDeleteSelectedTask();
        tab.store->list().remove(tab.stored(1));
        tab.turn();
        QVERIFY(!tab.vm->showsDeleteConfirmation());

        tab.vm->selectRow(tab.idText(2));
        tab.browser().requestDeleteSelectedTask();
        tab.turn();
        QVERIFY(tab.vm->showsDeleteConfirmation());
        QCOMPARE(tab.vm->taskPendingDeletionTitle(), QStringLiteral("Task 2"));
        tab.vm->cancelDelete();
        QVERIFY(!tab.vm->showsDeleteConfirmation());
        QVERIFY(tab.store->list().task(F::id(2)));

        tab.browser().requestDeleteSelectedTask();
        tab.turn();
        tab.vm->confirmDelete();
        QVERIFY(!tab.vm->presentedDetailTask());
        QVERIFY(tab.vm->isTaskListVisible());
        QVERIFY(!tab.store->list().task(F::id(2)));
    }

    // A group hand-off selects the first listed task of the group and highlights all of it.
    void groupHandoffSelectsInListOrder()
    {
        const QDateTime now = TaskStoreFixture().now();
        Tab tab(threeOpenToday(now));
        tab.advanceMs(300);
        tab.store->handoff().prepareLiveTasksHandoff(LiveTaskHandoffPresentation::highlightList({F::id(3), F::id(2)}));
        tab.turn();
        QCOMPARE(tab.browser().selectedTaskID(), std::optional(F::id(2)));
        QVERIFY(tab.vm->isHighlighted(tab.idText(3)));
        tab.advanceMs(900);
        QVERIFY(!tab.vm->isHighlighted(tab.idText(3)));
        QVERIFY(!tab.vm->editingTask());
    }

    // Create: the preset gives the due date; the timed sequence clears the store's confirmation
    // title even when the tab has gone.
    void createAddsTheTaskWithThePresetDueDate()
    {
        Tab tab;
        tab.vm->addNewTask();
        tab.turn();
        tab.vm->setCreateTitle(QStringLiteral("  Water the plants "));
        tab.vm->setCreateDuePreset(QuickTaskDuePreset::TwoHours);
        tab.vm->createTask();
        QCOMPARE(tab.store->list().taskCount(), 1);
        const QuickTask task = tab.store->list().tasks().first();
        QCOMPARE(task.title, QStringLiteral("Water the plants"));
        QCOMPARE(task.dueDate, std::optional(tab.f.now().addSecs(7200)));
        QCOMPARE(tab.browser().selectedTaskID(), std::optional(task.id));
        QVERIFY(!tab.store->composer().isTaskCreateOpen());
        QVERIFY(tab.vm->hasCreateConfirmation());
        QCOMPARE(tab.store->composer().createComposerConfirmationTitle(), std::optional(task.title));
        tab.vm->createTask(); // blocked while confirming
        QCOMPARE(tab.store->list().taskCount(), 1);
    }

    // The list lands on the new row: a filter that leaves the new task out gives way to the first
    // that lists it (an undated task made under Today was listed nowhere on screen, under
    // "Nothing due today"), and the list scrolls to the row, which comes last among many.
    void createLandsOnAFilterListingTheTask_data()
    {
        QTest::addColumn<QuickTaskFilter>("from");
        QTest::addColumn<QuickTaskDuePreset>("preset");
        QTest::addColumn<QuickTaskFilter>("landing");
        QTest::newRow("undated under Today") << QuickTaskFilter::Today << QuickTaskDuePreset::None << QuickTaskFilter::Upcoming;
        QTest::newRow("tomorrow under Today") << QuickTaskFilter::Today << QuickTaskDuePreset::Tomorrow << QuickTaskFilter::Upcoming;
        QTest::newRow("in 20 minutes under Today") << QuickTaskFilter::Today << QuickTaskDuePreset::TwentyMinutes << QuickTaskFilter::Today;
        QTest::newRow("undated under Upcoming") << QuickTaskFilter::Upcoming << QuickTaskDuePreset::None << QuickTaskFilter::Upcoming;
        QTest::newRow("in 2 hours under Completed") << QuickTaskFilter::Completed << QuickTaskDuePreset::TwoHours << QuickTaskFilter::Today;
        QTest::newRow("undated under Completed") << QuickTaskFilter::Completed << QuickTaskDuePreset::None << QuickTaskFilter::Upcoming;
    }
    void createLandsOnAFilterListingTheTask()
    {
        QFETCH(QuickTaskFilter, from);
        QFETCH(QuickTaskDuePreset, preset);
        QFETCH(QuickTaskFilter, landing);
        const QDateTime now = TaskStoreFixture().now();
        QList<QuickTask> tasks;
        for (int n = 1; n <= 12; ++n)
            tasks.append(F::task(n, now.addSecs(-60 * n), n % 2 ? std::optional(now.addSecs(600 + 60 * n)) : std::nullopt));
        Tab tab(tasks);
        tab.browser().selectFilter(from);
        tab.turn();
        QSignalSpy scroll(tab.vm.get(), &TasksPanelViewModel::scrollToTaskRequested);
        tab.vm->addNewTask();
        tab.turn();
        tab.vm->setCreateTitle(QStringLiteral("Water the plants"));
        tab.vm->setCreateDuePreset(preset);
        tab.vm->createTask();
        tab.turn();
        const std::optional<QuickTask> made = tab.store->list().tasks().first();
        QCOMPARE(made->title, QStringLiteral("Water the plants"));
        QCOMPARE(tab.browser().filter(), landing);
        QCOMPARE(tab.browser().selectedTaskID(), std::optional(made->id));
        bool listed = false;
        for (const QuickTaskListItem& item : tab.browser().listItems())
            listed = listed || (item.taskValue() && item.taskValue()->id == made->id);
        QVERIFY(listed);
        QCOMPARE(scroll.size(), 1);
        QCOMPARE(scroll.first().at(0).toString(), QuickTaskCoding::encodeID(made->id));
        QCOMPARE(scroll.first().at(1).toBool(), false);
    }

    void createSequenceStoreStepsOutliveTheTab()
    {
        Tab tab;
        tab.vm->addNewTask();
        tab.vm->setCreateTitle(QStringLiteral("Call back"));
        tab.vm->createTask();
        tab.vm.reset();
        tab.advanceMs(2000);
        QVERIFY(!tab.store->composer().createComposerConfirmationTitle());
    }

    void createSequenceTimeline_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<int>("exitAt");
        QTest::addColumn<int>("goneAt");
        QTest::newRow("normal") << false << 692 << 932;
        QTest::newRow("reduce motion") << true << 160 << 280;
    }
    void createSequenceTimeline()
    {
        QFETCH(bool, reduceMotion);
        QFETCH(int, exitAt);
        QFETCH(int, goneAt);
        Tab tab({}, true, reduceMotion);
        tab.vm->addNewTask();
        tab.vm->setCreateTitle(QStringLiteral("Call back"));
        tab.vm->createTask();
        tab.advanceMs(exitAt - 1);
        QVERIFY(!tab.vm->isCreateConfirmationExiting());
        QVERIFY(tab.vm->createTitle().isEmpty());
        tab.advanceMs(1);
        QVERIFY(tab.vm->isCreateConfirmationExiting());
        tab.advanceMs(goneAt - exitAt);
        QVERIFY(!tab.vm->hasCreateConfirmation());
        const QString id = QuickTaskCoding::encodeID(tab.store->list().tasks().first().id);
        QVERIFY(tab.vm->isHighlighted(id));
        tab.advanceMs(2000);
        QVERIFY(!tab.vm->isHighlighted(id));
        QVERIFY(!tab.vm->isLandingTaskListAfterCreate());
    }

    void createWithABlankTitleKeepsTheComposer()
    {
        Tab tab;
        tab.vm->addNewTask();
        tab.turn();
        tab.vm->setCreateTitle(QStringLiteral("   "));
        tab.vm->createTask();
        QCOMPARE(tab.store->list().taskCount(), 0);
        QVERIFY(tab.store->composer().isTaskCreateOpen());
    }

    // The hints name the quick-add key chosen in Settings and follow it: the empty list, the add
    // button and the composer's notice all read quickAddShortcutText.
    void hintsNameTheChosenQuickAddKey()
    {
        InMemoryKeyValueStore defaults;
        PermissionsOnboardingDefaults onboarding{defaults, QString()};
        SettingsStore settings{defaults, onboarding};
        settings.setQuickAddTaskShortcutKey(QStringLiteral("C"));
        Tab tab;
        tab.vm->setSettings(&settings);
        QCOMPARE(tab.vm->quickAddShortcutText(), QStringLiteral("Alt+Super+C"));
        QSignalSpy notice(tab.vm.get(), &TasksPanelViewModel::createCaptureNoticeChanged);
        settings.setQuickAddTaskShortcutKey(QStringLiteral("L"));
        QCOMPARE(tab.vm->quickAddShortcutText(), QStringLiteral("Alt+Super+L"));
        QCOMPARE(notice.count(), 1); // the composer's notice is worded again
    }

    // The empty state's day count is the store's own reading of the setting.
    void emptyStateDaysFollowTheStoresReading_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<int>("days");
        QTest::newRow("whole") << 30.0 << 30;
        QTest::newRow("fraction") << 7.9 << 7;
        QTest::newRow("negative") << -3.0 << 0;
        QTest::newRow("huge") << 1e300 << int(QuickTaskStore::maximumAutoArchiveDays);
        QTest::newRow("nan") << std::nan("") << -1;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << -1;
    }
    void emptyStateDaysFollowTheStoresReading()
    {
        QFETCH(double, setting);
        QFETCH(int, days);
        const auto reading = QuickTaskStore::autoArchiveDaysFromSetting(setting);
        QCOMPARE(reading ? int(*reading) : -1, days);
    }

    // A selection change with the scroll flags up asks the list to scroll once and lowers them.
    void selectionScrollConsumesTheFlags()
    {
        Tab tab(threeOpenToday(TaskStoreFixture().now()));
        tab.advanceMs(300);
        QSignalSpy scroll(tab.vm.get(), &TasksPanelViewModel::scrollToTaskRequested);
        tab.vm->handleListKeyPress(Qt::Key_Down, 0, false);
        tab.turn();
        QCOMPARE(scroll.count(), 1);
        QCOMPARE(scroll.at(0).at(0).toString(), tab.idText(2));
        QCOMPARE(scroll.at(0).at(1).toBool(), true);
        QVERIFY(!tab.browser().shouldScrollToSelection());
        tab.vm->selectRow(tab.idText(3)); // a click raises no flag
        tab.turn();
        QCOMPARE(scroll.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TasksPanelViewModelTest)
#include "tst_taskspanelviewmodel.moc"
