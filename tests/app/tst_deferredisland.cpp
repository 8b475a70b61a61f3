/*
 * Drives the deferred window and the deferred camera with factories that count their calls or keep
 * a raw pointer to the fake they return. The deferred object takes ownership of the fake, so that
 * pointer is good only while the deferred object lives. Through it the tests see what was passed
 * on and emit signals from the inner side. Before the factory has run, only the deferred object's
 * own answers can be checked.
 */
#include "app/DeferredCameraBackend.h"
#include "app/DeferredPanelWindow.h"
#include "platform/fake/FakeCameraBackend.h"
#include "platform/fake/FakePanelWindow.h"

#include <QSignalSpy>
#include <QtTest>

// The island's window and the camera before and after the island's module makes them: what the
// controller set meanwhile reaches the window, the first call that needs a window on screen makes
// it, signals come through, and a module that makes nothing leaves a hidden island and a camera
// that cannot start, without a crash.
class DeferredIslandTest : public QObject {
    Q_OBJECT

private slots:
    void stateSetBeforeTheWindowExistsReachesIt()
    {
        FakePanelWindow* made = nullptr;
        int makes = 0;
        DeferredPanelWindow window([&]() -> std::unique_ptr<PanelWindow> {
            ++makes;
            auto fake = std::make_unique<FakePanelWindow>();
            made = fake.get();
            return fake;
        });
        const ScreenRect frame{100, 200, 300, 40};
        const PanelShellShape shape{QRectF(10, 0, 280, 40), 12};
        // None of these calls needs a window on screen, so none may run the factory, not even
        // orderOut or flushFrame.
        window.setFrame(frame);
        window.setAlpha(0.5);
        window.setIgnoresMouseEvents(true);
        window.setAcceptsFocus(true);
        window.setShellShape(shape);
        window.joinActiveSpace();
        window.orderOut();
        window.flushFrame();
        // Answered as a hidden window, with what was set; nothing made yet.
        QCOMPARE(makes, 0);
        QVERIFY(!window.isVisible() && !window.isDisplaying() && !window.isKey() && window.isOnActiveSpace());
        QVERIFY(window.frame() == frame);
        QCOMPARE(window.alpha(), 0.5);
        QVERIFY(window.ignoresMouseEvents() && window.acceptsFocus());
        QCOMPARE(window.captureWindow(), nullptr);

        QVERIFY(window.realize());
        QVERIFY(window.realize()); // made once
        QCOMPARE(makes, 1);
        // The new window receives the values that were set before it existed.
        QVERIFY(made->frame() == frame);
        QCOMPARE(made->alpha(), 0.5);
        QVERIFY(made->ignoresMouseEvents() && made->acceptsFocus());
        QVERIFY(made->shellShape() == shape);
        // Making the window does not show it; that is left to orderFront or activate.
        QVERIFY(!made->isVisible());

        // The spies listen to the deferred window, so a count shows that the fake's signal was
        // passed on.
        QSignalSpy inside(&window, &PanelWindow::mouseDownInside);
        QSignalSpy displaying(&window, &PanelWindow::displayingChanged);
        window.orderFront();
        QVERIFY(made->isVisible() && window.isVisible() && window.isDisplaying());
        // Showing reports the change once, not once for each of the two window objects.
        QCOMPARE(displaying.count(), 1);
        emit made->mouseDownInside();
        QCOMPARE(inside.count(), 1);
        // With the window made, a setter acts on it directly.
        window.setAlpha(1);
        QCOMPARE(made->alpha(), 1.0);
    }

    // A shortcut before the module was opened: showing makes the window at once.
    void showingMakesTheWindowAtOnce_data()
    {
        QTest::addColumn<bool>("activate");
        QTest::newRow("orderFront") << false;
        QTest::newRow("activate") << true;
    }
    void showingMakesTheWindowAtOnce()
    {
        QFETCH(bool, activate);
        FakePanelWindow* made = nullptr;
        DeferredPanelWindow window([&]() -> std::unique_ptr<PanelWindow> {
            auto fake = std::make_unique<FakePanelWindow>();
            made = fake.get();
            return fake;
        });
        window.setFrame({0, 0, 200, 32});
        if (activate)
            window.activate();
        else
            window.orderFront();
        QVERIFY(made);
        // The stored frame is applied first and the show call comes last, so the window already
        // has its place when it appears.
        QCOMPARE(made->calls.first(), QStringLiteral("setFrame"));
        QCOMPARE(made->calls.last(), activate ? QStringLiteral("activate") : QStringLiteral("orderFront"));
        QVERIFY(window.isVisible());
    }

