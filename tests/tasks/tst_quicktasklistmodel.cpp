#include "RecordingTaskPersistence.h"
#include "TaskFixtures.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/VirtualTime.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using F = TaskFixtures;

namespace {
struct Fixture {
    VirtualTime time{F::at("Europe/Berlin", 2026, 3, 11, 10, 0)};
    std::shared_ptr<RecordingTaskPersistence> persistence = std::make_shared<RecordingTaskPersistence>();
    std::unique_ptr<QuickTaskStore> store;
    std::unique_ptr<QAbstractItemModelTester> tester;

    QuickTaskStore& make(QList<QuickTask> stored)
    {
        persistence->stored = std::move(stored);
        persistence->holdLoad = true;
        store = std::make_unique<QuickTaskStore>(persistence, std::nullopt, true, time);
        store->list().setCalendarOverride(QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
        tester = std::make_unique<QAbstractItemModelTester>(&store->listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        persistence->finishLoad(persistence->stored);
        settle();
        return *store;
    }
    void settle() { QTRY_VERIFY(store->list().isLoaded()); }
};

QStringList titles(const QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.index(row, 0).data(QuickTaskListModel::TitleRole).toString());
    return out;
}
}

class QuickTaskListModelTest : public QObject {
    Q_OBJECT
private slots:
    // The rows are the browser's list items, whatever changes them: the load, the filter, the
    // search, a new or deleted task.
    void rowsFollowTheBrowser()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addDays(3)), F::task(3, t0)});
        const QuickTaskListModel& model = s.listModel();
        QCOMPARE(model.items(), s.browser().listItems());
        QCOMPARE(titles(model), (QStringList{"Task 1"})); // Today: no header row

        s.browser().selectFilter(QuickTaskFilter::Upcoming);
        QCOMPARE(model.items(), s.browser().listItems());
        QVERIFY(model.rowCount() > 3); // section headers and the three tasks
        QVERIFY(model.index(0, 0).data(QuickTaskListModel::IsSectionHeaderRole).toBool());

        s.browser().setSearchQuery("Task 2");
        QCOMPARE(model.items(), s.browser().listItems());
        QVERIFY(titles(model).contains("Task 2"));
        QVERIFY(!titles(model).contains("Task 1"));

        s.browser().setSearchQuery(QString());
        s.list().add("Brand new", QStringLiteral("notes"), std::nullopt, t0);
        QCOMPARE(model.items(), s.browser().listItems());
        QVERIFY(titles(model).contains("Brand new"));
        s.list().remove(*s.list().task(F::id(2)));
        QCOMPARE(model.items(), s.browser().listItems());
        QVERIFY(!titles(model).contains("Task 2"));
    }

    void rolesOfATaskRowAndTheSelection()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QuickTask noted = F::task(1, t0, t0.addSecs(60));
        noted.notes = QStringLiteral("some notes");
        QuickTaskStore& s = f.make({noted, F::task(2, t0, t0.addSecs(120))});
        const QuickTaskListModel& model = s.listModel();
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex first = model.index(0, 0);
        QCOMPARE(first.data(QuickTaskListModel::TaskIDRole).toString(), QStringLiteral("00000000-0000-4000-8000-000000000001"));
        QCOMPARE(first.data(QuickTaskListModel::RowIDRole).toString(), QStringLiteral("00000000-0000-4000-8000-000000000001"));
        QCOMPARE(first.data(QuickTaskListModel::NotesRole).toString(), QStringLiteral("some notes"));
        QCOMPARE(first.data(QuickTaskListModel::DueDateRole).toDateTime(), t0.addSecs(60));
        QVERIFY(!first.data(QuickTaskListModel::IsCompletedRole).toBool());
        QVERIFY(first.data(QuickTaskListModel::IsSelectedRole).toBool()); // the first visible task after the load
        QVERIFY(model.roleNames().values().contains("isSelected"));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        s.browser().moveSelection(1);
        // The two rows the selection moved between, each alone.
        QCOMPARE(changed.count(), 2);
        for (const QList<QVariant>& signal : changed)
            QCOMPARE(signal.at(0).toModelIndex(), signal.at(1).toModelIndex());
        QVERIFY(!model.index(0, 0).data(QuickTaskListModel::IsSelectedRole).toBool());
        QVERIFY(model.index(1, 0).data(QuickTaskListModel::IsSelectedRole).toBool());
    }

    // Changes are applied by row identity: a completion removes one row, a new task inserts one,
    // an edit changes one row, a search removes and inserts the rows it hides and shows (the
    // rows that stay keep their place); only another filter replaces the rows.
    void changesAreAppliedByRowIdentity()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addSecs(120)), F::task(3, t0, t0.addSecs(180))});
        const QuickTaskListModel& model = s.listModel();
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        s.list().toggleCompleted(*s.list().task(F::id(2)), t0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(titles(model), (QStringList{"Task 1", "Task 3"}));

        s.list().update(*s.list().task(F::id(3)), QStringLiteral("Renamed"), std::nullopt, t0.addSecs(180));
        QCOMPARE(titles(model), (QStringList{"Task 1", "Renamed"}));
        QVERIFY(changed.count() >= 1);
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);

        s.list().add(QStringLiteral("Fresh"), std::nullopt, t0.addSecs(30), t0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.items(), s.browser().listItems());

        // Narrowed to one row, then widened again: targeted removals and insertions in runs.
        removed.clear();
        inserted.clear();
        s.browser().setSearchQuery(QStringLiteral("Renamed"));
        QCOMPARE(titles(model), (QStringList{"Renamed"}));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 1);
        s.browser().setSearchQuery(QString());
        QCOMPARE(model.items(), s.browser().listItems());
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);

        // Another filter rewrites the rows in their places: no reset, the extra places removed
        // (here the Completed list has two rows where Today had three), and announced around it.
        QSignalSpy aboutToBeReplaced(&model, &QuickTaskListModel::rowsAboutToBeReplaced);
        QSignalSpy replaced(&model, &QuickTaskListModel::rowsReplaced);
        removed.clear();
        inserted.clear();
        changed.clear();
        s.browser().setFilter(QuickTaskFilter::Completed);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.items(), s.browser().listItems());
        QCOMPARE(titles(model), (QStringList{"Today (1)", "Task 2"}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 2);
        QCOMPARE(removed.at(0).at(2).toInt(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(aboutToBeReplaced.count(), 1);
        QCOMPARE(replaced.count(), 1);
        // And back: the places beyond are inserted.
        s.browser().setFilter(QuickTaskFilter::Today);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.items(), s.browser().listItems());
        QCOMPARE(titles(model), (QStringList{"Fresh", "Task 1", "Renamed"}));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 2);
        QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    }

    // A search that hides and shows rows here and there announces each run where it is, and at
    // every announcement the rows read back are those a view following the announcements holds.
    void scatteredRunsAreAnnouncedWhereTheyAre()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QList<QuickTask> tasks;
        int minute = 1;
        for (const int n : {1, 2, 10, 3, 11, 4, 12, 5})
            tasks.append(F::task(n, t0, t0.addSecs(60 * minute++)));
        QuickTaskStore& s = f.make(tasks);
        QuickTaskListModel& model = s.listModel();
        QStringList followed = titles(model);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int first, int last) {
            followed.remove(first, last - first + 1);
            QCOMPARE(titles(model), followed);
        });
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row)
                followed.insert(row, model.index(row, 0).data(QuickTaskListModel::TitleRole).toString());
            QCOMPARE(titles(model), followed);
        });

        s.browser().setSearchQuery(QStringLiteral("Task 1"));
        QCOMPARE(titles(model), (QStringList{"Task 1", "Task 10", "Task 11", "Task 12"}));
        QCOMPARE(removed.count(), 4); // Task 2, 3, 4 and 5, each alone
        s.browser().setSearchQuery(QStringLiteral("Task"));
        QCOMPARE(titles(model), (QStringList{"Task 1", "Task 2", "Task 10", "Task 3", "Task 11", "Task 4", "Task 12", "Task 5"}));
        QCOMPARE(inserted.count(), 4);
        QCOMPARE(followed, titles(model));
        QCOMPARE(model.items(), s.browser().listItems());
    }

    // A change that neither narrows nor widens the rows (tasks arrive and others leave at once,
    // the new list shorter) is matched up row by row all the same.
    void arrivalsAndDeparturesTogetherMatchTheList()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QList<QuickTask> tasks;
        for (const int n : {1, 2, 3, 4, 5})
            tasks.append(F::task(n, t0, t0.addSecs(60 * n)));
        QuickTaskStore& s = f.make(tasks);
        QuickTaskListModel& model = s.listModel();
        const QList<QuickTask> next{F::task(6, t0, t0.addSecs(30)), tasks[0], tasks[1], F::task(7, t0, t0.addSecs(150))};
        s.list().assignWithoutSaving(next);
        QCOMPARE(titles(model), (QStringList{"Task 6", "Task 1", "Task 2", "Task 7"}));
        QCOMPARE(model.items(), s.browser().listItems());
    }

    // Each filter's rows are kept for the next time it shows, and a filter shown again shows the
    // list as it is then: a task changed while another filter showed, and the next day.
    void aFilterShownAgainShowsTheListAsItIsNow()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addDays(1)), F::task(3, t0, t0.addDays(2))});
        const QuickTaskListModel& model = s.listModel();
        s.browser().setFilter(QuickTaskFilter::Upcoming);
        QCOMPARE(titles(model), (QStringList{"Today (1)", "Task 1", "Tomorrow (1)", "Task 2", "Upcoming (1)", "Task 3"}));
        s.browser().setFilter(QuickTaskFilter::Today);
        QCOMPARE(titles(model), (QStringList{"Task 1"}));

        // Changed while Today shows: Upcoming shows the change when it shows again.
        s.list().toggleCompleted(*s.list().task(F::id(2)), t0);
        s.browser().setFilter(QuickTaskFilter::Upcoming);
        QCOMPARE(titles(model), (QStringList{"Today (1)", "Task 1", "Upcoming (1)", "Task 3"}));
        QCOMPARE(model.items(), s.browser().listItems());
        s.browser().setFilter(QuickTaskFilter::Today);
        QCOMPARE(titles(model), (QStringList{"Task 1"}));

        // The next day: Task 1 is overdue and Task 3 is due tomorrow.
        f.time.advance(24 * 3600);
        s.browser().setFilter(QuickTaskFilter::Upcoming);
        QCOMPARE(titles(model), (QStringList{"Today (1)", "Task 1", "Tomorrow (1)", "Task 3"}));
        // A search over a filter shown again narrows its rows as they are now.
        s.browser().setSearchQuery(QStringLiteral("task 3"));
        QCOMPARE(titles(model), (QStringList{"Tomorrow (1)", "Task 3"}));
        s.browser().setFilter(QuickTaskFilter::Today);
        QCOMPARE(titles(model), QStringList());
        s.browser().setFilter(QuickTaskFilter::Upcoming);
        QCOMPARE(titles(model), (QStringList{"Tomorrow (1)", "Task 3"}));
        QCOMPARE(model.items(), s.browser().listItems());
    }

    // Held rows stay as they are and announce nothing, whatever changes meanwhile (the list, the
    // filter, the search, the selection); holds nest, and the last release brings the rows and
    // the selection in step in one change.
    void heldRowsFollowOnceOnTheLastRelease()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addDays(1)), F::task(3, t0, t0.addDays(2))});
        QuickTaskListModel& model = s.listModel();
        const QList<QuickTaskListItem> before = model.items();
        QCOMPARE(titles(model), (QStringList{"Task 1"}));
        QVERIFY(model.index(0, 0).data(QuickTaskListModel::IsSelectedRole).toBool());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const auto announced = [&] { return changed.count() + inserted.count() + removed.count() + reset.count(); };
        {
            const QuickTaskListModel::Hold outer(model);
            {
                const QuickTaskListModel::Hold inner(model);
                s.list().add("Brand new", QString(), std::nullopt, t0.addDays(3));
                s.browser().setFilter(QuickTaskFilter::Upcoming);
                s.browser().setSearchQuery(QStringLiteral("task"));
                s.browser().select(*s.list().task(F::id(3)));
            }
            QVERIFY(model.isHeld());
            QCOMPARE(model.items(), before);
            QCOMPARE(announced(), 0);
        }
        QVERIFY(!model.isHeld());
        QVERIFY(announced() > 0);
        QCOMPARE(model.items(), s.browser().listItems());
        QCOMPARE(titles(model), (QStringList{"Today (1)", "Task 1", "Tomorrow (1)", "Task 2", "Upcoming (1)", "Task 3"}));
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.index(row, 0).data(QuickTaskListModel::IsSelectedRole).toBool(),
                     model.index(row, 0).data(QuickTaskListModel::TitleRole).toString() == QLatin1String("Task 3"));

        // A selection moved alone while held announces its two rows on release.
        changed.clear();
        model.hold();
        s.browser().moveSelection(-1);
        QCOMPARE(changed.count(), 0);
        model.release();
        QCOMPARE(changed.count(), 2);
        // An unmatched release changes nothing.
        model.release();
        QVERIFY(!model.isHeld());
    }

    // The time-dependent roles are computed when read, with the list's clock.
    void timeDependentRolesFollowTheClock()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(3 * 3600))});
        const QModelIndex row = s.listModel().index(0, 0);
        QCOMPARE(row.data(QuickTaskListModel::UrgencyRole).toString(), QStringLiteral("dueToday"));
        f.time.advance(2 * 3600);
        QCOMPARE(row.data(QuickTaskListModel::UrgencyRole).toString(), QStringLiteral("dueSoon"));
        f.time.advance(2 * 3600);
        QCOMPARE(row.data(QuickTaskListModel::UrgencyRole).toString(), QStringLiteral("overdue"));
        QVERIFY(!row.data(QuickTaskListModel::AccessoryTextRole).toString().isEmpty());
    }

    // A view showing the list again asks for the time roles anew: every row is announced with
    // those two roles, and a held list announces them at its release.
    void refreshTimesAnnouncesTheTimeRoles()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(240)), F::task(2, t0, t0.addSecs(7200))});
        QuickTaskListModel& model = s.listModel();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.refreshTimes();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), model.rowCount() - 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(),
                 (QList<int>{QuickTaskListModel::UrgencyRole, QuickTaskListModel::AccessoryTextRole}));
        model.hold();
        model.refreshTimes();
        QCOMPARE(changed.count(), 1);
        model.release();
        QCOMPARE(changed.count(), 2);
        model.release();
        QCOMPARE(changed.count(), 2);
    }

    // A list left open across midnight: the next reading of the times also moves the tasks into
    // the new day's sections (tomorrow's task joins Today).
    void readingTheTimesAfterMidnightSectionsTheNewDay()
    {
        Fixture f;
        const QDateTime t0 = f.time.now();
        const QDateTime tomorrowMorning = t0.addDays(1).addSecs(-3600);
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(3600)), F::task(2, t0, tomorrowMorning)});
        QuickTaskListModel& model = s.listModel();
        QCOMPARE(titles(model), (QStringList{"Task 1"}));
        f.time.advance(15 * 3600);
        model.refreshTimes();
        QCOMPARE(titles(model), (QStringList{"Task 1", "Task 2"}));
        QCOMPARE(model.items(), s.browser().listItems());
    }
};

QTEST_GUILESS_MAIN(QuickTaskListModelTest)
#include "tst_quicktasklistmodel.moc"
