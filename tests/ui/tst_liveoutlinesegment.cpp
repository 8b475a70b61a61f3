#include "IslandUi.h"
#include "features/live/CalendarEventMotionBorderValues.h"
#include "platform/linux/QtScheduler.h"
#include "views/live/CalendarOutlineSegment.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

// The "Now" tile's moving segment as the software renderer draws it (CalendarOutlineSegment) beside
// the same three strokes drawn as a Qt Quick Shape, in one software-rendered window: the two
// agree pixel for pixel within antialiasing, along the edges, around a corner and across the
// path's start, so the segment sits where the Shape drew it and looks the same.
class LiveOutlineSegmentTest : public QObject {
    Q_OBJECT

    static constexpr const char* scene = R"(import QtQuick
import QtQuick.Shapes
import Kalvor
Item {
    id: root
    property real phase: 0
    property var points: []
    readonly property color accent: "#5ac8fa"
    width: 420; height: 100
    Rectangle { anchors.fill: parent; color: "#101214" }
    CalendarOutlineSegment {
        objectName: "segment"
        x: 10; y: 14; width: 180; height: 72
        phase: root.phase
        cornerRadius: 12
        inset: 1.2
        glowColor: IslandStyle.withOpacity(root.accent, 0.22)
        lineColor: IslandStyle.withOpacity(root.accent, 0.95)
        coreColor: IslandStyle.white(0.58)
    }
    Shape {
        x: 220; y: 14; width: 180; height: 72
        ShapePath {
            strokeColor: IslandStyle.withOpacity(root.accent, 0.22); strokeWidth: 7; fillColor: "transparent"
            capStyle: ShapePath.RoundCap; joinStyle: ShapePath.RoundJoin
            PathPolyline { path: root.points }
        }
        ShapePath {
            strokeColor: IslandStyle.withOpacity(root.accent, 0.95); strokeWidth: 2.35; fillColor: "transparent"
            capStyle: ShapePath.RoundCap; joinStyle: ShapePath.RoundJoin
            PathPolyline { path: root.points }
        }
        ShapePath {
            strokeColor: IslandStyle.white(0.58); strokeWidth: 0.8; fillColor: "transparent"
            capStyle: ShapePath.RoundCap; joinStyle: ShapePath.RoundJoin
            PathPolyline { path: root.points }
        }
    }
})";

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void segmentMatchesTheShape_data()
    {
        QTest::addColumn<double>("phase");
        QTest::newRow("top edge") << 0.02;
        QTest::newRow("around a corner") << 0.3;
        QTest::newRow("bottom edge") << 0.55;
        QTest::newRow("across the path's start") << 0.9;
    }
    void segmentMatchesTheShape()
    {
        QFETCH(double, phase);
        QQuickWindow window;
        QQmlEngine engine;
        IslandUi::install(engine, QtScheduler::shared());
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/tst_liveoutlinesegment.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* root = qobject_cast<QQuickItem*>(object.get());
        root->setParentItem(window.contentItem());
        window.resize(420, 100);
        QVariantList points;
        for (const QPointF& p : CalendarEventMotionBorderValues::segmentPolyline(QSizeF(180, 72), 12, 1.2, phase))
            points << p;
        QVERIFY(points.size() > 1);
        root->setProperty("points", points);
        root->setProperty("phase", phase);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage frame = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
        const double ratio = frame.width() / 420.0;
        // Each half from its tile's left edge less the glow's reach to its right edge plus the
        // same; the same pixel in both halves must agree.
        const int from = int(std::floor((10 - 5) * ratio)), to = int(std::ceil((190 + 5) * ratio));
        const int shift = int(std::lround(210 * ratio));
        int lit = 0, worst = 0, off = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = from; x < to; ++x) {
                const QColor a = frame.pixelColor(x, y), b = frame.pixelColor(x + shift, y);
                const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
                worst = std::max(worst, d);
                off += d > 24;
                lit += b.blue() > 40;
            }
        }
        QVERIFY2(lit > 40 * ratio * ratio, qPrintable(QStringLiteral("the shape drew %1 pixels").arg(lit)));
        // Antialiasing may differ along the strokes' edges; the body may not.
        QVERIFY2(off * 20 <= lit, qPrintable(QStringLiteral("%1 of %2 lit pixels differ (worst %3)").arg(off).arg(lit).arg(worst)));
    }

    // A tile at rest copies the middle of its segment from a picture of the whole outline and
    // strokes only the two ends, each piece a node of its own that is repainted only when it
    // changes. The window must not tell: what the X server shows after each frame matches the
    // three strokes painted straight, pixel for pixel within rounding, for every phase (ends on
    // straight runs and in corners, across the path's start), on a wide and a tall tile, at whole
    // and fractional positions.
    void segmentCopiedFromTheOutlineMatchesItsStrokes_data()
    {
        QTest::addColumn<QRectF>("tile");
        QTest::newRow("wide, whole pixels") << QRectF(10, 14, 180, 72);
        QTest::newRow("wide, between pixels") << QRectF(10.4, 14.7, 180, 72);
        QTest::newRow("tall, between pixels") << QRectF(30.25, 6.5, 88, 125.6);
    }
    void segmentCopiedFromTheOutlineMatchesItsStrokes()
    {
        QFETCH(QRectF, tile);
        static constexpr const char* single = R"(import QtQuick
import Kalvor
Item {
    id: root
    property real phase: 0
    property rect tile
    width: 220; height: 140
    Rectangle { anchors.fill: parent; color: "#101214" }
    CalendarOutlineSegment {
        objectName: "segment"
        x: root.tile.x; y: root.tile.y; width: root.tile.width; height: root.tile.height
        phase: root.phase
        cornerRadius: 12
        inset: 1.2
        glowColor: Qt.rgba(0.35, 0.78, 0.98, 0.22)
        lineColor: Qt.rgba(0.35, 0.78, 0.98, 0.95)
        coreColor: Qt.rgba(1, 1, 1, 0.58)
    }
})";
        QQuickWindow window;
        QQmlEngine engine;
        IslandUi::install(engine, QtScheduler::shared());
        QQmlComponent component(&engine);
        component.setData(single, QUrl(QStringLiteral("qrc:/tst_liveoutlinesegment_single.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* root = qobject_cast<QQuickItem*>(object.get());
        root->setProperty("tile", tile);
        root->setParentItem(window.contentItem());
        window.resize(220, 140);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (window.effectiveDevicePixelRatio() != 1 || QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("reads the window back from the X server at one pixel a point");

        CalendarOutlineSegment::Look look;
        look.cornerRadius = 12;
        look.inset = 1.2;
        look.glowColor = QColor::fromRgbF(0.35f, 0.78f, 0.98f, 0.22f);
        look.lineColor = QColor::fromRgbF(0.35f, 0.78f, 0.98f, 0.95f);
        look.coreColor = QColor::fromRgbF(1, 1, 1, 0.58f);
        const int copiedBefore = CalendarOutlineSegment::piecesCopiedFromOutline();
        int worstOverall = 0;
        for (int step = 0; step < 40; ++step) {
            const double phase = step / 40.0 + 0.0071;
            root->setProperty("phase", phase);
            // What the window shows after the frame's partial repaint (only the pieces that
            // changed are repainted), read back from the display server.
            QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
            QVERIFY(swapped.wait(2000));
            QCoreApplication::processEvents();
            const QImage frame = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(frame.size(), QSize(220, 140));
            QImage expected(frame.size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(QColor(QStringLiteral("#101214")));
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(tile.topLeft());
                CalendarOutlineSegment::paint(painter, look, CalendarOutlineSegment::points(look, tile.size(), phase));
            }
            const QImage want = expected.convertToFormat(QImage::Format_ARGB32);
            int worst = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const QColor a = frame.pixelColor(x, y), b = want.pixelColor(x, y);
                    worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
                }
            QVERIFY2(worst <= 3, qPrintable(QStringLiteral("phase %1: a pixel differs by %2").arg(phase).arg(worst)));
            worstOverall = std::max(worstOverall, worst);
        }
        // Most frames took the picture (a few phases may leave no room for two cuts).
        QVERIFY2(CalendarOutlineSegment::piecesCopiedFromOutline() - copiedBefore >= 30,
                 qPrintable(QStringLiteral("%1 pieces copied").arg(CalendarOutlineSegment::piecesCopiedFromOutline() - copiedBefore)));
        qInfo("worst difference %d", worstOverall);
    }
};

QTEST_MAIN(LiveOutlineSegmentTest)
#include "tst_liveoutlinesegment.moc"