    void withoutAModuleTheIslandStaysHiddenAndTheCameraCannotStart()
    {
        // Both factories add to this counter: it stands at 1 after the window's attempt and at 2
        // after the camera's.
        int makes = 0;
        DeferredPanelWindow window([&]() -> std::unique_ptr<PanelWindow> {
            ++makes;
            return nullptr;
        });
        window.orderFront();
        window.activate();
        // This is the third request for a window, yet the factory has run once: a failed attempt
        // is remembered and not repeated.
        QVERIFY(!window.realize());
        QCOMPARE(makes, 1);
        QVERIFY(!window.isVisible() && !window.isDisplaying());

        DeferredCameraBackend camera(CameraAuthorization::Authorized, [&]() -> std::unique_ptr<CameraBackend> {
            ++makes;
            return nullptr;
        });
        // While there is no camera, the status is the one given to the constructor.
        QCOMPARE(camera.authorizationStatus(), CameraAuthorization::Authorized);
        QVERIFY(camera.devices().isEmpty());
        std::optional<bool> started, granted;
        // The outer optional tells whether the callback ran, the inner one whether it brought an
        // error. A single optional could not tell success from no answer.
        std::optional<std::optional<QString>> configured;
        bool stopped = false;
        camera.configure(QStringLiteral("cam"), [&](std::optional<QString> error) { configured = error; });
        camera.start([&](bool running) { started = running; });
        camera.requestAccess([&](bool answer) { granted = answer; });
        camera.stop([&] { stopped = true; });
        // Stop answers before it returns. The other callbacks may arrive later through the event
        // loop, which is why they are waited for.
        QVERIFY(stopped);
        QTRY_VERIFY(started && configured && granted);
        QVERIFY(!*started && configured->has_value() && !*granted);
        // Listing, configuring, starting and asking for access together ran the camera's factory
        // once.
        QCOMPARE(makes, 2);
        QVERIFY(!camera.isRunning() && !camera.session() && !camera.openCameraSettings());
    }

    // The camera is made by the first call that needs it, never by reading whether it may be used
    // (the mirror reads that at start).
    void theCameraIsMadeByItsFirstUse()
    {
        FakeCameraBackend* made = nullptr;
        DeferredCameraBackend camera(CameraAuthorization::Authorized, [&]() -> std::unique_ptr<CameraBackend> {
            auto fake = std::make_unique<FakeCameraBackend>();
            // Filled in before the fake is handed over, because the call that makes the camera
            // also reads its list.
            fake->cameras = {{QStringLiteral("cam"), QStringLiteral("Test camera"), 0, true}};
            made = fake.get();
            return fake;
        });
        QCOMPARE(camera.authorizationStatus(), CameraAuthorization::Authorized);
        // Stopping and clearing the preview have nothing to act on yet, so they must not make the
        // camera.
        camera.stop([] {});
        camera.attachPreview(nullptr);
        QVERIFY(!camera.isRealized());
        // The spy is in place before the camera is made, so a final count of 1 also shows that
        // making it sent no signal.
        QSignalSpy changed(&camera, &CameraBackend::devicesChanged);
        QCOMPARE(camera.devices().size(), 1);
        QVERIFY(camera.isRealized());
        emit made->devicesChanged();
        QCOMPARE(changed.count(), 1);
        // From now on the status comes from the made camera and no longer from the constructor's
        // value.
        made->authorization = CameraAuthorization::Denied;
        QCOMPARE(camera.authorizationStatus(), CameraAuthorization::Denied);
    }
};

QTEST_MAIN(DeferredIslandTest)
#include "tst_deferredisland.moc"
