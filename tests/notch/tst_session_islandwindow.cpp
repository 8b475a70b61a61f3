#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/MouseProximityMonitor.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelWiring.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/x11/QuickPanelWindow.h"
#include "platform/linux/x11/X11ActiveWindowTracker.h"
#include "platform/linux/x11/X11PointerSource.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Asks the X server itself (over a connection of the test's own) how a window is shown.
class XServer {
public:
    XServer()
        : m_connection(xcb_connect(nullptr, nullptr))
    { }
    ~XServer() { xcb_disconnect(m_connection); }

    bool isViewable(quint64 window) const
    {
        auto cookie = xcb_get_window_attributes(m_connection, xcb_window_t(window));
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(m_connection, cookie, nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return viewable;
    }
    // The window's rectangle on the root window (X coordinates, origin top-left).
    QRect rootGeometry(quint64 window) const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        auto geometryCookie = xcb_get_geometry(m_connection, xcb_window_t(window));
        auto translateCookie = xcb_translate_coordinates(m_connection, xcb_window_t(window), screen->root, 0, 0);
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(m_connection, geometryCookie, nullptr);
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(m_connection, translateCookie, nullptr);
        QRect rect;
        if (geometry && origin)
            rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        free(geometry);
        free(origin);
        return rect;
    }
    // The extents of the window's bounding shape, none when it is not shaped.
    std::optional<QRect> boundingShape(quint64 window) const
    {
        auto cookie = xcb_shape_query_extents(m_connection, xcb_window_t(window));
        xcb_shape_query_extents_reply_t* reply = xcb_shape_query_extents_reply(m_connection, cookie, nullptr);
        std::optional<QRect> extents;
        if (reply && reply->bounding_shaped)
            extents = QRect(reply->bounding_shape_extents_x, reply->bounding_shape_extents_y,
                            reply->bounding_shape_extents_width, reply->bounding_shape_extents_height);
        free(reply);
        return extents;
    }
    bool isOverrideRedirect(quint64 window) const
    {
        auto cookie = xcb_get_window_attributes(m_connection, xcb_window_t(window));
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(m_connection, cookie, nullptr);
        const bool overrides = reply && reply->override_redirect;
        free(reply);
        return overrides;
    }
    // Where the window's top-level (itself, or the frame the window manager put it in) lies in the
    // root's stacking order: 0 at the bottom. -1 when it is gone.
    int stackingIndex(quint64 window) const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_window_t topLevel = xcb_window_t(window);
        for (;;) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, topLevel), nullptr);
            if (!tree)
                return -1;
            const xcb_window_t parent = tree->parent;
            free(tree);
            if (parent == root)
                break;
            topLevel = parent;
        }
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
        int index = -1;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                if (children[i] == topLevel)
                    index = i;
        }
        free(tree);
        return index;
    }
    QList<quint32> atomsOf(quint64 window, const char* property) const
    {
        auto reply = getProperty(window, property, XCB_ATOM_ATOM, 32);
        QList<quint32> atoms;
        if (reply) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                atoms.append(data[i]);
        }
        free(reply);
        return atoms;
    }
    std::optional<quint32> cardinal(quint64 window, const char* property) const
    {
        auto reply = getProperty(window, property, XCB_ATOM_CARDINAL, 1);
        std::optional<quint32> value;
        if (reply && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const quint32*>(xcb_get_property_value(reply));
        free(reply);
        return value;
    }
    quint32 atom(const char* name) const
    {
        auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const quint32 value = reply ? reply->atom : 0;
        free(reply);
        return value;
    }

private:
    xcb_get_property_reply_t* getProperty(quint64 window, const char* property, xcb_atom_t type, uint32_t length) const
    {
        auto cookie = xcb_get_property(m_connection, 0, xcb_window_t(window), atom(property), type, 0, length);
        return xcb_get_property_reply(m_connection, cookie, nullptr);
    }

    xcb_connection_t* m_connection;
};

// The island over the real platform: a Qt Quick window on the test session's X server (Xvfb with
// openbox, no compositor), the stand-in view, real screens, pointer and focus, real time.
struct RealIsland {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    QtScreenSource screens;
    X11PointerSource pointer;
    X11ActiveWindowTracker focus;
    QuickPanelWindow* window = nullptr;
    std::unique_ptr<NotchPanelController> controller;

