// The mirror's picture in a window of its own, on the xcb platform with Qt Quick's OpenGL
// renderer (Mesa's llvmpipe under the test session's Xvfb), over the fake camera backend.
#include "components/IslandChildSurface.h"
#include "features/mirror/CameraMirrorService.h"
#include "platform/fake/FakeCameraBackend.h"
#include "support/MirrorPanelFixture.h"
#include "support/QuickItemSearch.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QtTest>

using QuickItemSearch::findIn;

class TestSessionMirrorPicture : public QObject {
    Q_OBJECT

private slots:
    // Under OpenGL the running picture is drawn in a window of its own exactly over its place, and
    // the camera's frames go there; while anything else is drawn over the picture (the warming
    // overlay, the camera list), or the view fades or zooms, that window is down and the view's own
    // picture takes the frames again. Left on, a native window would cover the list and stay sharp
    // and opaque through a fade.
    void thePictureHasAWindowOfItsOwnOnlyWhileNothingCoversIt_data()
    {
        QTest::addColumn<QString>("property"); // of the named item, set and then put back
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("camera list open") << QString("listWanted") << QString("mirrorCameraPickerChip") << QVariant(true);
        QTest::newRow("view fading") << QString("opacity") << QString() << QVariant(0.6);
        QTest::newRow("view zoomed") << QString("scale") << QString() << QVariant(0.95);
    }
    void thePictureHasAWindowOfItsOwnOnlyWhileNothingCoversIt()
    {
        QFETCH(QString, property);
        QFETCH(QString, item);
        QFETCH(QVariant, value);
        FakeCameraBackend backend;
        backend.cameras = {{QStringLiteral("a"), QStringLiteral("Desk camera"), 0, false}, {QStringLiteral("b"), QStringLiteral("Lid camera"), 0, true}};
        backend.holdStarts = true;
        CameraMirrorService service(backend);
        MirrorPanelFixture panel;
        const QString failure = panel.show(service);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QQuickView& view = *panel.view;
        QCOMPARE(view.rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        QTRY_VERIFY(findIn(view.rootObject(), QStringLiteral("mirrorPreview")));
        auto* surface = qobject_cast<IslandChildSurface*>(findIn(view.rootObject(), QStringLiteral("mirrorPictureSurface")));
        QVERIFY(surface);
        auto framesGoToTheWindow = [&] {
            auto* output = qobject_cast<QQuickItem*>(backend.attached);
            return output && surface->isShown() && surface->contentItem()->isAncestorOf(output);
        };
        auto framesGoToTheView = [&] {
            auto* output = qobject_cast<QQuickItem*>(backend.attached);
            return output && !surface->isShown() && view.rootObject()->isAncestorOf(output);
        };
        // Warming up, the overlay is over the picture.
        QTest::qWait(300);
        QVERIFY(framesGoToTheView());
        backend.release(0, true);
        QTRY_VERIFY(framesGoToTheWindow());
        QCOMPARE(surface->surfaceWindow()->parent(), &view);
        QCOMPARE(surface->surfaceWindow()->geometry(), surface->mapRectToScene(QRectF(0, 0, surface->width(), surface->height())).toAlignedRect());
        QVERIFY(surface->surfaceWindow()->flags().testFlag(Qt::WindowTransparentForInput)); // the chip beneath takes the pointer

        QObject* target = item.isEmpty() ? view.rootObject() : findIn(view.rootObject(), item);
        QVERIFY(target);
        const QVariant before = target->property(qPrintable(property));
        target->setProperty(qPrintable(property), value);
        QTRY_VERIFY(framesGoToTheView());
        target->setProperty(qPrintable(property), before);
        QTRY_VERIFY(framesGoToTheWindow());
    }
};

QTEST_MAIN(TestSessionMirrorPicture)
#include "tst_session_mirrorpicture.moc"
