// What the island holds while it is closed. Only the root view (the shell and the pills) is made;
// the open island comes with the first opening. None of it, the open island's header and kept
// Tasks and Clipboard tabs included, may load Qt Quick Controls: its styles, templates and their
// types cost megabytes a closed island never shows. Its popups (tooltips, the delete question, the
// month grid, the calendar's spinner) and the tabs that use its controls (the settings panes) are
// made from their own files when first needed. The check has this process to itself, so nothing
// else can have loaded the toolkit before it.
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

#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QtTest>

namespace {
NotchPresentationMetrics metricsFor(bool expanded)
{
    const NotchGeometry g = NotchGeometry::plain({0, 0, 1920, 1080}, {0, 0, 1920, 1050});
    return NotchPresentationMetrics::make(g, NotchMetricsSettings{}, expanded, 0);
}

// The Qt Quick Controls libraries mapped into this process.
QStringList controlsLibrariesLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if ((path.contains(QStringLiteral("QuickTemplates2")) || path.contains(QStringLiteral("quickcontrols2"))
             || path.contains(QStringLiteral("QuickControls2")))
            && !found.contains(path))
            found << path;
    }
    return found;
}
} // namespace

class TestClosedIsland : public QObject {
    Q_OBJECT

    InMemoryKeyValueStore m_defaults;
    std::unique_ptr<PermissionsOnboardingDefaults> m_onboarding;
    std::unique_ptr<SettingsStore> m_settings;
    VirtualTime m_time;
    FakeScreenSource m_screens;
    FakePointerSource m_pointer;
    std::unique_ptr<FakeActiveWindowTracker> m_focus;
    std::unique_ptr<NotchPanelController> m_controller;
    std::unique_ptr<QQuickView> m_view;

    QQuickItem* find(const QString& name) const { return QuickItemSearch::findIn(m_view->rootObject(), name); }

private slots:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/.*(Cannot|Error|TypeError|ReferenceError|Unable)")));
        m_onboarding = std::make_unique<PermissionsOnboardingDefaults>(m_defaults, QDir::tempPath());
        m_settings = std::make_unique<SettingsStore>(m_defaults, *m_onboarding);
        ScreenDescription screen;
        screen.frame = {0, 0, 1920, 1080};
        screen.visibleFrame = {0, 0, 1920, 1050};
        m_screens.setScreens({screen});
        m_pointer.place({960, 500});
        m_focus = std::make_unique<FakeActiveWindowTracker>(4242);
        m_controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{*m_settings, m_time, m_time, m_screens, m_pointer, *m_focus, nullptr, nullptr, true, {}},
            std::make_unique<FakePanelWindow>());
        m_controller->model()->setMetrics(metricsFor(false));
        m_view = std::make_unique<QQuickView>();
        IslandUi::install(*m_view->engine(), m_time);
        m_view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_controller->model())},
                                      {QStringLiteral("settings"), QVariant::fromValue(m_settings.get())},
                                      {QStringLiteral("controller"), QVariant::fromValue(m_controller.get())}});
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(960, 520);
        m_view->setSource(IslandUi::rootViewUrl());
        QVERIFY(m_view->status() == QQuickView::Ready);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanupTestCase()
    {
        m_view.reset();
        m_controller.reset();
    }

    // Left closed, the island makes nothing beyond its shell and pills: the open island and its
    // kept tabs wait for the first opening, however long the application runs before it.
    void theClosedIslandMakesOnlyItsShell()
    {
        QTest::qWait(2000);
        QVERIFY(!find(QStringLiteral("openIslandColumn")));
        QVERIFY(!m_view->rootObject()->property("openIslandPrepared").toBool());
    }

    // The open island and its kept tabs, made as the first opening makes them.
    void theClosedIslandLoadsNoControls()
    {
        QVERIFY(controlsLibrariesLoaded().isEmpty());
        m_view->rootObject()->setProperty("openIslandPrepared", true);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("tabContent_Tasks")) && find(QStringLiteral("tabContent_Clipboard")), 5000);
        QVERIFY(QuickItemSearch::findIn(find(QStringLiteral("tabContent_Tasks")), QStringLiteral("tabContentView")));
        QVERIFY(QuickItemSearch::findIn(find(QStringLiteral("tabContent_Clipboard")), QStringLiteral("tabContentView")));
        QTest::qWait(50);
        const QStringList loaded = controlsLibrariesLoaded();
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestClosedIsland)
#include "tst_closedisland.moc"
