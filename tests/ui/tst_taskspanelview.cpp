// The Tasks tab's view loaded offscreen over a real task store: the rows and headers it makes,
// how few delegates a long list keeps alive, the search field and chips writing the store, the
// add button, the delete question's keys, and user text shown literally.
#include "../tasks/TaskStoreFixture.h"
#include "IslandUi.h"
#include "components/IslandFirstResponderClaim.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickTaskCoding.h"
#include "platform/TextEditingFocus.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "support/QuickItemSearch.h"
#include "views/TasksPanelViewModel.h"

#include "platform/linux/QtScheduler.h"
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTemporaryDir>

#include <QtTest>

using F = TaskFixtures;

namespace {
const char* hostSource = R"(
import QtQuick
import Kalvor

Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    property bool shown: true
    width: 640; height: 320
    IslandTabContext {
        id: context
        settings: host.settings
        quickTaskStore: host.store
        isPanelSettled: true
    }
    TasksPanelView {
        anchors.fill: parent
        context: context
        isShownByHost: host.shown
        visible: host.shown
    }
}
)";
} // namespace

class TasksPanelViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<InMemoryKeyValueStore> m_defaults;
    std::unique_ptr<PermissionsOnboardingDefaults> m_onboarding;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<TaskStoreFixture> m_fixture;
    std::unique_ptr<QQuickView> m_view;

    static QQuickItem* findIn(QQuickItem* item, const QString& name) { return QuickItemSearch::findIn(item, name); }
    QQuickItem* find(const QString& name) const { return findIn(m_view->rootObject(), name); }
    static int countVisibleNamed(QQuickItem* item, const QString& prefix)
    {
        if (!item)
            return 0;
        int count = item->objectName().startsWith(prefix) && item->isVisible() ? 1 : 0;
        for (QQuickItem* child : item->childItems())
            count += countVisibleNamed(child, prefix);
        return count;
    }
    TasksPanelViewModel* viewModel() const
    {
        QQuickItem* tab = find(QStringLiteral("tasksPanelView"));
        return tab ? tab->property("viewModel").value<TasksPanelViewModel*>() : nullptr;
    }
    QuickTaskStore& store() const { return *m_fixture->store; }

    // `count` open tasks, each due a minute after the one before.
    void loadUpcoming(int count)
    {
        const QDateTime now = TaskStoreFixture().now();
        QList<QuickTask> tasks;
        for (int n = 1; n <= count; ++n)
            tasks.append(F::task(n, now, now.addSecs(60 + n)));
        load(tasks);
    }

    void load(QList<QuickTask> tasks, bool shown = true)
    {
        m_fixture = std::make_unique<TaskStoreFixture>();
        m_fixture->make(std::move(tasks));
        const QString path = m_dir.filePath(QStringLiteral("TasksHost.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(hostSource);
        file.close();
        m_view = std::make_unique<QQuickView>();
        IslandUi::install(*m_view->engine(), QtScheduler::shared());
        m_view->setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(m_fixture->store.get())},
                                      {QStringLiteral("settings"), QVariant::fromValue(m_settings.get())},
                                      {QStringLiteral("shown"), shown}});
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(640, 320);
        m_view->setSource(QUrl::fromLocalFile(path));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

