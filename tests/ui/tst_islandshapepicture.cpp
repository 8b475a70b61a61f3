/*
 * Renders a painted QML item and a Qt Quick Shape side by side and compares the two halves of the
 * grabbed frame. One QML scene feeds both items from the same root properties: load() shows it in
 * an exposed window, a test sets properties on the root, and compareHalves() grabs a frame and
 * measures it. Whether a change cost a new picture is read from a static paint counter, which is
 * why those tests work with differences and not totals. The last test uses a scene of its own,
 * with an item that switches between drawing a Shape and showing a picture.
 */
#include "IslandUi.h"
#include "components/IslandShapePicture.h"
#include "platform/linux/QtScheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

// The painted outline the software renderer shows for the island's large still shapes, beside the
// same outline and fill drawn as a Qt Quick Shape in one software-rendered window: the two agree
// within antialiasing, and keep agreeing after the size, a radius or a colour changes (a stale
// picture would not), while a move or a fade paints no new picture.
class IslandShapePictureTest : public QObject {
    Q_OBJECT

    static constexpr const char* scene = R"(import QtQuick
import QtQuick.Shapes
import Kalvor
Item {
    id: root
    property string kind: "flat"
    property size box: Qt.size(180, 110)
    property real upper: 18
    property real lower: 18
    property real inset: 0
    property real line: 1.2
    property color fill: Qt.rgba(0.36, 0.86, 0.78, 0.8)
    property color stop: Qt.rgba(0.33, 0.80, 0.96, 0.9)
    property real shift: 0
    property real fade: 1
    readonly property ShapeGradient gradient: kind === "linear" || kind === "ring" ? linear : kind === "radial" ? radial : null
    width: 440; height: 150
    Rectangle { anchors.fill: parent; color: "#101214" }
    LinearGradient {
        id: linear
        x1: 0; y1: 0; x2: root.box.width; y2: root.box.height
        GradientStop { position: 0; color: root.stop }
        GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.3) }
        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.6) }
    }
    RadialGradient {
        id: radial
        centerX: root.box.width * 0.4; centerY: root.box.height * 0.48; centerRadius: 90
        focalX: root.box.width * 0.4; focalY: root.box.height * 0.48; focalRadius: 12
        GradientStop { position: 0; color: "transparent" }
        GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.4) }
        GradientStop { position: 1; color: root.stop }
    }
    IslandShapePicture {
        objectName: "picture"
        x: 10 + root.shift; y: 10; width: root.box.width; height: root.box.height
        opacity: root.fade
        topRadius: root.upper; bottomRadius: root.lower; inset: root.inset
        ringWidth: root.kind === "ring" ? root.line : 0
        fillColor: root.fill
        fillGradient: root.gradient
    }
    Shape {
        x: 220 + root.shift + (root.kind === "ring" ? 0 : root.inset); y: 10 + (root.kind === "ring" ? 0 : root.inset)
        width: root.box.width; height: root.box.height
        opacity: root.fade
        ShapePath {
            fillColor: root.gradient ? "white" : root.fill
            fillGradient: root.gradient
            strokeColor: "transparent"; strokeWidth: -1
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: root.kind === "ring" ? IslandStyle.ringPath(root.box.width, root.box.height, root.upper, root.line)
                                           : IslandStyle.roundedPath(root.box.width - 2 * root.inset, root.box.height - 2 * root.inset,
                                                                     Math.max(0, root.upper - root.inset), Math.max(0, root.lower - root.inset))
            }
        }
    }
})";

    // Members are destroyed in reverse order: the root item first, then the engine that made it,
    // then the window it is shown in. Keep root last.
    struct Scene {
        QQuickWindow window;
        QQmlEngine engine;
        std::unique_ptr<QObject> root;
    };

    // Builds the scene with its default properties and waits for the window; callers set kind,
    // size and radii afterwards, so those values reach both items through live bindings. It
    // returns false when the QML does not compile, leaving root null, or when the window is not
    // exposed in time, so check the result before touching root.
    static bool load(Scene& s)
    {
        // The scene imports Kalvor, so the engine is prepared before the component is compiled.
        IslandUi::install(s.engine, QtScheduler::shared());
        QQmlComponent component(&s.engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/tst_islandshapepicture.qml")));
        s.root.reset(component.create());
        if (!s.root) {
            qWarning() << component.errorString();
            return false;
        }
        // This sets the visual parent only; the unique_ptr still owns the object.
        qobject_cast<QQuickItem*>(s.root.get())->setParentItem(s.window.contentItem());
        s.window.resize(440, 150);
        s.window.show();
        return QTest::qWaitForWindowExposed(&s.window);
    }

    // Compares the left half (the picture) with the right half (the Shape), pixel for pixel:
    // "worst" is the largest channel difference, "off" the pixels differing by more than 24,
    // "lit" the pixels the Shape changed from the ground.
    struct Difference {
        int worst = 0, off = 0, lit = 0;
    };
    // grabWindow() renders the current state, so a property set just before the call is already in
    // the measured frame.
    static Difference compareHalves(QQuickWindow& window)
    {
        const QImage frame = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
        const double ratio = frame.width() / 440.0;
        // The picture starts at x 10 and the Shape at 220, so partner pixels lie 210 units apart:
        // 210 pixels in a frame 440 wide, 420 in one 880 wide. Moving either item in the scene
        // means changing this number too.
        const int shift = int(std::lround(210 * ratio));
        const QColor ground(QStringLiteral("#101214"));
        Difference d;
        for (int y = 0; y < frame.height(); ++y) {
            // At ratio 1 this visits columns 0 to 209, which just holds a box 200 wide starting at
            // 10. The right part of a wider box would go uncompared.
            for (int x = 0; x + shift < frame.width() && x < shift; ++x) {
                const QColor a = frame.pixelColor(x, y), b = frame.pixelColor(x + shift, y);
                const int diff = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
                d.worst = std::max(d.worst, diff);
                d.off += diff > 24;
                // Any departure from the ground counts, however faint, so soft edge pixels are lit
                // as well.
                d.lit += b != ground;
            }
        }
        return d;
    }

    static QString describe(const Difference& d)
    {
        return QStringLiteral("%1 of %2 lit pixels differ (worst %3)").arg(d.off).arg(d.lit).arg(d.worst);
    }

private slots:
    // The backend has to be chosen before the first window sets up its scene graph, and QtTest
    // runs this slot once ahead of all tests.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void pictureMatchesTheShape_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("inset");
        QTest::newRow("flat, one radius") << QStringLiteral("flat") << QSizeF(180, 110) << 18.0 << 18.0 << 0.0;
        QTest::newRow("flat, square top, round bottom") << QStringLiteral("flat") << QSizeF(190, 120) << 0.0 << 26.0 << 0.0;
        // An inset of 3 shrinks the Shape's path to 174 by 104 with radii 11 and 27, and moves the
        // Shape by 3 both ways; the picture gets the raw values and must arrive at the same
        // outline.
        QTest::newRow("flat, inset") << QStringLiteral("flat") << QSizeF(180, 110) << 14.0 << 30.0 << 3.0;
        // Two radii of 40 on a side 40 long cannot both fit, so picture and path have to limit
        // them alike.
        QTest::newRow("flat, radius beyond the sides") << QStringLiteral("flat") << QSizeF(60, 40) << 40.0 << 40.0 << 0.0;
        QTest::newRow("linear gradient") << QStringLiteral("linear") << QSizeF(200, 130) << 12.0 << 24.0 << 0.0;
        QTest::newRow("linear gradient, fractional size") << QStringLiteral("linear") << QSizeF(171.5, 97.25) << 16.0 << 16.0 << 0.0;
        QTest::newRow("radial gradient with a focal circle") << QStringLiteral("radial") << QSizeF(200, 130) << 18.0 << 18.0 << 0.0;
        // ringPath() takes one radius, the upper one, and the Shape ignores inset for a ring. Ring
        // rows therefore keep both radii equal and the inset at 0.
        QTest::newRow("ring inside the edge") << QStringLiteral("ring") << QSizeF(180, 110) << 16.0 << 16.0 << 0.0;
        QTest::newRow("ring, small") << QStringLiteral("ring") << QSizeF(64, 64) << 12.0 << 12.0 << 0.0;
    }
    void pictureMatchesTheShape()
    {
        QFETCH(QString, kind);
        QFETCH(QSizeF, box);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, inset);
        Scene s;
        QVERIFY(load(s));
        s.root->setProperty("kind", kind);
        s.root->setProperty("box", box);
        s.root->setProperty("upper", top);
        s.root->setProperty("lower", bottom);
        s.root->setProperty("inset", inset);
        const Difference d = compareHalves(s.window);
        // Two blank halves would agree perfectly, so the Shape must have drawn something. The
        // check after this one allows one differing pixel in fifty: of 19,500 lit pixels, at most
        // 390.
        QVERIFY2(d.lit > 100, qPrintable(describe(d)));
        // Antialiasing may differ along the outline; the body may not.
        QVERIFY2(d.off * 50 <= d.lit, qPrintable(describe(d)));
        // Even a single outline pixel may be off by no more than about a quarter of the channel
        // range.
        QVERIFY2(d.worst <= 64, qPrintable(describe(d)));
    }

    void picturePaintedAgainOnlyForANewLook_data()
    {
        QTest::addColumn<QString>("kind");
        // The name must match a root property of the scene exactly: setProperty() with an unknown
        // name only adds a dynamic property, and nothing on screen changes.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("paints");
        QTest::newRow("flat: new colour") << QStringLiteral("flat") << QStringLiteral("fill") << QVariant(QColor(250, 120, 40, 200)) << true;
        QTest::newRow("flat: new size") << QStringLiteral("flat") << QStringLiteral("box") << QVariant(QSizeF(150, 90)) << true;
        QTest::newRow("flat: new radius") << QStringLiteral("flat") << QStringLiteral("upper") << QVariant(34.0) << true;
        QTest::newRow("flat: new inset") << QStringLiteral("flat") << QStringLiteral("inset") << QVariant(4.0) << true;
        // The gradient object stays the same here and only a colour inside it changes, so
        // comparing the gradient's address would not reveal the new look.
        QTest::newRow("linear: a stop's new colour") << QStringLiteral("linear") << QStringLiteral("stop") << QVariant(QColor(255, 60, 60, 230)) << true;
        // The centre follows the box: from (72, 52.8) at 180 by 110 to (64, 57.6) at 160 by 120.
        QTest::newRow("radial: new size moves the centre") << QStringLiteral("radial") << QStringLiteral("box") << QVariant(QSizeF(160, 120)) << true;
        QTest::newRow("ring: new line width") << QStringLiteral("ring") << QStringLiteral("line") << QVariant(3.0) << true;
        // Shift and fade apply to both items, so the halves stay 210 units apart and remain
        // comparable.
        QTest::newRow("linear: moved") << QStringLiteral("linear") << QStringLiteral("shift") << QVariant(6.0) << false;
        QTest::newRow("linear: faded") << QStringLiteral("linear") << QStringLiteral("fade") << QVariant(0.5) << false;
    }
    void picturePaintedAgainOnlyForANewLook()
    {
        QFETCH(QString, kind);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(bool, paints);
        Scene s;
        QVERIFY(load(s));
        s.root->setProperty("kind", kind);
        // Draws the chosen kind before the counter is read; otherwise the picture painted for the
        // new kind would be counted against the property under test.
        QVERIFY(compareHalves(s.window).lit > 100);
        const int before = IslandShapePicture::picturesPainted();
        s.root->setProperty(qPrintable(property), value);
        // Grabbing the window takes the new frame (and any picture it needs).
        const Difference d = compareHalves(s.window);
        // Lets queued work run before counting, so a second paint that came late would also break
        // the exact count below.
        QCoreApplication::processEvents();
        QCOMPARE(IslandShapePicture::picturesPainted() - before, paints ? 1 : 0);
        QVERIFY2(d.off * 50 <= d.lit && d.worst <= 64, qPrintable(describe(d)));
    }

    // A still shape being resized (the island growing) draws those frames as its Shape and paints
    // no picture; once its size has rested it shows one picture of the last size.
    void aStillShapePaintsNoPictureWhileItIsResized()
    {
        // Declared in the same order as in Scene, so that the root is destroyed before the engine
        // and the window.
        QQuickWindow window;
        QQmlEngine engine;
        IslandUi::install(engine, QtScheduler::shared());
        QQmlComponent component(&engine);
        component.setData(R"(import QtQuick
import Kalvor
Item {
    width: 440; height: 150
    Rectangle { anchors.fill: parent; color: "#101214" }
    IslandStillShape {
        objectName: "still"
        x: 10; y: 10; width: 180; height: 110
        topRadius: 18; bottomRadius: 24
        fillColor: Qt.rgba(0.36, 0.86, 0.78, 0.8)
    }
})",
                          QUrl(QStringLiteral("qrc:/tst_islandshapepicture_still.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
        window.resize(440, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* still = root->findChild<QQuickItem*>(QStringLiteral("still"));
        QVERIFY(still);
        // The item does not have to show its picture at once; this runs the event loop until it
        // does. The grab that follows gets that first picture painted before the counter is read.
        QTRY_VERIFY(still->property("paintsPicture").toBool());
        window.grabWindow();
        const int before = IslandShapePicture::picturesPainted();
        // Widths run from 200 to 340. Each grab forces a real frame at that size, so the unchanged
        // counter covers eight drawn frames and not just eight property changes.
        for (int step = 1; step <= 8; ++step) {
            still->setWidth(180 + 20 * step);
            window.grabWindow();
            QVERIFY(!still->property("paintsPicture").toBool());
        }
        QCOMPARE(IslandShapePicture::picturesPainted(), before);
        QTRY_VERIFY(still->property("paintsPicture").toBool());
        window.grabWindow();
        QCoreApplication::processEvents();
        // Exactly one more: the picture for width 340, with none made afterwards for the sizes
        // passed on the way.
        QCOMPARE(IslandShapePicture::picturesPainted(), before + 1);
    }
};

// Windows need a GUI application, which this main creates; the moc include is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(IslandShapePictureTest)
#include "tst_islandshapepicture.moc"
