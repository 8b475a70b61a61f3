// The island's root view loaded with the real panel controller (over a window without a
// display, fake screens and virtual time) and its model: which parts are on screen in each
// content mode and pill state, and that every button reaches the controller's own action, so a
// view can never call a method the controller lacks. Pixels are not looked at.
#include "IslandUi.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/NotchGeometry.h"
#include "features/notch/NotchMetricsSettings.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"
#include "support/QuickItemSearch.h"

#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {
NotchPresentationMetrics metricsFor(bool expanded, bool notch = false)
{
    NotchGeometry g = NotchGeometry::plain({0, 0, 1920, 1080}, {0, 0, 1920, 1050});
    if (notch) {
        g.safeAreaInsets.top = 38;
        g.auxiliaryTopLeftArea = ScreenRect{0, 1042, 855, 38};
        g.auxiliaryTopRightArea = ScreenRect{1065, 1042, 855, 38};
    }
    return NotchPresentationMetrics::make(g, NotchMetricsSettings{}, expanded, 0);
}
} // namespace

class TestNotchPanelView : public QObject {
    Q_OBJECT

    std::unique_ptr<InMemoryKeyValueStore> m_defaults;
    std::unique_ptr<PermissionsOnboardingDefaults> m_onboarding;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<FakeScreenSource> m_screens;
    std::unique_ptr<FakePointerSource> m_pointer;
    std::unique_ptr<FakeActiveWindowTracker> m_focus;
    std::unique_ptr<NotchPanelController> m_controller;
    NotchPanelModel* m_model = nullptr;
    // What the controller asked of its neighbours ("openTask:<id>", "complete:<id>", ...).
    QStringList m_hooks;
    int m_snapshots = 0;
    std::unique_ptr<QQuickView> m_view;

    QQuickItem* root() const { return m_view->rootObject(); }
    // Items made by repeaters and loaders are found through the item tree, not QObject children.
    static QQuickItem* findIn(QQuickItem* item, const QString& name) { return QuickItemSearch::findIn(item, name); }
    QQuickItem* find(const QString& name) const { return findIn(root(), name); }
    bool shown(const QString& name) const
    {
        QQuickItem* item = find(name);
        return item && item->isVisible() && item->opacity() > 0;
    }
    void settle() { QTest::qWait(50); }

    void open(const PanelContentMode& mode)
    {
        m_model->setMetrics(metricsFor(true));
        m_model->setContentMode(mode);
        m_model->setPreviousContentMode(mode);
        m_model->setState(PanelState::Expanded);
        m_model->setMotionPhase(IslandMotionPhase::Expanded);
        m_model->setLaunchMorphProgress(1);
        settle();
    }
    void collapse()
    {
        m_model->setState(PanelState::Collapsed);
        m_model->setMotionPhase(IslandMotionPhase::Seed);
        m_model->setLaunchMorphProgress(0);
        m_model->setMetrics(metricsFor(false));
        settle();
    }
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        // Rows place their children when the window polishes, before the next frame.
        settle();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // On the software scene graph the shell fades without being flattened into a layer: the
    // layer switching off at the end of a fade crashed the software renderer.
    void theShellFadesWithoutALayerOnTheSoftwareRenderer()
    {
        open(PanelContentMode::forTab(PanelTab::Live));
        QQuickItem* shell = find(QStringLiteral("islandShell"));
        QVERIFY(shell);
        auto* body = shell->property("bodyItem").value<QQuickItem*>();
        QVERIFY(body);
        shell->setOpacity(0.5);
        settle();
        QCOMPARE(QQmlProperty::read(body, QStringLiteral("layer.enabled")).toBool(), false);
        shell->setOpacity(1);
    }

    void init()
    {
        // A QML error anywhere in the island (a view that cannot be made, a failed binding)
        // fails the test that caused it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/.*(Cannot|Error|TypeError|ReferenceError|Unable|Binding loop)")));
        m_defaults = std::make_unique<InMemoryKeyValueStore>();
        m_onboarding = std::make_unique<PermissionsOnboardingDefaults>(*m_defaults, QDir::tempPath());
        m_settings = std::make_unique<SettingsStore>(*m_defaults, *m_onboarding);
        m_time = std::make_unique<VirtualTime>();
        m_screens = std::make_unique<FakeScreenSource>();
        ScreenDescription screen;
        screen.frame = {0, 0, 1920, 1080};
        screen.visibleFrame = {0, 0, 1920, 1050};
        m_screens->setScreens({screen});
        m_pointer = std::make_unique<FakePointerSource>();
        m_pointer->place({960, 500});
        m_focus = std::make_unique<FakeActiveWindowTracker>(4242);
        m_controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{*m_settings, *m_time, *m_time, *m_screens, *m_pointer, *m_focus, nullptr, nullptr, true, {}},
            std::make_unique<FakePanelWindow>());
        m_model = m_controller->model();
        m_model->setMetrics(metricsFor(false));
        m_hooks.clear();
        m_snapshots = 0;
        NotchPanelNeighbours& n = m_controller->neighbours;
        n.openTaskDetail = [this](const QUuid& id) {
            m_hooks << QStringLiteral("openTask:") + id.toString(QUuid::WithoutBraces);
            return true;
        };
        n.completeReminder = [this](const QUuid& id) {
            m_hooks << QStringLiteral("complete:") + id.toString(QUuid::WithoutBraces);
            return true;
        };
        n.snoozeReminder = [this](const QUuid& id) {
            m_hooks << QStringLiteral("snooze:") + id.toString(QUuid::WithoutBraces);
            return true;
        };
        n.publishRegressionSnapshot = [this](std::optional<double>) { ++m_snapshots; };