    // `deferred`: the view is made when the island first needs it (counted in `viewLoads`).
    explicit RealIsland(bool deferred = false)
    {
        auto owned = std::make_unique<QuickPanelWindow>();
        window = owned.get();
        controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{settings, QtClock::shared(), QtScheduler::shared(), screens, pointer, focus, nullptr, nullptr, false, {}},
            std::move(owned));
        if (!deferred) {
            loadView();
            return;
        }
        window->setViewLoader([this] {
            ++viewLoads;
            loadView();
        });
    }

    void loadView()
    {
        loaded = window->loadRootView(QUrl(QStringLiteral("qrc:/kalvor/notch/IslandPlaceholder.qml")),
                                      {{QStringLiteral("model"), QVariant::fromValue<QObject*>(controller->model())},
                                       {QStringLiteral("controller"), QVariant::fromValue<QObject*>(controller.get())},
                                       {QStringLiteral("settings"), QVariant::fromValue<QObject*>(&settings)}});
    }

    // The hover monitor over the real pointer, wired to the controller as the application wires it
    // (not started).
    std::unique_ptr<MouseProximityMonitor> hoverMonitor()
    {
        auto monitor = std::make_unique<MouseProximityMonitor>(settings, pointer, screens, QtClock::shared(),
                                                               QtScheduler::shared());
        NotchPanelWiring::connectHoverMonitor(*monitor, *controller, true);
        return monitor;
    }

    bool loaded = false;
    int viewLoads = 0;
};

// Starts xlogo, which the window manager focuses when it maps.
bool startLogo(QProcess& logo, const QString& geometry)
{
    logo.start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), geometry});
    return logo.waitForStarted();
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}
} // namespace

class SessionIslandWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QVERIFY(QGuiApplication::primaryScreen());
        xdotool({"mousemove", "200", "700"});
    }

    void presentMapsAtTheTopCentreAndTeardownUnmaps()
    {
        RealIsland island;
        QVERIFY(island.loaded);
        XServer x;
        island.controller->present(PanelPresentationReason::Explicit);
        const quint64 id = island.window->nativeWindowId();
        QVERIFY(id != 0);
        QTRY_VERIFY(x.isViewable(id));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::Expanded);

        // 580 x 380 plus the 12 pt canvas padding, centred, reaching 12 pt above the top edge.
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        const QRect expected((screenWidth - 604) / 2, -12, 604, 404);
        QTRY_VERIFY2(x.rootGeometry(id) == expected, qPrintable(describe(x.rootGeometry(id))));

        // On every desktop, above the others, out of the task bar.
        QCOMPARE(x.cardinal(id, "_NET_WM_DESKTOP"), std::optional<quint32>(0xFFFFFFFF));
        const QList<quint32> states = x.atomsOf(id, "_NET_WM_STATE");
        QVERIFY(states.contains(x.atom("_NET_WM_STATE_ABOVE")));
        QVERIFY(states.contains(x.atom("_NET_WM_STATE_SKIP_TASKBAR")));
        // No compositor in this session: the window is cut to the open island, following it as it
        // grew from the teaser-sized notch shape.
        QVERIFY(!island.window->isCompositing());
        QTRY_COMPARE(x.boundingShape(id), std::optional<QRect>(QRect(11, 12, 582, 381)));

        QElapsedTimer clock;
        clock.start();
        island.controller->dismiss(PanelPresentationReason::Explicit);
        // Still on screen while it shrinks: the window goes only after the teardown (checked below).
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(id), 3000);
        QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(island.controller->model()->state(), PanelState::Collapsed);

        // The same window is used again.
        island.controller->present(PanelPresentationReason::Explicit);
        QCOMPARE(island.window->nativeWindowId(), id);
        QTRY_VERIFY(x.isViewable(id));
    }

    // A view made on first need: nothing before, once as the island first shows, never again.
    void aDeferredViewIsMadeAsTheIslandFirstShows()
    {
        RealIsland island(/*deferred*/ true);
        XServer x;
        QTest::qWait(100);
        QCOMPARE(island.viewLoads, 0);
        QVERIFY(!island.window->rootItem());
        island.controller->present(PanelPresentationReason::Explicit);
        QCOMPARE(island.viewLoads, 1);
        QVERIFY(island.loaded);
        QVERIFY(island.window->rootItem());
        const quint64 id = island.window->nativeWindowId();
        QTRY_VERIFY(x.isViewable(id));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::Expanded);
        // The view sized to the window it was made in.
        QCOMPARE(island.window->rootItem()->size(), QSizeF(island.window->quickWindow()->size()));
        island.controller->dismiss(PanelPresentationReason::Explicit);
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(id), 3000);
        island.controller->present(PanelPresentationReason::Explicit);
        QTRY_VERIFY(x.isViewable(id));
        island.window->loadDeferredView();
        QCOMPARE(island.viewLoads, 1);
    }

    // Made ahead while idle: the window stays hidden, and showing it later makes nothing again.
    void aDeferredViewMadeAheadLeavesTheWindowHidden()
    {
        RealIsland island(/*deferred*/ true);
        island.window->loadDeferredView();
        QCOMPARE(island.viewLoads, 1);
        QVERIFY(island.window->rootItem());
        QVERIFY(!island.window->isVisible());
        island.controller->present(PanelPresentationReason::Explicit);
        QTRY_COMPARE(island.controller->model()->state(), PanelState::Expanded);
        QCOMPARE(island.viewLoads, 1);
    }

    // A view that names its shell: the window is cut to where that item is drawn, through its
    // transforms, and follows it as it moves.
    void windowFollowsTheShapeOfTheViewsShell()
    {
        const QString file = qEnvironmentVariable("KALVOR_TEST_SOURCE_DIR") + QStringLiteral("/notch/ShapedView.qml");
        RealIsland island;
        QVERIFY(island.window->loadRootView(QUrl::fromLocalFile(file), {}));
        QQuickItem* root = island.window->rootItem();
        QPointer<QQuickItem> shell = root->findChild<QQuickItem*>(QStringLiteral("islandShell"));
        island.window->setShapeItem(root->findChild<QQuickItem*>(QStringLiteral("shellBody")),
                                    [shell] { return shell ? shell->property("radius").toDouble() : 0.0; });
        XServer x;
        island.controller->present(PanelPresentationReason::Explicit);
        const quint64 id = island.window->nativeWindowId();
        QTRY_VERIFY(x.isViewable(id));
        // 200 pt wide, scaled by 1.5 about 100 pt from its left edge: 150 ... 450, 75 pt high.
        const auto shape = [&] { return describe(x.boundingShape(id).value_or(QRect())); };
        QTRY_VERIFY2(x.boundingShape(id) == QRect(149, 12, 302, 76), qPrintable(shape()));
        root->setProperty("grow", 1.0);
        QTRY_VERIFY2(x.boundingShape(id) == QRect(199, 12, 202, 51), qPrintable(shape()));
    }

    // Focus goes to the island and, on dismissal, back to the window that had it, through the
    // window manager.
    void focusReturnsToThePreviousWindow()
    {
        QProcess other;
        QVERIFY(startLogo(other, QStringLiteral("200x200+300+400")));
        RealIsland island;
        // xlogo names no process on its window; its class tells it apart.
        QTRY_VERIFY_WITH_TIMEOUT(island.focus.activeWindow() && island.focus.activeWindow()->windowClass == "XLogo", 5000);
        const ActiveWindow logo = *island.focus.activeWindow();

        island.controller->present(PanelPresentationReason::Explicit);
        QTRY_VERIFY_WITH_TIMEOUT(island.focus.activeWindow() && island.focus.isOwn(*island.focus.activeWindow()), 5000);
        QCOMPARE(island.focus.activeWindow()->windowId, island.window->nativeWindowId());
        QCOMPARE(island.controller->previousApplication(), std::optional<ActiveWindow>(logo));

        // Escape, typed into the focused island, closes it and focus goes back to the logo.
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::Dismissing);
        QTRY_COMPARE_WITH_TIMEOUT(island.focus.activeWindow(), std::optional<ActiveWindow>(logo), 5000);
        other.kill();
        other.waitForFinished();
    }

    // Approaching the top centre shows the teaser: shown without focus, click-through, and gone
    // again once the pointer moves away.
    void approachShowsTheTeaser()
    {
        RealIsland island;
        const auto hover = island.hoverMonitor();
        MouseProximityMonitor& monitor = *hover;
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotool({"mousemove", QString::number(centre), "540"}));
        monitor.start();
        XServer x;
        QVERIFY(xdotool({"mousemove", QString::number(centre), "30"}));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::ApproachGlow);
        QTRY_VERIFY(x.isViewable(island.window->nativeWindowId()));
        QVERIFY(island.window->ignoresMouseEvents());
        QVERIFY(!island.window->acceptsFocus());
        QVERIFY(xdotool({"mousemove", QString::number(centre), "540"}));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::Collapsed);
        QVERIFY(!x.isViewable(island.window->nativeWindowId()));
        monitor.stop();
    }

    // Window managers stack a focused fullscreen window above every "keep above" window: over one,
    // the island (here the teaser, shown without taking focus) is shown outside the window
    // manager's stacking, on top; once the window leaves fullscreen the island is managed again.
    void showsAboveAFocusedFullscreenWindow()
    {
        QProcess other;
        QVERIFY(startLogo(other, QStringLiteral("300x200+100+100")));
        RealIsland island;
        QTRY_VERIFY_WITH_TIMEOUT(island.focus.activeWindow() && island.focus.activeWindow()->windowClass == "XLogo", 5000);
        const quint64 logo = island.focus.activeWindow()->windowId;
        XServer x;
        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-r", QString::number(logo), "-b", "add,fullscreen"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(x.atomsOf(logo, "_NET_WM_STATE").contains(x.atom("_NET_WM_STATE_FULLSCREEN")), 5000);

        const auto hover = island.hoverMonitor();
        MouseProximityMonitor& monitor = *hover;
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotool({"mousemove", QString::number(centre), "540"}));
        monitor.start();
        QVERIFY(xdotool({"mousemove", QString::number(centre), "30"}));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::ApproachGlow);
        const quint64 id = island.window->nativeWindowId();
        QTRY_VERIFY(x.isViewable(id));
        QTRY_VERIFY2(x.stackingIndex(id) > x.stackingIndex(logo),
                     qPrintable(QStringLiteral("island %1, fullscreen window %2").arg(x.stackingIndex(id)).arg(x.stackingIndex(logo))));
        QVERIFY(x.isOverrideRedirect(id));
        // Showing it took no focus from the fullscreen window.
        QCOMPARE(island.focus.activeWindow()->windowId, logo);
        QVERIFY(xdotool({"mousemove", QString::number(centre), "540"}));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::Collapsed);
        QTRY_VERIFY(!x.isViewable(island.window->nativeWindowId()));

        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-r", QString::number(logo), "-b", "remove,fullscreen"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!x.atomsOf(logo, "_NET_WM_STATE").contains(x.atom("_NET_WM_STATE_FULLSCREEN")), 5000);
        monitor.stop();
        monitor.start();
        QVERIFY(xdotool({"mousemove", QString::number(centre), "30"}));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::ApproachGlow);
        QTRY_VERIFY(x.isViewable(island.window->nativeWindowId()));
        QVERIFY(!x.isOverrideRedirect(island.window->nativeWindowId()));
        QVERIFY(x.stackingIndex(island.window->nativeWindowId()) > x.stackingIndex(logo));
        QVERIFY(xdotool({"mousemove", QString::number(centre), "540"}));
        QTRY_COMPARE(island.controller->model()->state(), PanelState::Collapsed);
        monitor.stop();
        other.kill();
        other.waitForFinished();
    }

    // The hover monitor wired as the application wires it: resting at the top centre opens the
    // island; moving away closes it after the grace time and the teardown.
    void hoverAtTheTopCentreOpensAndLeavingCloses()
    {
        RealIsland island;
        const auto hover = island.hoverMonitor();
        MouseProximityMonitor& monitor = *hover;
        monitor.start();
        XServer x;
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotool({"mousemove", QString::number(centre), "0"}));
        QTRY_VERIFY_WITH_TIMEOUT(x.isViewable(island.window->nativeWindowId()), 3000);
        QTRY_COMPARE(island.controller->model()->state(), PanelState::Expanded);
        QVERIFY(!island.controller->model()->isPinnedOpen());

        // A click inside pins the island: leaving no longer closes it.
        QVERIFY(xdotool({"mousemove", QString::number(centre), "150", "click", "1"}));
        QTRY_VERIFY(island.controller->model()->isPinnedOpen());
        QVERIFY(xdotool({"mousemove", QString::number(centre), "900"}));
        QTest::qWait(800);
        QVERIFY(x.isViewable(island.window->nativeWindowId()));
        island.controller->model()->setIsPinnedOpen(false);

        QVERIFY(xdotool({"mousemove", QString::number(centre), "0"}));
        QTest::qWait(300);
        QVERIFY(xdotool({"mousemove", QString::number(centre), "900"}));
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(island.window->nativeWindowId()), 3000);
        QCOMPARE(island.controller->model()->state(), PanelState::Collapsed);
        monitor.stop();
    }
};

QTEST_MAIN(SessionIslandWindowTest)
#include "tst_session_islandwindow.moc"