private slots:
    void init()
    {
        m_defaults = std::make_unique<InMemoryKeyValueStore>();
        m_onboarding = std::make_unique<PermissionsOnboardingDefaults>(*m_defaults, QDir::tempPath());
        m_settings = std::make_unique<SettingsStore>(*m_defaults, *m_onboarding);
    }
    void cleanup()
    {
        m_view.reset();
        m_fixture.reset();
        m_settings.reset();
        m_onboarding.reset();
        m_defaults.reset();
    }

    // Today shows rows only; Upcoming starts each section with its header.
    void filtersShowTheirRowsAndHeaders()
    {
        const QDateTime now = TaskStoreFixture().now();
        load({F::task(1, now, now.addSecs(3600)), F::task(2, now, now.addDays(3)), F::task(3, now, now.addDays(10))});
        QTRY_COMPARE(countVisibleNamed(m_view->rootObject(), QStringLiteral("taskRow_")), 1);
        QQuickItem* chip = find(QStringLiteral("filterChip_Upcoming"));
        QVERIFY(chip);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
        QTRY_COMPARE(store().browser().filter(), QuickTaskFilter::Upcoming);
        QTRY_COMPARE(countVisibleNamed(m_view->rootObject(), QStringLiteral("taskRow_")), 3);
    }

    // A long list keeps delegates only near the visible rows.
    void tenThousandTasksKeepFewDelegates()
    {
        loadUpcoming(10000);
        QQuickItem* list = find(QStringLiteral("tasksList"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 10000);
        const int live = countVisibleNamed(list, QStringLiteral("taskRow_"));
        QVERIFY2(live > 0 && live < 40, qPrintable(QString::number(live)));
    }

    // The empty state says "no tasks yet" only while the store is empty. It follows the first
    // task in and the last task out; tasks added to a list that has some leave it untouched.
    void emptyStateFollowsWhetherThereAreTasks()
    {
        load({});
        QQuickItem* empty = find(QStringLiteral("tasksEmptyState"));
        QVERIFY(empty);
        TasksPanelViewModel* vm = viewModel();
        QVERIFY(vm);
        const auto texts = [empty] {
            return QStringList{empty->property("titleText").toString(), empty->property("subtitleText").toString()};
        };
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(texts().first(), QStringLiteral("No tasks yet"));
        QVERIFY(texts().last().contains(QStringLiteral("first task")));
        QSignalSpy hasTasksChanges(vm, &TasksPanelViewModel::hasTasksChanged);
        QSignalSpy emptyStateChanges(vm, &TasksPanelViewModel::emptyStateChanged);
        const QDateTime now = store().list().clock().now();
        // Due in three days: Today stays empty, now because nothing is due today.
        const std::optional<QuickTask> first = store().list().add(QStringLiteral("Later"), std::nullopt, now.addDays(3), now);
        QVERIFY(first);
        QCOMPARE(texts(), (QStringList{QStringLiteral("Nothing due today"), QStringLiteral("Switch to Upcoming to see later tasks")}));
        QCOMPARE(hasTasksChanges.size(), 1);
        for (int n = 0; n < 5; ++n)
            QVERIFY(store().list().add(QStringLiteral("Later %1").arg(n), std::nullopt, now.addDays(4), now));
        QCOMPARE(hasTasksChanges.size(), 1);
        QCOMPARE(texts().first(), QStringLiteral("Nothing due today"));
        const QList<QuickTask> all = store().list().tasks();
        for (const QuickTask& task : all)
            store().list().remove(task);
        QCOMPARE(store().list().taskCount(), 0);
        QCOMPARE(texts().first(), QStringLiteral("No tasks yet"));
        QCOMPARE(hasTasksChanges.size(), 2);
        QCOMPARE(emptyStateChanges.size(), 0);
    }

    // Every keystroke reaches the store; the clear button is hidden and unclickable while the
    // query is empty, and the field keeps its width when it shows.
    void searchWritesTheStoreAtEachKeystroke()
    {
        const QDateTime now = TaskStoreFixture().now();
        load({F::task(1, now, now.addSecs(3600))});
        QQuickItem* field = find(QStringLiteral("tasksSearchField"));
        QQuickItem* clear = find(QStringLiteral("tasksSearchClearButton"));
        QVERIFY(field && clear);
        QCOMPARE(clear->opacity(), 0.0);
        QVERIFY(!clear->isEnabled());
        const qreal width = field->width();
        viewModel()->setSearchFocused(true);
        QTRY_VERIFY(field->property("isFocused").toBool());
        QTRY_VERIFY(m_view->activeFocusItem());
        QTest::keyClick(m_view.get(), 'T');
        QCOMPARE(store().browser().searchQuery(), QStringLiteral("T"));
        // The list's activation after the tab appears comes during the word: the field keeps the
        // focus and the next key still lands in it.
        QTest::qWait(400);
        QVERIFY(field->property("isFocused").toBool());
        QTest::keyClick(m_view.get(), 'a');
        QCOMPARE(store().browser().searchQuery(), QStringLiteral("Ta"));
        QCOMPARE(clear->opacity(), 1.0);
        QCOMPARE(field->width(), width);
    }

    // The add button opens the composer.
    void addButtonOpensTheComposer()
    {
        load({});
        QQuickItem* add = find(QStringLiteral("tasksAddButton"));
        QVERIFY(add);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
        QTRY_VERIFY(store().composer().isTaskCreateOpen());
        QTRY_VERIFY(find(QStringLiteral("taskCreateView")));
    }

    // The next composer is made ahead, hidden, once the tab is quiet: hidden, it claims no
    // keyboard (a claim would keep the island's own keys waiting for a field nobody sees); shown,
    // its title takes the keyboard and what is typed, as the first one did.
    void theComposerMadeAheadTakesTheKeyboardWhenShown()
    {
        load({});
        const long long claimsOfTheList = IslandFirstResponderClaim::count();
        const auto titleHasFocus = [&] {
            QQuickItem* focused = m_view->activeFocusItem();
            return focused && focused->parentItem() && focused->parentItem()->objectName() == QStringLiteral("composerTitleField");
        };
        for (const QString& typed : {QStringLiteral("a"), QStringLiteral("b")}) {
            // Made ahead 0.7 s after the tab appeared or the last composer left.
            QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("taskCreateViewAhead")), 3000);
            QVERIFY(!find(QStringLiteral("taskCreateView")));
            QCOMPARE(IslandFirstResponderClaim::count(), claimsOfTheList);
            store().composer().requestCreateTask(std::nullopt);
            QTRY_VERIFY(find(QStringLiteral("taskCreateView")));
            QTRY_VERIFY(titleHasFocus());
            QTest::keyClick(m_view.get(), typed.at(0).toLatin1());
            QTRY_COMPARE(viewModel()->createTitle(), typed);
            store().composer().requestCloseCreate();
            QTRY_VERIFY(!store().composer().isTaskCreateOpen());
            QTRY_VERIFY(!find(QStringLiteral("taskCreateView")));
        }
    }

    // The delete question takes every key while it shows (the island's key chain steps aside, so
    // Escape cancels instead of closing the island): Cancel has the focus, Escape cancels and
    // keeps the task, Tab then Space on "Delete" deletes it.
    void deleteQuestionTakesEveryKey()
    {
        const QDateTime now = TaskStoreFixture().now();
        const QuickTask task = F::task(1, now, now.addSecs(3600));
        load({task});
        QTRY_COMPARE(countVisibleNamed(m_view->rootObject(), QStringLiteral("taskRow_")), 1);
        const auto ask = [&] {
            store().browser().setSelectedTaskID(task.id);
            store().browser().requestDeleteSelectedTask();
        };
        ask();
        QTRY_VERIFY(m_view->activeFocusItem() && m_view->activeFocusItem()->objectName() == QStringLiteral("tasksDeleteCancelButton"));
        QVERIFY(TextEditingFocus::takesAllKeys(m_view->activeFocusItem()));
        QVERIFY(TextEditingFocus::isTextEditing(m_view->activeFocusItem()));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!viewModel()->showsDeleteConfirmation());
        QTest::qWait(500);
        QVERIFY(store().list().task(task.id));

        ask();
        QTRY_VERIFY(m_view->activeFocusItem() && m_view->activeFocusItem()->objectName() == QStringLiteral("tasksDeleteCancelButton"));
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QCOMPARE(m_view->activeFocusItem()->objectName(), QStringLiteral("tasksDeleteConfirmButton"));
        QVERIFY(TextEditingFocus::takesAllKeys(m_view->activeFocusItem()));
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        QTRY_VERIFY(!store().list().task(task.id));
    }

    // A delete asked before the tab's appear step gave the list the keys (a busy machine runs
    // that step late): the question keeps them until it closes, then the list takes them with
    // the selection the user made.
    void aDeleteAskedBeforeTheListTakesTheKeysKeepsThem()
    {
        const QDateTime now = TaskStoreFixture().now();
        const QuickTask task = F::task(2, now, now.addSecs(7200));
        load({F::task(1, now, now.addSecs(3600)), task});
        store().browser().setSelectedTaskID(task.id);
        store().browser().requestDeleteSelectedTask();
        const auto focusedName = [&] { return m_view->activeFocusItem() ? m_view->activeFocusItem()->objectName() : QString(); };
        QTRY_COMPARE(focusedName(), QStringLiteral("tasksDeleteCancelButton"));
        const std::optional<QUuid> selectedWhileAsked = store().browser().selectedTaskID();
        QTest::qWait(600); // past the appear step
        QCOMPARE(focusedName(), QStringLiteral("tasksDeleteCancelButton"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!viewModel()->showsDeleteConfirmation());
        QTRY_COMPARE(focusedName(), QStringLiteral("tasksListBody"));
        QVERIFY(store().list().task(task.id));
        QCOMPARE(store().browser().selectedTaskID(), selectedWhileAsked);
    }

    // The island keeps the tab's view while another tab shows. Hidden, it drops what a fresh
    // tab would not have (the open detail, the composer's text, focus) and keeps the store as it
    // is; shown again, it runs its appear setup anew, so a detail asked for meanwhile opens.
    void aKeptTabStartsFreshEachShowing()
    {
        const QDateTime now = TaskStoreFixture().now();
        load({F::task(1, now, now.addSecs(3600)), F::task(2, now, now.addSecs(7200))});
        TasksPanelViewModel* vm = viewModel();
        QVERIFY(vm);
        const QString first = QuickTaskCoding::encodeID(F::id(1));
        vm->selectRow(first);
        QTRY_COMPARE(vm->property("presentedDetailTaskID").toString(), first);
        vm->setCreateTitle(QStringLiteral("half typed"));
        QObject* host = m_view->rootObject();
        host->setProperty("shown", false);
        QCOMPARE(vm->property("presentedDetailTaskID").toString(), QString());
        QCOMPARE(vm->createTitle(), QString());
        QVERIFY(!vm->isListFocused() && !vm->isSearchFocused());
        QCOMPARE(store().browser().selectedTaskID(), std::optional<QUuid>(F::id(1)));
        // Nothing of the hidden tab runs: a store change waits for the next showing.
        const auto second = store().list().task(F::id(2));
        QVERIFY(second);
        store().browser().requestOpenDetail(*second);
        // The hidden list's rows are held: a new task reaches them when the tab shows again.
        const QList<QuickTaskListItem> heldRows = store().listModel().items();
        const std::optional<QuickTask> added = store().list().add(QStringLiteral("Added while hidden"), std::nullopt, now.addSecs(1800), now);
        QVERIFY(added);
        QTest::qWait(50);
        QCOMPARE(vm->property("presentedDetailTaskID").toString(), QString());
        QVERIFY(store().listModel().isHeld());
        QCOMPARE(store().listModel().items(), heldRows);
        host->setProperty("shown", true);
        QVERIFY(!store().listModel().isHeld());
        QCOMPARE(store().listModel().items(), store().browser().listItems());
        QVERIFY(store().listModel().rowOfTask(QuickTaskCoding::encodeID(added->id)) >= 0);
        QTRY_COMPARE(vm->property("presentedDetailTaskID").toString(), QuickTaskCoding::encodeID(F::id(2)));
        QCOMPARE(viewModel(), vm);
        // Hidden and shown again with nothing asked: the list takes the keys after the appear wait.
        host->setProperty("shown", false);
        host->setProperty("shown", true);
        QCOMPARE(vm->property("presentedDetailTaskID").toString(), QString());
        QTRY_VERIFY(vm->isListFocused());
    }

    // A row's due text is read again each time the list shows: when the island opens over the
    // kept tab, and when the host shows the tab again. It read "in 4m" for a task past due.
    void dueTextsAreReadAgainWhenTheListShowsAgain()
    {
        const QDateTime now = TaskStoreFixture().now();
        load({F::task(1, now, now.addSecs(240))});
        const QString name = QStringLiteral("taskRow_") + QuickTaskCoding::encodeID(F::id(1));
        QTRY_VERIFY(find(name));
        QQuickItem* row = find(name);
        const auto text = [row] { return row->property("accessoryText").toString(); };
        const QString dueSoon = text();
        QVERIFY(!dueSoon.isEmpty());
        QQuickItem* host = m_view->rootObject();
        host->setVisible(false); // the island closed over the tab
        m_fixture->time.advance(600);
        host->setVisible(true);
        QTRY_VERIFY(text() != dueSoon);
        const QString overdue = text();
        host->setProperty("shown", false);
        m_fixture->time.advance(2 * 3600);
        host->setProperty("shown", true);
        QTRY_VERIFY(text() != overdue);
    }

    // The island makes the tab ahead of its first showing, hidden: its appear setup waits for
    // that showing, so a detail asked for meanwhile is still there to open.
    void aTabMadeHiddenAppearsWhenFirstShown()
    {
        const QDateTime now = TaskStoreFixture().now();
        load({F::task(1, now, now.addSecs(3600)), F::task(2, now, now.addSecs(7200))}, false);
        TasksPanelViewModel* vm = viewModel();
        QVERIFY(vm);
        const auto second = store().list().task(F::id(2));
        QVERIFY(second);
        store().browser().requestOpenDetail(*second);
        QTest::qWait(50);
        QCOMPARE(vm->property("presentedDetailTaskID").toString(), QString());
        m_view->rootObject()->setProperty("shown", true);
        QTRY_COMPARE(vm->property("presentedDetailTaskID").toString(), QuickTaskCoding::encodeID(F::id(2)));
    }

    // A title holding markup is shown as it stands and loads nothing.
    // The rows' backgrounds lie on one layer beneath the list: each shown row has its own under
    // it, through scrolling, a search that drops rows and a row's exit after completion, and no
    // background shows where no row is.
    void rowBackgroundsFollowTheirRows()
    {
        loadUpcoming(120);
        QQuickItem* list = find(QStringLiteral("tasksList"));
        QQuickItem* layer = find(QStringLiteral("tasksRowBackdrops"));
        QVERIFY(list && layer);
        QTRY_COMPARE(list->property("count").toInt(), 120);
        const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const auto verify = [&](const char* step, int rowsAtLeast = 4) {
            const QRectF viewport = sceneRect(list);
            int shownRows = 0;
            for (QQuickItem* backdrop : layer->childItems()) {
                if (!backdrop->isVisible() || !sceneRect(backdrop).intersects(viewport))
                    continue;
                // Made inside its row's body, drawn on the layer.
                auto* body = qobject_cast<QQuickItem*>(backdrop->parent());
                QQuickItem* row = body ? body->parentItem() : nullptr;
                QQuickItem* cell = row ? row->parentItem() : nullptr;
                QVERIFY2(cell && row->isVisible() && !cell->property("isPooled").toBool(), step);
                QCOMPARE(sceneRect(backdrop), sceneRect(body));
                ++shownRows;
            }
            QVERIFY2(shownRows >= rowsAtLeast, step);
        };
        verify("at the top");
        list->setProperty("contentY", list->property("contentY").toDouble() + 26 * 40 + 13);
        QTest::qWait(50);
        verify("scrolled");
        store().browser().setSearchQuery(QStringLiteral("1"));
        QTRY_VERIFY(list->property("count").toInt() < 120);
        QTest::qWait(50);
        verify("searched");
        // Narrowed to two rows: the rows that went are kept for reuse, out of sight with their
        // backgrounds.
        store().browser().setSearchQuery(QStringLiteral("Task 12"));
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QTest::qWait(50);
        verify("narrowed", 2);
        store().browser().setSearchQuery(QStringLiteral("1"));
        QTRY_VERIFY(list->property("count").toInt() > 20);
        QTest::qWait(50);
        // A completed row moves out before it goes; its background goes with it.
        QQuickItem* first = nullptr;
        for (QQuickItem* cell : list->property("contentItem").value<QQuickItem*>()->childItems()) {
            if (cell->property("isPooled").toBool())
                continue;
            for (QQuickItem* row : cell->childItems())
                if (row->objectName().startsWith(QStringLiteral("taskRow_")) && row->isVisible()
                    && sceneRect(row).intersects(sceneRect(list)) && (!first || sceneRect(row).top() < sceneRect(first).top()))
                    first = row;
        }
        QVERIFY(first);
        first->setProperty("isCompleting", true);
        QTRY_VERIFY(first->childItems().value(0)->x() > 1);
        verify("completing");
    }

    void htmlTitlesAreShownLiterally()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QDateTime now = TaskStoreFixture().now();
        QuickTask task = F::task(1, now, now.addSecs(3600));
        task.title = QStringLiteral("<b>bold</b><img src=\"http://127.0.0.1:%1/x.png\">").arg(server.serverPort());
        load({task});
        QTRY_COMPARE(countVisibleNamed(m_view->rootObject(), QStringLiteral("taskRow_")), 1);
        QTest::qWait(200);
        QVERIFY(!server.hasPendingConnections());
    }
};

QTEST_MAIN(TasksPanelViewTest)
#include "tst_taskspanelview.moc"