        m_view = std::make_unique<QQuickView>();
        IslandUi::install(*m_view->engine(), *m_time);
        m_view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_model)},
                                      {QStringLiteral("settings"), QVariant::fromValue(m_settings.get())},
                                      {QStringLiteral("controller"), QVariant::fromValue(m_controller.get())}});
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(960, 520);
        m_view->setSource(IslandUi::rootViewUrl());
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanup()
    {
        m_view.reset();
        m_controller.reset();
        m_model = nullptr;
        m_focus.reset();
        m_pointer.reset();
        m_screens.reset();
        m_time.reset();
        m_settings.reset();
        m_onboarding.reset();
    }

    QuickTaskReminderPresentation showReminder()
    {
        QuickTaskReminderPresentation reminder;
        reminder.taskID = QUuid::createUuid();
        reminder.title = QStringLiteral("Water plants");
        reminder.dueLabel = QStringLiteral("Due now");
        // Shown by the controller as the reminder coordinator shows it, grown to its full size.
        m_controller->presentTaskReminder(reminder);
        m_time->advance(2);
        return reminder;
    }

    void collapsedIslandShowsNothingInside()
    {
        settle();
        QVERIFY(!shown(QStringLiteral("islandHeader")));
        QVERIFY(!shown(QStringLiteral("contentArea")));
        QVERIFY(!find(QStringLiteral("quickTaskSuccessPill")));
        QVERIFY(!find(QStringLiteral("taskReminderPill")));
        QVERIFY(!find(QStringLiteral("teaserGlow")));
    }

    void eachContentModeShowsItsContent_data()
    {
        QTest::addColumn<PanelContentMode>("mode");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        QTest::newRow("live") << PanelContentMode::forTab(PanelTab::Live) << "tabContent_Live"
                              << "LIVE";
        QTest::newRow("clipboard") << PanelContentMode::forTab(PanelTab::Clipboard) << "tabContent_Clipboard"
                                   << "Clipboard";
        QTest::newRow("tasks") << PanelContentMode::forTab(PanelTab::Tasks) << "tabContent_Tasks"
                               << "Tasks";
        QTest::newRow("settings") << PanelContentMode::settings() << "tabContent_settings"
                                  << "Settings";
        QTest::newRow("mirror") << PanelContentMode::mirror() << "tabContent_mirror"
                                << "Mirror";
    }
    void eachContentModeShowsItsContent()
    {
        QFETCH(PanelContentMode, mode);
        QFETCH(QString, content);
        QFETCH(QString, title);
        open(mode);
        QVERIFY(shown(QStringLiteral("islandHeader")));
        QVERIFY(shown(QStringLiteral("contentArea")));
        QTRY_VERIFY(shown(content));
        // The mode's own view fills its content.
        QQuickItem* view = findIn(find(content), QStringLiteral("tabContentView"));
        QVERIFY(view);
        QVERIFY(view->width() > 0 && view->height() > 0);
        QTRY_COMPARE(find(QStringLiteral("headerTitle"))->property("text").toString(), title);
        QVERIFY(!find(QStringLiteral("commandStrip")));
        QVERIFY(!find(QStringLiteral("shortcutHelpSheet")));
        // Only a tab mode highlights a tab.
        QCOMPARE(find(QStringLiteral("tabSelectionCapsule"))->isVisible(), mode.selectedTab().has_value());
    }

    // No view of the island needs a shader compiler at run time. Qt5Compat's graphical effects
    // load Qt Shader Tools, whose glslang fills a 7 MB table as it loads: every file of the
    // module is compiled here, and the library must still be absent from the process.
    void theViewsNeedNoShaderCompiler()
    {
        QDirIterator files(QStringLiteral(":/qt-project.org/imports/Kalvor"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int compiled = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            QQmlComponent component(m_view->engine(), QUrl(QStringLiteral("qrc") + path), QQmlComponent::PreferSynchronous);
            QTRY_VERIFY2(!component.isLoading(), qPrintable(path));
            QVERIFY2(component.isReady(), qPrintable(path + QStringLiteral(": ") + component.errorString()));
            ++compiled;
        }
        QVERIFY(compiled > 50);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("libQt6ShaderTools"), "a view loaded Qt Shader Tools");
        QVERIFY(!mapped.contains("qtgraphicaleffects"));
    }

    // Showing a mode makes its view once: a second view made beside it (and thrown away a turn
    // later) would run its appear step too and use up what the tab was asked to show.
    void eachModeMakesOneView_data() { eachContentModeShowsItsContent_data(); }
    void eachModeMakesOneView()
    {
        QFETCH(PanelContentMode, mode);
        QFETCH(QString, content);
        open(PanelContentMode::forTab(mode == PanelContentMode::forTab(PanelTab::Live) ? PanelTab::Clipboard : PanelTab::Live));
        QQuickItem* host = find(QStringLiteral("tabContentHost"));
        QVERIFY(host);
        // The switch makes the views at once: a view thrown away is still there, waiting for its
        // deferred deletion.
        m_model->setPreviousContentMode(m_model->contentMode());
        m_model->setContentMode(mode);
        QQuickItem* tab = findIn(host, content);
        QVERIFY(tab);
        int views = 0;
        for (QQuickItem* child : tab->childItems())
            views += child->objectName() == QStringLiteral("tabContentView");
        QCOMPARE(views, 1);
        QTRY_VERIFY(shown(content));
    }

    // A switch makes the new mode's view once; the view leaving keeps showing the mode it was
    // made for until it is gone.
    void aSwitchMakesOneViewAndTheLeavingOneKeepsItsMode()
    {
        open(PanelContentMode::forTab(PanelTab::Live));
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Live")));
        QQuickItem* host = find(QStringLiteral("tabContentHost"));
        m_model->setPreviousContentMode(PanelContentMode::forTab(PanelTab::Live));
        m_model->setContentMode(PanelContentMode::forTab(PanelTab::Clipboard));
        const auto named = [&](const QString& name) {
            int count = 0;
            const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                count += item->objectName() == name;
                for (QQuickItem* child : item->childItems())
                    walk(child);
            };
            walk(host);
            return count;
        };
        QCOMPARE(named(QStringLiteral("tabContent_Clipboard")), 1);
        QVERIFY(named(QStringLiteral("tabContent_Live")) <= 1);
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Clipboard")));
        QTRY_COMPARE(named(QStringLiteral("tabContent_Live")), 0);
    }

    // The Tasks and Clipboard tabs are made once: leaving hides the view at the end of its
    // removal and tells it so; coming back (also before the removal ended) shows that same view
    // again and tells it, with no second copy beside it.
    void tasksAndClipboardAreMadeOnceAndKept()
    {
        open(PanelContentMode::forTab(PanelTab::Tasks));
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Tasks")));
        QQuickItem* host = find(QStringLiteral("tabContentHost"));
        QPointer<QQuickItem> tasks = find(QStringLiteral("tabContent_Tasks"));
        const auto count = [&](const QString& name) {
            int n = 0;
            const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                n += item->objectName() == name;
                for (QQuickItem* child : item->childItems())
                    walk(child);
            };
            walk(host);
            return n;
        };
        const auto switchTo = [&](PanelTab from, PanelTab to) {
            m_model->setPreviousContentMode(PanelContentMode::forTab(from));
            m_model->setContentMode(PanelContentMode::forTab(to));
        };
        switchTo(PanelTab::Tasks, PanelTab::Clipboard);
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Clipboard")));
        QPointer<QQuickItem> clipboard = find(QStringLiteral("tabContent_Clipboard"));
        QTRY_VERIFY(tasks && !tasks->isVisible());
        QCOMPARE(tasks->property("isShownByHost").toBool(), false);
        // Back to Tasks: the same view, shown and told.
        switchTo(PanelTab::Clipboard, PanelTab::Tasks);
        QVERIFY(tasks && tasks->isVisible());
        QCOMPARE(tasks->property("isShownByHost").toBool(), true);
        QCOMPARE(count(QStringLiteral("tabContent_Tasks")), 1);
        // Clipboard again at once, while it may still be leaving: still one of each.
        switchTo(PanelTab::Tasks, PanelTab::Clipboard);
        QCOMPARE(find(QStringLiteral("tabContent_Clipboard")), clipboard.data());
        QCOMPARE(clipboard->property("isShownByHost").toBool(), true);
        QCOMPARE(count(QStringLiteral("tabContent_Clipboard")), 1);
        QCOMPARE(count(QStringLiteral("tabContent_Tasks")), 1);
        QTRY_VERIFY(!tasks->isVisible());
        QVERIFY(clipboard->isVisible());
        QCOMPARE(clipboard->opacity(), 1.0);
        // Other modes are still made per showing and leave entirely.
        m_model->setPreviousContentMode(PanelContentMode::forTab(PanelTab::Clipboard));
        m_model->setContentMode(PanelContentMode::forTab(PanelTab::Live));
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Live")));
        m_model->setPreviousContentMode(PanelContentMode::forTab(PanelTab::Live));
        m_model->setContentMode(PanelContentMode::forTab(PanelTab::Tasks));
        QTRY_COMPARE(count(QStringLiteral("tabContent_Live")), 0);
        QCOMPARE(find(QStringLiteral("tabContent_Tasks")), tasks.data());
    }

    // The header's title across switches: every title on screen reads the current mode's title;
    // those that have left wait hidden, with no text, and serve again, so once a burst of quick
    // switches has made its titles, later switches make none. When the motions end one title
    // shows, at rest, with the mode's title.
    void headerTitlesServeAgainAcrossSwitches()
    {
        open(PanelContentMode::forTab(PanelTab::Tasks));
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Tasks")));
        QQuickItem* header = find(QStringLiteral("islandHeader"));
        QVERIFY(header);
        const auto titles = [header] {
            QList<QQuickItem*> found;
            const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (item->objectName() == QStringLiteral("headerTitle"))
                    found << item;
                for (QQuickItem* child : item->childItems())
                    walk(child);
            };
            walk(header);
            return found;
        };
        const auto shownTitles = [&titles] {
            QList<QQuickItem*> shown = titles();
            shown.removeIf([](QQuickItem* item) { return !item->isVisible(); });
            return shown;
        };
        const QList<std::pair<PanelTab, QString>> cycle{
            {PanelTab::Clipboard, QStringLiteral("Clipboard")}, {PanelTab::Tasks, QStringLiteral("Tasks")}, {PanelTab::Live, QStringLiteral("LIVE")}};
        PanelTab from = PanelTab::Tasks;
        QString title;
        const auto switchNext = [&](int i) {
            PanelTab to;
            std::tie(to, title) = cycle.at(i % cycle.size());
            m_model->setPreviousContentMode(PanelContentMode::forTab(from));
            m_model->setContentMode(PanelContentMode::forTab(to));
            from = to;
            for (QQuickItem* item : titles())
                QCOMPARE(item->property("text").toString(), item->isVisible() ? title : QString());
        };
        // A burst: each switch before the last one's motion ended.
        for (int i = 0; i < 12; ++i) {
            switchNext(i);
            if (QTest::currentTestFailed())
                return;
            QTest::qWait(10);
        }
        QTRY_COMPARE(shownTitles().size(), 1);
        const qsizetype made = titles().size();
        QVERIFY(made > 1);
        // Switches one at a time: the titles made serve again.
        for (int i = 12; i < 24; ++i) {
            switchNext(i);
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE(shownTitles().size(), 1);
        }
        QCOMPARE(titles().size(), made);
        QQuickItem* shownTitle = shownTitles().first();
        QCOMPARE(shownTitle->property("text").toString(), title);
        QTRY_COMPARE(shownTitle->opacity(), 1.0);
        QCOMPARE(shownTitle->position(), QPointF());
        QCOMPARE(shownTitle->scale(), 1.0);
    }

    // While the island is closed, the Tasks and Clipboard tabs are made ahead of their first
    // showing, hidden and told so; showing the tab then shows that view, with no second one.
    void keptTabsAreMadeAheadWhileTheIslandIsClosed()
    {
        settle();
        QVERIFY(!find(QStringLiteral("tabContent_Clipboard")));
        root()->setProperty("openIslandPrepared", true);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("tabContent_Tasks")) && find(QStringLiteral("tabContent_Clipboard")), 5000);
        QPointer<QQuickItem> clipboard = find(QStringLiteral("tabContent_Clipboard"));
        QPointer<QQuickItem> tasks = find(QStringLiteral("tabContent_Tasks"));
        for (QQuickItem* tab : {clipboard.data(), tasks.data()}) {
            QVERIFY(!tab->isVisible());
            QCOMPARE(tab->property("isShownByHost").toBool(), false);
            QVERIFY(findIn(tab, QStringLiteral("tabContentView")));
        }
        open(PanelContentMode::forTab(PanelTab::Clipboard));
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Clipboard")));
        QCOMPARE(find(QStringLiteral("tabContent_Clipboard")), clipboard.data());
        QCOMPARE(clipboard->property("isShownByHost").toBool(), true);
        QVERIFY(!tasks->isVisible());
        m_model->setPreviousContentMode(PanelContentMode::forTab(PanelTab::Clipboard));
        m_model->setContentMode(PanelContentMode::forTab(PanelTab::Tasks));
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Tasks")));
        QCOMPARE(find(QStringLiteral("tabContent_Tasks")), tasks.data());
        QCOMPARE(tasks->property("isShownByHost").toBool(), true);
    }

    // A swap container made with its key already set (the open island made at the first opening,
    // on the tab it opens on) shows that key's view once: the view is never hidden and shown again
    // by the container's own making (a kept Tasks tab would drop the detail it opened with).
    void aContainerMadeWithItsKeyShowsItsViewOnce()
    {
        QQmlComponent component(m_view->engine());
        component.setData(R"(import QtQuick
import Kalvor
Item {
    id: root
    property string mode: ""
    property int made: 0
    property int hidden: 0
    property Item container: null
    Component {
        id: maker
        IslandSwapContainer {
            width: 200; height: 100
            key: root.mode
            keepsView: function(key) { return true }
            delegate: Component {
                Item {
                    property string swapKey: ""
                    property bool isShownByHost: true
                    Component.onCompleted: root.made += 1
                    onIsShownByHostChanged: if (!isShownByHost) root.hidden += 1
                }
            }
        }
    }
    function make() { mode = "tab:Tasks"; container = maker.createObject(root) }
})",
                          QUrl(QStringLiteral("qrc:/tst_notchpanelview_swap.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QVERIFY(QMetaObject::invokeMethod(root.get(), "make"));
        QCOMPARE(root->property("made").toInt(), 1);
        QCOMPARE(root->property("hidden").toInt(), 0);
        auto* container = root->property("container").value<QQuickItem*>();
        QVERIFY(container);
        QCOMPARE(container->property("item").value<QQuickItem*>()->property("swapKey").toString(), QStringLiteral("tab:Tasks"));
        // A real change of key still swaps, and coming back shows the kept view again.
        root->setProperty("mode", QStringLiteral("tab:Clipboard"));
        QCOMPARE(root->property("made").toInt(), 2);
        root->setProperty("mode", QStringLiteral("tab:Tasks"));
        QCOMPARE(root->property("made").toInt(), 2);
        QCOMPARE(container->property("item").value<QQuickItem*>()->property("swapKey").toString(), QStringLiteral("tab:Tasks"));
    }

    // Opened on Tasks before anything was made ahead, the island makes the Clipboard tab at its
    // first rest: the tick that finds Tasks already made goes on to the next tab.
    void theFirstRestMakesTheTabTheIslandDidNotOpenOn()
    {
        settle();
        root()->setProperty("openIslandPrepared", true);
        QTRY_VERIFY(find(QStringLiteral("openIslandColumn")));
        QQuickItem* island = find(QStringLiteral("openIslandColumn"))->parentItem();
        auto* maker = island->findChild<QObject*>(QStringLiteral("keptTabsMaker"));
        QVERIFY(maker);
        maker->setProperty("interval", 3600000); // its ticks are this test's own
        QCOMPARE(island->property("keptTabsPrepared").toInt(), 0);
        open(PanelContentMode::forTab(PanelTab::Tasks));
        QTRY_VERIFY(shown(QStringLiteral("tabContent_Tasks")));
        QVERIFY(!find(QStringLiteral("tabContent_Clipboard")));
        QVERIFY(QMetaObject::invokeMethod(maker, "triggered"));
        QQuickItem* clipboard = find(QStringLiteral("tabContent_Clipboard"));
        QVERIFY(clipboard);
        QVERIFY(!clipboard->isVisible());
        QCOMPARE(island->property("keptTabsPrepared").toInt(), 2);
    }

    void commandStripTakesFortyPointsFromTheContent()
    {
        open(PanelContentMode::forTab(PanelTab::Clipboard));
        const double full = find(QStringLiteral("contentArea"))->height();
        m_model->setShowsCommandStrip(true);
        QTRY_VERIFY(shown(QStringLiteral("commandStrip")));
        QTRY_COMPARE(find(QStringLiteral("contentArea"))->height(), full - 40);
        QVERIFY(shown(QStringLiteral("commandHints")));
        m_model->setShowsCommandStripGuideTip(true);
        QTRY_VERIFY(shown(QStringLiteral("commandGuideTip")));
    }

    void helpSheetCoversTheContentAndHidesTheStrip()
    {
        open(PanelContentMode::forTab(PanelTab::Live));
        m_model->setShowsCommandStrip(true);
        m_model->setShowsShortcutHelp(true);
        QTRY_VERIFY(shown(QStringLiteral("shortcutHelpSheet")));
        QTRY_VERIFY(!find(QStringLiteral("commandStrip")));
        QCOMPARE(find(QStringLiteral("tabContentHost"))->opacity(), 0.0);
        QVERIFY(!find(QStringLiteral("tabContentHost"))->isEnabled());
        // The sheet lists the shortcut sections and the closing hint for the current help key.
        QVERIFY(find(QStringLiteral("helpSection_go")));
        m_settings->setShortcutHelpKey(QStringLiteral("/"));
        QTRY_COMPARE(find(QStringLiteral("helpDismissHint"))->property("text").toString(),
                     QStringLiteral("Esc or / closes"));
        click(find(QStringLiteral("helpCloseButton")));
        QVERIFY(!m_model->showsShortcutHelp());
        QTRY_VERIFY(!find(QStringLiteral("shortcutHelpSheet")));
    }

    // Customize leaves the help for the shortcut section of the settings.
    void helpSheetCustomizeOpensTheShortcutSettings()
    {
        open(PanelContentMode::forTab(PanelTab::Live));
        m_model->setShowsShortcutHelp(true);
        QTRY_VERIFY(shown(QStringLiteral("helpCustomizeButton")));
        QSignalSpy sections(m_controller.get(), &NotchPanelController::settingsSectionRequested);
        click(find(QStringLiteral("helpCustomizeButton")));
        QVERIFY(!m_model->showsShortcutHelp());
        QCOMPARE(m_model->contentMode(), PanelContentMode::settings());
        QCOMPARE(sections.count(), 1);
        QCOMPARE(sections.first().first().toString(), QStringLiteral("Shortcuts"));
    }

    // At the island's default height the sheet cannot show every row: it says that more follows,
    // and every row's label starts at the same distance from the column's edge.
    void helpSheetShowsThatItScrollsAndAlignsItsLabels()
    {
        open(PanelContentMode::forTab(PanelTab::Live));
        m_model->setShowsShortcutHelp(true);
        QTRY_VERIFY(shown(QStringLiteral("shortcutHelpSheet")));
        QQuickItem* columns = find(QStringLiteral("helpColumns"));
        QVERIFY(columns);
        QVERIFY(columns->property("contentHeight").toDouble() > columns->height());
        QVERIFY(shown(QStringLiteral("helpScrollCue")));
        QVERIFY(shown(QStringLiteral("helpMoreChevron")));

        QSet<int> labelStarts;
        QSet<int> keyCapCounts;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName().startsWith(QStringLiteral("helpRow_"))) {
                QQuickItem* label = findIn(item, QStringLiteral("helpRowLabel"));
                QVERIFY(label);
                labelStarts.insert(qRound(label->mapToItem(columns, QPointF(0, 0)).x()));
                int caps = 0;
                std::function<void(QQuickItem*)> count = [&](QQuickItem* i) {
                    if (i->objectName() == QStringLiteral("keyCap"))
                        ++caps;
                    for (QQuickItem* c : i->childItems())
                        count(c);
                };
                count(item);
                keyCapCounts.insert(caps);
            }
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(columns);
        // Rows with one, two and three key caps, in two columns: two label lines in all.
        QVERIFY2(keyCapCounts.size() >= 2, qPrintable(QString::number(keyCapCounts.size())));
        QCOMPARE(labelStarts.size(), 2);
    }

    void updateStripShowsExceptInTheMirror()
    {
        QSignalSpy later(root(), SIGNAL(updateStripDismissRequested()));
        root()->setProperty("availableUpdateVersion", QStringLiteral(" 2.1 "));
        root()->setProperty("isUpdateStripDismissed", false);
        open(PanelContentMode::mirror());
        settle();
        QVERIFY(!find(QStringLiteral("updateStrip")));
        m_model->setContentMode(PanelContentMode::forTab(PanelTab::Live));
        QTRY_VERIFY(shown(QStringLiteral("updateStrip")));
        QCOMPARE(find(QStringLiteral("updateStripText"))->property("text").toString(),
                 QStringLiteral("Kalvor 2.1 is available"));
        click(find(QStringLiteral("updateLaterButton")));
        QCOMPARE(later.count(), 1);
        root()->setProperty("isUpdateStripDismissed", true);
        QTRY_VERIFY(!find(QStringLiteral("updateStrip")));
    }

    void pillsReplaceTheOpenIsland()
    {
        m_model->setMetrics(metricsFor(false));
        m_model->setQuickTaskSuccess(QuickTaskSuccessPresentation{QUuid::createUuid(), QStringLiteral("Call Ada")});
        m_model->setState(PanelState::QuickTaskSuccess);
        m_model->setMotionPhase(IslandMotionPhase::Expanded);
        m_model->setLaunchMorphProgress(1);
        QTRY_VERIFY(shown(QStringLiteral("quickTaskSuccessPill")));
        QVERIFY(!shown(QStringLiteral("islandHeader")));
        QCOMPARE(find(QStringLiteral("successPillTitle"))->property("text").toString(), QStringLiteral("Call Ada"));

        QuickTaskReminderPresentation reminder;
        reminder.taskID = QUuid::createUuid();
        reminder.title = QStringLiteral("Renew lease");
        reminder.dueLabel = QStringLiteral("Overdue");
        reminder.isOverdue = true;
        reminder.urgency = QuickTaskUrgency::Overdue;
        m_model->setTaskReminder(reminder);
        m_model->setState(PanelState::TaskReminder);
        QTRY_VERIFY(shown(QStringLiteral("taskReminderPill")));
        QTRY_VERIFY(!find(QStringLiteral("quickTaskSuccessPill")));
        QCOMPARE(find(QStringLiteral("reminderTitle"))->property("text").toString(), QStringLiteral("Renew lease"));
        QCOMPARE(find(QStringLiteral("reminderSymbol"))->property("name").toString(), QStringLiteral("exclamationmark"));
    }

    void anOverlongTitleStaysInsideThePill()
    {
        // The pill grows with its title only up to its widest size; beyond that the title is cut
        // with an ellipsis instead of running off the pill.
        const QString title(300, QLatin1Char('w'));
        const NotchGeometry plain = NotchGeometry::plain({0, 0, 1920, 1080}, {0, 0, 1920, 1050});
        m_model->setMetrics(NotchPresentationMetrics::makeQuickTaskSuccess(plain, NotchMetricsSettings{}, title));
        m_model->setQuickTaskSuccess(QuickTaskSuccessPresentation{QUuid::createUuid(), title});
        m_model->setState(PanelState::QuickTaskSuccess);
        m_model->setMotionPhase(IslandMotionPhase::Expanded);
        m_model->setLaunchMorphProgress(1);
        QTRY_VERIFY(shown(QStringLiteral("successPillTitle")));
        QQuickItem* pill = find(QStringLiteral("quickTaskSuccessPill"));
        QQuickItem* text = find(QStringLiteral("successPillTitle"));
        const QRectF inPill = text->mapRectToItem(pill, QRectF(0, 0, text->width(), text->height()));
        QVERIFY2(inPill.right() <= pill->width(), qPrintable(QString::number(inPill.right())));
        QCOMPARE(text->property("text").toString(), title);
    }

    // The success pill opens its task in the Tasks tab of the island.
    void successPillOpensItsTask()
    {
        const QuickTaskSuccessPresentation success{QUuid::createUuid(), QStringLiteral("Call Ada")};
        m_model->setQuickTaskSuccess(success);
        m_model->setState(PanelState::QuickTaskSuccess);
        m_model->setMotionPhase(IslandMotionPhase::Expanded);
        m_model->setLaunchMorphProgress(1);
        QTRY_VERIFY(shown(QStringLiteral("quickTaskSuccessPill")));
        click(find(QStringLiteral("quickTaskSuccessPill")));
        QCOMPARE(m_hooks, QStringList{QStringLiteral("openTask:") + success.taskID.toString(QUuid::WithoutBraces)});
        QCOMPARE(m_model->contentMode(), PanelContentMode::forTab(PanelTab::Tasks));
        QCOMPARE(m_model->state(), PanelState::Expanding);
        QVERIFY(!m_model->quickTaskSuccess());
    }

    // Each reminder button reaches its controller action one turn of the event loop after the
    // click, with the reminded task: Open opens it in Tasks, Complete and Snooze let the pill go.
    void reminderButtonsReachTheirActions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hook");
        QTest::addColumn<PanelState>("state");
        QTest::addColumn<IslandMotionPhase>("phase");
        QTest::newRow("open") << "reminderOpenArea"
                              << "openTask:" << PanelState::Expanding << IslandMotionPhase::Bloom;
        QTest::newRow("complete") << "reminderComplete"
                                  << "complete:" << PanelState::TaskReminder
                                  << IslandMotionPhase::Contract;
        QTest::newRow("snooze") << "reminderSnooze"
                                << "snooze:" << PanelState::TaskReminder << IslandMotionPhase::Contract;
    }
    void reminderButtonsReachTheirActions()
    {
        QFETCH(QString, button);
        QFETCH(QString, hook);
        QFETCH(PanelState, state);
        QFETCH(IslandMotionPhase, phase);
        const QuickTaskReminderPresentation reminder = showReminder();
        QTRY_VERIFY(shown(button));
        click(find(button));
        QTRY_COMPARE(m_hooks, QStringList{hook + reminder.taskID.toString(QUuid::WithoutBraces)});
        QCOMPARE(m_model->state(), state);
        QCOMPARE(m_model->motionPhase(), phase);
    }

    void reminderActionsWaitOneTurnOfTheEventLoop()
    {
        showReminder();
        QTRY_VERIFY(shown(QStringLiteral("taskReminderPill")));
        // The click is handled first; the controller hears of it on a later turn of the loop.
        QVERIFY(QMetaObject::invokeMethod(find(QStringLiteral("taskReminderPill")), "complete"));
        QVERIFY(m_hooks.isEmpty());
        QTRY_COMPARE(m_hooks.size(), 1);
    }

    // A reminder whose task is gone stays as it is.
    void reminderOfAGoneTaskStays()
    {
        m_controller->neighbours.completeReminder = [](const QUuid&) { return false; };
        showReminder();
        QTRY_VERIFY(shown(QStringLiteral("reminderComplete")));
        click(find(QStringLiteral("reminderComplete")));
        QTest::qWait(20);
        QCOMPARE(m_model->state(), PanelState::TaskReminder);
        QCOMPARE(m_model->motionPhase(), IslandMotionPhase::Expanded);
        QVERIFY(m_model->taskReminder());
    }

    void headerButtonsSendTheirActions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<PanelContentMode>("mode");
        QTest::newRow("tab") << "tabClipboard" << PanelContentMode::forTab(PanelTab::Clipboard);
        QTest::newRow("mirror") << "mirrorButton" << PanelContentMode::mirror();
        QTest::newRow("settings") << "settingsButton" << PanelContentMode::settings();
    }
    void headerButtonsSendTheirActions()
    {
        QFETCH(QString, button);
        QFETCH(PanelContentMode, mode);
        open(PanelContentMode::forTab(PanelTab::Live));
        click(find(button));
        QCOMPARE(m_model->contentMode(), mode);
    }

    void withoutAControllerButtonsDoNothing()
    {
        root()->setProperty("controller", QVariant::fromValue<NotchPanelController*>(nullptr));
        open(PanelContentMode::forTab(PanelTab::Live));
        click(find(QStringLiteral("tabTasks")));
        QCOMPARE(m_model->contentMode(), PanelContentMode::forTab(PanelTab::Live));
    }

    void pointerIsIgnoredWhileTheIslandGrows()
    {
        open(PanelContentMode::forTab(PanelTab::Live));
        m_model->setState(PanelState::Expanding);
        m_model->setMotionPhase(IslandMotionPhase::Bloom);
        m_model->setLaunchMorphProgress(0.5);
        settle();
        QVERIFY(!find(QStringLiteral("islandShell"))->isEnabled());
        m_model->setLaunchMorphProgress(0.95);
        settle();
        QVERIFY(find(QStringLiteral("islandShell"))->isEnabled());
    }

    void regressionSnapshotFollowsTheMorphs()
    {
        m_model->setMetrics(metricsFor(true));
        m_model->setState(PanelState::Expanding);
        m_model->setMotionPhase(IslandMotionPhase::Bloom);
        QCOMPARE(m_snapshots, 1);
        m_model->setLaunchMorphProgress(0.3);
        m_model->setLaunchMorphProgress(0.6);
        QCOMPARE(m_snapshots, 3);
        m_model->setState(PanelState::Expanded);
        m_model->setMotionPhase(IslandMotionPhase::Expanded);
        m_model->setLaunchMorphProgress(1);
        QCOMPARE(m_snapshots, 3);
        // A morphing pill's closing contraction is not followed.
        m_model->setState(PanelState::TaskReminder);
        QCOMPARE(m_snapshots, 4);
        m_model->setMotionPhase(IslandMotionPhase::Contract);
        m_model->setLaunchMorphProgress(0.5);
        QCOMPARE(m_snapshots, 4);
    }

    void nothingAnimatesOnceClosed()
    {
        // Media playing on the Live tab makes the status dot breathe…
        root()->setProperty("nowPlayingIsPlaying", true);
        open(PanelContentMode::forTab(PanelTab::Live));
        QTRY_VERIFY(find(QStringLiteral("liveStatusDot"))->property("isBreathing").toBool());
        // …but never with Reduce Motion…
        root()->setProperty("reduceMotion", true);
        QTRY_VERIFY(!find(QStringLiteral("liveStatusDot"))->property("isBreathing").toBool());
        root()->setProperty("reduceMotion", false);
        QTRY_VERIFY(find(QStringLiteral("liveStatusDot"))->property("isBreathing").toBool());
        // …and not at all once the island is closed.
        collapse();
        QTRY_VERIFY(!find(QStringLiteral("liveStatusDot"))->property("isBreathing").toBool());
        QVERIFY(!find(QStringLiteral("teaserGlow")));
    }

    void liveSectionsRevealStepByStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("revealedCount");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("suppressMotion");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("offset");
        QTest::newRow("waiting") << 1 << 1 << false << false << 0.0 << 8.0;
        QTest::newRow("revealed") << 1 << 2 << false << false << 1.0 << 0.0;
        QTest::newRow("reduce motion shows every section") << 3 << 0 << true << false << 1.0 << 0.0;
        QTest::newRow("suppressed motion still waits, without sliding") << 1 << 0 << false << true << 0.0 << 0.0;
    }
    void liveSectionsRevealStepByStep()
    {
        QFETCH(int, step);
        QFETCH(int, revealedCount);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, suppressMotion);
        QFETCH(double, opacity);
        QFETCH(double, offset);
        QQmlComponent component(m_view->engine());
        component.setData(QStringLiteral("import QtQuick\nimport Kalvor\nLiveSectionStaggerReveal { width: 100; height: 40; "
                                         "step: %1; revealedCount: %2; reduceMotion: %3; suppressRevealMotion: %4 }")
                              .arg(step)
                              .arg(revealedCount)
                              .arg(reduceMotion ? "true" : "false", suppressMotion ? "true" : "false")
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> reveal(component.create());
        QVERIFY2(reveal, qPrintable(component.errorString()));
        auto* holder = qobject_cast<QQuickItem*>(reveal.get())->childItems().value(0);
        QVERIFY(holder);
        QCOMPARE(holder->opacity(), opacity);
        const QPointF origin = holder->mapToItem(qobject_cast<QQuickItem*>(reveal.get()), QPointF(0, 0));
        QCOMPARE(origin.y(), offset);
    }

    void teaserGlowPulsesOnlyWhileTeasing()
    {
        m_model->setMetrics(metricsFor(false));
        m_model->setState(PanelState::ApproachGlow);
        QTRY_VERIFY(find(QStringLiteral("teaserGlow")));
        QTRY_VERIFY(find(QStringLiteral("teaserGlow"))->property("isPulsing").toBool());
        collapse();
        QTRY_VERIFY(!find(QStringLiteral("teaserGlow")));
        // A notched screen announces nothing: no glow.
        m_model->setMetrics(metricsFor(false, true));
        m_model->setState(PanelState::ApproachGlow);
        settle();
        QVERIFY(!find(QStringLiteral("teaserGlow")));
    }
};

QTEST_MAIN(TestNotchPanelView)
#include "tst_notchpanelview.moc"
