/*
 * Checks the browsing side of the task store: which tasks a filter and a search let through, how
 * they are sectioned, how selection and list keys move, and how requests and live hand-offs wait
 * to be taken. A test loads tasks through the fixture, drives the browser or hand-off object and
 * reads the state back. Several requests have two parts: a request id whose change signal a spy
 * counts, and a pending value that a consume call returns and clears. Time starts at 10:00 on 11
 * March 2026 in Berlin, so day limits are written as plain dates.
 */
#include "TaskStoreFixture.h"
#include "features/tasks/QuickTaskListSections.h"

#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

using F = TaskFixtures;
using Fixture = TaskStoreFixture;

class QuickTaskBrowserStateTest : public QObject {
    Q_OBJECT
private slots:
    // Places tasks on both sides of midnight in Berlin to pin where Today ends. The instants are
    // stored in UTC, so a day taken in UTC instead of the pinned zone would end an hour late and
    // let task 6 in.
    void visibleTasksPerFilter()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({
                                       F::task(1, t0),                                                                        // undated: never Today
                                       F::task(2, t0, F::at("Europe/Berlin", 2026, 3, 11, 22, 0)),                            // later today
                                       F::task(3, t0, F::at("Europe/Berlin", 2026, 3, 10, 9, 0)),                             // overdue since yesterday
                                       F::snoozed(F::task(4, t0, t0.addDays(-1)), F::at("Europe/Berlin", 2026, 3, 12, 9, 0)), // snoozed to tomorrow
                                       F::task(5, t0, F::at("Europe/Berlin", 2026, 3, 11, 23, 59).addSecs(59)),               // today's last second
                                       F::task(6, t0, F::at("Europe/Berlin", 2026, 3, 12, 0, 0)),                             // tomorrow's first
                                       F::task(7, t0, F::at("Europe/Berlin", 2026, 3, 13, 0, 0)),                             // the day after's first
                                   },
                                   std::nullopt);
        // Ordered by due time: 10 March 09:00, 11 March 22:00, 11 March 23:59:59. Task 6 is due
        // one second after task 5 and is already out.
        QCOMPARE(F::ids(s.browser().visibleTasks()), (QList<QUuid>{F::id(3), F::id(2), F::id(5)}));
        s.browser().selectFilter(QuickTaskFilter::Upcoming);
        // Upcoming keeps the tasks of Today and adds the rest. Task 4 was due on 10 March but
        // sorts by the end of its snooze, 12 March 09:00: after task 6 at 00:00 that day and
        // before task 7 on the 13th. The undated task 1 comes last.
        QCOMPARE(F::ids(s.browser().visibleTasks()), (QList<QUuid>{F::id(3), F::id(2), F::id(5), F::id(6), F::id(4), F::id(7), F::id(1)}));
        // Written in capitals to show that case does not matter to the search.
        s.browser().setSearchQuery("TASK 4");
        QCOMPARE(F::ids(s.browser().visibleTasks()), (QList<QUuid>{F::id(4)}));
    }

    void sectionsCacheFollowsRevisionFilterAndQuery()
    {
        Fixture f;
        // Has to be set before make, which otherwise waits for the load and leaves no moment to
        // read the sections of an unloaded store.
        f.persistence->holdLoad = true;
        QuickTaskStore& s = f.make();
        QVERIFY(s.browser().listSections().isEmpty()); // read before the load
        f.persistence->finishLoad({F::task(1, f.now(), f.now().addSecs(60))});
        f.settle();
        QCOMPARE(s.browser().listSections().size(), 1); // not the stale empty result

        // The sections are handed out by reference, so two reads with no change in between must
        // give the same object.
        const QList<QuickTaskListSection>* first = &s.browser().listSections();
        QCOMPARE(&s.browser().listSections(), first);
        // A copy on purpose: a reference could follow the next rebuild and end up being compared
        // with itself.
        const auto before = s.browser().listSections();
        s.browser().setSearchQuery("Task 1");
        QCOMPARE(s.browser().listSections(), before);
        s.browser().setSearchQuery("Task 1 "); // a trailing blank is another query
        QVERIFY(s.browser().listSections().isEmpty());
        s.browser().setSearchQuery(QString());
        // Due 30 seconds from now, so it joins task 1 in Today. The add must reach the sections
        // although filter and query stay as they are.
        s.list().add("New", std::nullopt, f.now().addSecs(30), f.now());
        QCOMPARE(s.browser().navigableTasks().size(), 2);
        QCOMPARE(s.browser().listItems().size(), 2); // Today's section has no header row
    }

    // A query of blanks only is no search: the empty list it left said "Nothing due today" over
    // tasks due today. Any other query stays literal, blanks included.
    void aQueryOfBlanksHidesNoTask_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("one space") << " ";
        QTest::newRow("two spaces") << "  ";
        QTest::newRow("tab and line break") << "\t\n";
    }

    void aQueryOfBlanksHidesNoTask()
    {
        QFETCH(QString, query);
        Fixture f;
        const QDateTime t0 = f.now();
        // A title without any blank. A literal search for one space would still find "Task 1" but
        // lose this one, so the test would notice.
        QuickTask oneWord = F::task(2, t0, t0.addSecs(7200));
        oneWord.title = QStringLiteral("Groceries");
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(3600)), oneWord, F::task(3, t0, t0.addDays(3))}, std::nullopt);
        for (const QuickTaskFilter filter : {QuickTaskFilter::Today, QuickTaskFilter::Upcoming}) {
            s.browser().setFilter(filter);
            s.browser().setSearchQuery(QString());
            // The empty query gives the baseline, taken by value for each filter; the query of
            // blanks must then reproduce its tasks, sections and model rows.
            const auto all = s.browser().listSections();
            const auto allTasks = s.browser().visibleTasks();
            s.browser().setSearchQuery(query);
            QCOMPARE(s.browser().visibleTasks(), allTasks);
            QCOMPARE(s.browser().listSections(), all);
            QCOMPARE(s.listModel().items(), s.browser().listItems());
        }
        // Called directly on the whole list, with no filter in between, so the task due in three
        // days counts too.
        QCOMPARE(QuickTaskListSections::applySearch(s.list().tasks(), query).size(), 3);
        s.browser().setSearchQuery(QStringLiteral("task 1 ")); // not blanks only: literal
        QVERIFY(s.browser().visibleTasks().isEmpty());
    }

    // The sections a search shows are those of the searched tasks, whether the text grows (the
    // search then narrows the last matches), shrinks or starts again; and a section follows the
    // day: a task due tomorrow joins Today after midnight with no change to the list. The list
    // model follows every change (the day's turn shows at the next one: nothing refreshes rows
    // as time passes).
    void searchSectionsMatchAFreshSectioning()
    {
        Fixture f;
        const QDateTime t0 = f.now(); // 10:00 in Berlin
        QuickTask noted = F::task(6, t0, t0.addDays(5));
        noted.title = QStringLiteral("Call the bank");
        noted.notes = QStringLiteral("Review the report first");
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(3600)), F::task(2, t0, t0.addDays(1)), F::task(3, t0, t0.addDays(3)),
                                    F::task(11, t0, t0.addDays(1).addSecs(60)), F::task(12, t0), noted,
                                    F::completed(F::task(13, t0), t0.addSecs(-60)), F::completed(F::task(21, t0), t0.addDays(-3))},
                                   std::nullopt);
        // Sections the visible tasks anew and compares them with what the browser hands out. A
        // failure inside returns from the lambda alone, so the loops below go on and one run can
        // report several queries.
        const auto check = [&](const char* what, bool modelFollows = true) {
            const QuickTaskCalendar calendar = s.list().calendar();
            // The query passed is empty because visibleTasks has been searched already.
            const auto fresh = QuickTaskListSections::make(s.browser().filter(), s.browser().visibleTasks(), QString(), f.now(), calendar);
            // Compared by hand and not with QCOMPARE, so that the message can name the step, the
            // filter and the query that failed.
            if (s.browser().listSections() != fresh)
                QFAIL(qPrintable(QStringLiteral("%1 (%2, \"%3\")").arg(QLatin1String(what), s.browser().filterRawValue(), s.browser().searchQuery())));
            if (modelFollows)
                QCOMPARE(s.listModel().items(), s.browser().listItems());
        };
        // Goes through the ways a query can change: "t" to "task 12" narrows, from tasks 1, 11 and
        // 12 in Upcoming down to 12; "task 1" widens again; the empty text starts over. "REV" and
        // "rev" are found in the notes of task 6 alone, and "x" matches nothing.
        const QStringList typed{"t", "ta", "tas", "task 1", "task 12", "task 1", "", "REV", "rev", "x", "", "1"};
        for (const QuickTaskFilter filter : {QuickTaskFilter::Today, QuickTaskFilter::Upcoming, QuickTaskFilter::Completed}) {
            s.browser().setFilter(filter);
            for (const QString& query : typed) {
                s.browser().setSearchQuery(query);
                check("typing");
            }
        }
        s.browser().setFilter(QuickTaskFilter::Upcoming);
        s.browser().setSearchQuery(QStringLiteral("task 1"));
        const auto tomorrowOf = [&](const QuickTaskListSection& section) { return section.id == QLatin1String("tomorrow"); };
        // Task 11 is the one behind this section: it matches "task 1" and is due on 12 March at
        // 10:01.
        QVERIFY(std::any_of(s.browser().listSections().cbegin(), s.browser().listSections().cend(), tomorrowOf));
        // Now it is 12 March, 10:00, and task 11 is due today. Tasks, filter and query are
        // unchanged, so sections kept without regard to the day would still show tomorrow.
        f.time.advance(24 * 3600);
        QVERIFY(std::none_of(s.browser().listSections().cbegin(), s.browser().listSections().cend(), tomorrowOf));
        check("the next day", false);
        // The next keystroke narrows matches found on the day before; the sections must be those
        // of the new day, and the model is compared again.
        s.browser().setSearchQuery(QStringLiteral("task 11"));
        check("the next day, typing on");
    }

    // The search keeps each task's folded texts between keystrokes (folded when the search field
    // takes the focus, or else at the first key): a title or notes edited while a query stands
    // are matched by what they say now, and another locale folds by its own rules (Turkish: the
    // dotted capital İ folds to i, the plain I to dotless ı).
    void searchFollowsEditsAndTheLocale_data()
    {
        QTest::addColumn<bool>("focusedFirst");
        QTest::newRow("texts folded at the first key") << false;
        QTest::newRow("texts folded when the field took the focus") << true;
    }
    void searchFollowsEditsAndTheLocale()
    {
        QFETCH(bool, focusedFirst);
        Fixture f;
        QuickTaskStore& s = f.make({F::task(1, f.now()), F::task(2, f.now())}, std::nullopt);
        if (focusedFirst)
            s.browser().setSearchFocused(true); // folds Today's (empty) sections
        // The tasks are undated, so Today shows neither of them; the searches below need Upcoming.
        s.browser().selectFilter(QuickTaskFilter::Upcoming);
        if (focusedFirst) {
            s.browser().setSearchFocused(true); // the filter chip took it away
            // Edited after the focus folded it, before the first key.
            s.list().update(*s.list().task(F::id(2)), "Plot twist", std::nullopt, std::nullopt);
            // Found only if the edit replaced the text folded at focus, which still read "Task 2".
            s.browser().setSearchQuery("pl");
            QCOMPARE(F::ids(s.browser().navigableTasks()), (QList<QUuid>{F::id(2)}));
            // Puts the old title back, so both rows of the data go on from the same two tasks.
            s.list().update(*s.list().task(F::id(2)), "Task 2", std::nullopt, std::nullopt);
        }
        s.browser().setSearchQuery("pl");
        QVERIFY(s.browser().visibleTasks().isEmpty());
        // Continues "pl", which matched nothing. The edit on the next line must still bring task 1
        // in, so a search that looked only at its last matches would miss it.
        s.browser().setSearchQuery("plan");
        s.list().update(*s.list().task(F::id(1)), "Plan the trip", std::nullopt, std::nullopt);
        QCOMPARE(F::ids(s.browser().visibleTasks()), (QList<QUuid>{F::id(1)}));
        // The word now stands in the notes, in capitals, while the title does not match: notes are
        // searched and folded like titles.
        s.list().update(*s.list().task(F::id(2)), "Task 2", QStringLiteral("PLANTS"), std::nullopt);
        QCOMPARE(F::ids(s.browser().visibleTasks()), (QList<QUuid>{F::id(1), F::id(2)}));
        // The opposite case: an edit that takes the matching word away must drop the task while
        // the query stands.
        s.list().update(*s.list().task(F::id(1)), "Book the trip", std::nullopt, std::nullopt);
        QCOMPARE(F::ids(s.browser().visibleTasks()), (QList<QUuid>{F::id(2)}));

        s.list().update(*s.list().task(F::id(1)), QStringLiteral("\u0130stanbul"), std::nullopt, std::nullopt);
        // Under en_GB the dotted capital does not fold to a plain i, so this finds nothing yet.
        s.browser().setSearchQuery("istanbul");
        QCOMPARE(F::ids(s.browser().visibleTasks()), QList<QUuid>{});
        // The query is not set again. The new calendar alone must make the texts fold by Turkish
        // rules and the search run once more.
        s.list().setCalendarOverride(QuickTaskCalendar::make("Europe/Istanbul", "tr_TR"));
        QCOMPARE(F::ids(s.browser().visibleTasks()), (QList<QUuid>{F::id(1)}));
    }

    // A pasted megabyte is cut once to the search bound, never inside a character, and the list
    // is filtered once, by what was kept.
    void aHugeSearchIsCutToTheBound()
    {
        Fixture f;
        QuickTaskStore& s = f.make({F::task(1, f.now())}, std::nullopt);
        // Today would hide the undated task, and the check for an empty result would then pass
        // whatever the search did.
        s.browser().selectFilter(QuickTaskFilter::Upcoming);
        QSignalSpy changes(&s.browser(), &QuickTaskBrowserState::searchQueryChanged);
        // Three emoji of two UTF-16 units each and two joiners of one unit: 8 units that show as a
        // single character.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character
        // The emoji sequence begins on the last unit inside the limit, so a plain cut at the limit
        // would split its first surrogate pair.
        const QString pasted = QString(QuickTaskBrowserState::searchQueryLimit - 1, QLatin1Char('x')) + family
                               + QString(1'000'000, QLatin1Char('y'));
        s.browser().setSearchQuery(pasted);
        QCOMPARE(changes.count(), 1);
        // The character across the limit is kept whole, so the text ends up 7 units longer than
        // searchQueryLimit: limit - 1 + 8. None of the y tail remains.
        QCOMPARE(s.browser().searchQuery(), pasted.left(QuickTaskBrowserState::searchQueryLimit - 1 + family.size()));
        QVERIFY(s.browser().visibleTasks().isEmpty());
        // The same paste again changes nothing.
        s.browser().setSearchQuery(pasted);
        // The paste is cut to the text already held, so it counts as no change and sends no
        // signal.
        QCOMPARE(changes.count(), 1);
    }

    // ---- Filters, selection and list keys ----
    void filterMovesClampWithoutWrapping()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        QSignalSpy focus(&s.browser(), &QuickTaskBrowserState::tasksListFocusRequestIDChanged);
        s.browser().moveFilter(-1);
        QCOMPARE(s.browser().filter(), QuickTaskFilter::Today);
        s.browser().selectFilter(QuickTaskFilter::Today);
        QCOMPARE(focus.count(), 0);
        s.browser().moveFilter(5);
        QCOMPARE(s.browser().filter(), QuickTaskFilter::Completed);
        QVERIFY(s.browser().shouldScrollToSelection());
        s.browser().moveFilter(1);
        QCOMPARE(s.browser().filter(), QuickTaskFilter::Completed);
        // Of the four calls one changed the filter, the move from Today to Completed, and it alone
        // asked for focus.
        QCOMPARE(focus.count(), 1);
    }

    void selectionMoves()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addSecs(120)), F::task(3, t0, t0.addSecs(180))});
        s.browser().select(std::nullopt);
        s.browser().moveSelection(1);
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(2))); // from index 0 plus one
        // Index 1 plus 5 is past the end and is held at index 2, the last row.
        s.browser().moveSelection(5);
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(3)));
        // Both hints are cleared by hand, so the check below proves that a move sets them even
        // when the selection stays put.
        s.browser().setShouldScrollToSelection(false);
        s.browser().setShouldAnimateSelectionScroll(false);
        s.browser().moveSelection(1); // stays on the last row, hints set again
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(3)));
        QVERIFY(s.browser().shouldScrollToSelection() && s.browser().shouldAnimateSelectionScroll());
        s.browser().moveSelection(-9);
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(1)));

        // The keyboard target survives a search that hides it.
        s.browser().select(s.list().task(F::id(3)));
        s.browser().setSearchQuery("Task 1");
        QCOMPARE(s.browser().taskForKeyboardShortcuts()->id, F::id(3));
        // Task 3 is hidden by the search, so the selection goes to the first visible task; with
        // nothing visible, as further down, it is cleared.
        s.browser().ensureSelectionIsVisible();
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(1)));
        s.browser().setSearchQuery("nothing");
        s.browser().ensureSelectionIsVisible();
        QVERIFY(!s.browser().selectedTaskID());
    }

    void pendingRequests()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::completed(F::task(2, t0, t0.addSecs(90)), t0)});
        s.browser().setTasksListSurfaceActive(true);
        // No task was selected beforehand, and the key acts on the first one. It only records a
        // request: the task is still open when it is selected again below.
        QVERIFY(s.browser().applyListKeyboardNavigation(49)); // Space completes the selected open task
        QCOMPARE(s.browser().consumePendingAnimatedCompletionTask()->id, F::id(1));
        s.browser().select(s.list().task(F::id(2)));
        QVERIFY(!s.browser().applyListKeyboardNavigation(49)); // a completed task: not handled
        QVERIFY(!s.browser().pendingAnimatedCompletionTaskID());

        s.browser().select(s.list().task(F::id(1)));
        // Deleting is a request as well: the id waits until it is consumed, and the list may
        // change in between.
        s.browser().requestDeleteSelectedTask();
        QCOMPARE(s.browser().pendingDeleteTaskID(), std::optional(F::id(1)));
        s.list().remove(s.list().tasks().at(0)); // deleted elsewhere meanwhile
        // The id no longer leads to a task, so consuming gives nothing, and no pending id is left
        // behind to hit a later task.
        QVERIFY(!s.browser().consumePendingDeleteTask());
        QVERIFY(!s.browser().pendingDeleteTaskID());
    }

    // A key is acted on when the list surface is active and the search field has no focus; false
    // tells the caller that the key was not used. As checked here, 125 moves the selection down,
    // 36 asks to open the detail, 20 goes to Completed and 123 one filter back.
    void listKeys()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addSecs(120))});
        QVERIFY(!s.browser().applyListKeyboardNavigation(125)); // the list surface is not active
        s.browser().setTasksListSurfaceActive(true);
        s.browser().setSearchFocused(true);
        QVERIFY(!s.browser().applyListKeyboardNavigation(125)); // typing in search
        s.browser().setSearchFocused(false);
        QVERIFY(s.browser().applyListKeyboardNavigation(125));
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(2)));
        QSignalSpy open(&s.browser(), &QuickTaskBrowserState::openDetailRequestIDChanged);
        QVERIFY(s.browser().applyListKeyboardNavigation(36));
        QCOMPARE(open.count(), 1);
        // The signal carries no task for the view to open; the id is fetched here and is the one
        // selected when the key came.
        QCOMPARE(s.browser().consumePendingOpenDetailTaskID(), std::optional(F::id(2)));
        QVERIFY(s.browser().applyListKeyboardNavigation(20));
        QCOMPARE(s.browser().filter(), QuickTaskFilter::Completed);
        QVERIFY(s.browser().applyListKeyboardNavigation(123));
        QCOMPARE(s.browser().filter(), QuickTaskFilter::Upcoming);
        // Keys without a meaning for the list are passed back as not handled.
        QVERIFY(!s.browser().applyListKeyboardNavigation(21));
        QVERIFY(!s.browser().applyListKeyboardNavigation(0));
    }

    void dismissSearchInteraction_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("queryAfter");
        QTest::addColumn<int>("searchFocusRequests");
        QTest::addColumn<int>("listFocusRequests");
        // Text goes first: it is cleared, and focus is asked for in the search field if it was
        // there, else in the list. With no text, leaving a focused field asks for the list, and
        // with neither there is nothing to do.
        QTest::newRow("text, focused") << "a" << true << "" << 1 << 0;
        QTest::newRow("text, not focused") << "a" << false << "" << 0 << 1;
        QTest::newRow("empty, focused") << "" << true << "" << 0 << 1;
        QTest::newRow("empty, not focused") << "" << false << "" << 0 << 0;
        QTest::newRow("a blank is text") << " " << false << "" << 0 << 1;
    }

    void dismissSearchInteraction()
    {
        QFETCH(QString, query);
        QFETCH(bool, focused);
        QFETCH(QString, queryAfter);
        QFETCH(int, searchFocusRequests);
        QFETCH(int, listFocusRequests);
        Fixture f;
        QuickTaskStore& s = f.make();
        s.browser().setSearchQuery(query);
        s.browser().setSearchFocused(focused);
        // The spies start after the query and focus are set, so they count just the requests made
        // by the dismissal.
        QSignalSpy searchFocus(&s.browser(), &QuickTaskBrowserState::searchFocusRequestIDChanged);
        QSignalSpy listFocus(&s.browser(), &QuickTaskBrowserState::tasksListFocusRequestIDChanged);
        s.browser().dismissSearchInteraction();
        QCOMPARE(s.browser().searchQuery(), queryAfter);
        QCOMPARE(searchFocus.count(), searchFocusRequests);
        QCOMPARE(listFocus.count(), listFocusRequests);
    }

    // ---- Live hand-off ----
    void handoffs()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addDays(3))});
        // Task 2 is due in three days, so Upcoming can show it and Today cannot.
        s.browser().selectFilter(QuickTaskFilter::Upcoming);

        // openDetail for a task hidden by the search still selects it.
        s.browser().setSearchQuery("Task 1");
        QSignalSpy landing(&s.handoff(), &QuickTaskLiveHandoff::liveHandoffLandingRequestIDChanged);
        s.handoff().prepareLiveTasksHandoff(LiveTaskHandoffPresentation::openDetail(F::id(2)));
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(2)));
        QVERIFY(s.browser().shouldScrollToSelection() && s.browser().shouldPreserveSelectionOnNextTasksActivation());
        QCOMPARE(landing.count(), 1);
        QCOMPARE(s.handoff().consumePendingLiveHandoffDetailTaskID(), std::optional(F::id(2)));
        // The next activation keeps the handed-off selection once.
        s.browser().activateTasksListNavigation();
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(2)));
        // The flag was used up by the first activation. The search for "Task 1" still hides task
        // 2, so the selection now falls to the first visible task.
        s.browser().activateTasksListNavigation();
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(1)));

        s.browser().setSearchQuery(QString());
        // Task 2 is named twice; the ids are kept as a set, so two remain.
        s.handoff().prepareLiveTasksHandoff(LiveTaskHandoffPresentation::highlightList({F::id(2), F::id(1), F::id(2)}));
        QCOMPARE(s.handoff().pendingLiveHandoffHighlightTaskIDs()->size(), 2);
        QVERIFY(!s.handoff().pendingLiveHandoffDetailTaskID());
        QCOMPARE(s.handoff().consumePendingLiveHandoffHighlightTaskIDs(), (QSet<QUuid>{F::id(1), F::id(2)}));
        // A second consume returns an empty set, so a view may ask again without highlighting
        // anything twice.
        QCOMPARE(s.handoff().consumePendingLiveHandoffHighlightTaskIDs(), QSet<QUuid>());

        s.handoff().prepareLiveTasksHandoff(LiveTaskHandoffPresentation::highlightList({}));
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(1)));
        // An empty highlight is still a pending hand-off: the optional holds an empty set and is
        // not nullopt, and the two must be told apart.
        QVERIFY(s.handoff().pendingLiveHandoffHighlightTaskIDs().has_value());
        QVERIFY(s.handoff().pendingLiveHandoffHighlightTaskIDs()->isEmpty());
    }

    void handoffSelectionWithAnEmptyList()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        QSignalSpy blur(&s.browser(), &QuickTaskBrowserState::searchBlurRequestIDChanged);
        // With no tasks there is nothing to select or scroll to, yet the next activation is still
        // told to keep the selection and the search field is asked to give up focus.
        s.browser().prepareSelectionForTasksHandoff(std::nullopt);
        QVERIFY(!s.browser().selectedTaskID());
        QVERIFY(!s.browser().shouldScrollToSelection());
        QVERIFY(s.browser().shouldPreserveSelectionOnNextTasksActivation());
        QCOMPARE(blur.count(), 1);
    }
};

// Starts a QCoreApplication, so the test needs no display. The moc file is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(QuickTaskBrowserStateTest)
#include "tst_quicktaskbrowser.moc"
