// The preview's wheel monitor: one filter per item on the window it is in, none once it leaves or
// is destroyed, wheel movement over an enabled item reported and taken, everything else passed
// on; and the conversion of Qt's wheel deltas into the pan.

#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"
#include "views/ClipboardZoomScrollMonitor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

using Z = ClipboardPreviewZoomPolicy;

class ClipboardZoomScrollMonitorTest : public QObject {
    Q_OBJECT

    // A wheel event at a point of the window; true when something took it.
    static bool wheel(QQuickWindow& window, QPointF at, QPoint angleDelta, QPoint pixelDelta = QPoint())
    {
        QWheelEvent event(at, window.mapToGlobal(at.toPoint()), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        event.setAccepted(false);
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    }

    static std::unique_ptr<QQuickWindow> window()
    {
        auto made = std::make_unique<QQuickWindow>();
        made->resize(300, 200);
        // Shown, so that an event nothing takes comes back not accepted.
        made->show();
        if (!QTest::qWaitForWindowExposed(made.get()))
            qWarning("the test window was not exposed");
        return made;
    }

private slots:
    void deltasBecomePans_data()
    {
        QTest::addColumn<QPointF>("pixelDelta");
        QTest::addColumn<QPointF>("angleDelta");
        QTest::addColumn<bool>("pixelsReliable");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QSizeF>("delta");
        const double notch = Z::pixelsPerWheelNotch;
        // A wheel turned towards the user (Qt's y below zero) reports dy > 0: the pan (dx, -dy)
        // moves the image up and brings its lower part into view.
        QTest::newRow("a notch towards the user") << QPointF() << QPointF(0, -120) << false << true << QSizeF(0, notch);
        QTest::newRow("a notch away") << QPointF() << QPointF(0, 120) << false << true << QSizeF(0, -notch);
        QTest::newRow("half a notch sideways") << QPointF() << QPointF(-60, 0) << false << true << QSizeF(-notch / 2, 0);
        QTest::newRow("pixels where reliable") << QPointF(3, -5) << QPointF(0, -120) << true << true << QSizeF(3, 5);
        QTest::newRow("pixels ignored on X11") << QPointF(3, -5) << QPointF(0, -120) << false << true << QSizeF(0, notch);
        QTest::newRow("no pixels: the angle") << QPointF() << QPointF(0, -120) << true << true << QSizeF(0, notch);
        QTest::newRow("below the threshold") << QPointF(0.005, 0.01) << QPointF() << true << false << QSizeF();
        QTest::newRow("no movement") << QPointF() << QPointF() << false << false << QSizeF();
        QTest::newRow("not a number") << QPointF(NAN, 1) << QPointF() << true << false << QSizeF();
    }
    void deltasBecomePans()
    {
        QFETCH(QPointF, pixelDelta);
        QFETCH(QPointF, angleDelta);
        QFETCH(bool, pixelsReliable);
        QFETCH(bool, reported);
        QFETCH(QSizeF, delta);
        const std::optional<QSizeF> result = Z::scrollDelta(pixelDelta, angleDelta, pixelsReliable);
        QCOMPARE(result.has_value(), reported);
        if (reported)
            QCOMPARE(*result, delta);
    }

    // One filter for an item however often it moves between windows; none once it leaves, none
    // after it is destroyed; an item never put in a window installs none.
    void oneFilterPerItemInAWindow()
    {
        const int before = ClipboardZoomScrollMonitor::installedFilterCount();
        auto first = window();
        auto second = window();
        {
            ClipboardZoomScrollMonitor unplaced;
            QCOMPARE(ClipboardZoomScrollMonitor::installedFilterCount(), before);
        }
        auto* monitor = new ClipboardZoomScrollMonitor;
        monitor->setParentItem(first->contentItem());
        QCOMPARE(monitor->monitoredWindow(), first.get());
        QCOMPARE(ClipboardZoomScrollMonitor::installedFilterCount(), before + 1);
        monitor->setParentItem(second->contentItem());
        QCOMPARE(monitor->monitoredWindow(), second.get());
        QCOMPARE(ClipboardZoomScrollMonitor::installedFilterCount(), before + 1);
        monitor->setParentItem(first->contentItem());
        QCOMPARE(ClipboardZoomScrollMonitor::installedFilterCount(), before + 1);

        // Out of every window: the filter goes, and the windows' wheel events are left alone.
        monitor->setIsEnabled(true);
        monitor->setSize(QSizeF(300, 200));
        monitor->setParentItem(nullptr);
        QCOMPARE(monitor->monitoredWindow(), nullptr);
        QCOMPARE(ClipboardZoomScrollMonitor::installedFilterCount(), before);
        QSignalSpy scrolled(monitor, &ClipboardZoomScrollMonitor::scrolled);
        QVERIFY(!wheel(*first, QPointF(50, 50), QPoint(0, -120)));
        QCOMPARE(scrolled.count(), 0);

        monitor->setParentItem(second->contentItem());
        QCOMPARE(ClipboardZoomScrollMonitor::installedFilterCount(), before + 1);
        delete monitor;
        QCOMPARE(ClipboardZoomScrollMonitor::installedFilterCount(), before);
        QVERIFY(!wheel(*second, QPointF(50, 50), QPoint(0, -120)));
    }

    // Movement over the enabled item is reported and taken; outside it, while disabled, while
    // hidden or too small, the event passes on unchanged.
    void takesOnlyRealMovementOverTheEnabledItem()
    {
        auto view = window();
        ClipboardZoomScrollMonitor monitor;
        monitor.setPosition(QPointF(100, 50));
        monitor.setSize(QSizeF(100, 100));
        monitor.setParentItem(view->contentItem());
        QSignalSpy scrolled(&monitor, &ClipboardZoomScrollMonitor::scrolled);

        QVERIFY(!wheel(*view, QPointF(150, 100), QPoint(0, -120))); // disabled
        monitor.setIsEnabled(true);
        QVERIFY(wheel(*view, QPointF(150, 100), QPoint(0, -120)));
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(scrolled.takeFirst().at(0).toSizeF(), QSizeF(0, Z::pixelsPerWheelNotch));
        QVERIFY(!wheel(*view, QPointF(20, 20), QPoint(0, -120)));              // outside
        QVERIFY(!wheel(*view, QPointF(150, 100), QPoint(0, 0), QPoint(0, 0))); // no movement
        monitor.setVisible(false);
        QVERIFY(!wheel(*view, QPointF(150, 100), QPoint(0, -120))); // hidden
        QCOMPARE(scrolled.count(), 0);
    }
};

QTEST_MAIN(ClipboardZoomScrollMonitorTest)
#include "tst_clipboardzoomscrollmonitor.moc"
