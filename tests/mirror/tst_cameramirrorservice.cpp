/*
 * Drives CameraMirrorService against FakeCameraBackend and checks what the service reports beside
 * what it asked of the backend. A test fills the fake's camera list and flags, builds the service
 * on that fake, calls start, stop or selectCamera, then reads the service's state and the fake's
 * calls list. With holdStarts set, a start stays unanswered until release is called, which lets a
 * test put newer requests behind it and prove that the older outcome is dropped. The backend is
 * declared before the service, so it is destroyed after it.
 */
#include "features/mirror/CameraMirrorService.h"
#include "platform/fake/FakeCameraBackend.h"
#include "support/LogCapture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <thread>

Q_DECLARE_METATYPE(CameraMirrorDisplayContext)

namespace {

// The name is derived from the id, so camera("usb", false) is shown as "usb camera". Position
// stays 0 unless given; the rows that expect a front camera to win pass 2.
CameraDeviceInfo camera(const QString& id, bool builtIn, int position = 0)
{
    return {id, id + QStringLiteral(" camera"), position, builtIn};
}

} // namespace

class TestCameraMirrorService : public QObject {
    Q_OBJECT

private slots:
    void theCameraChoiceFollowsTheDisplay_data()
    {
        QTest::addColumn<QList<CameraDeviceInfo>>("cameras");
        QTest::addColumn<CameraMirrorDisplayContext>("context");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("chosen");
        const auto notch = CameraMirrorDisplayContext::HardwareNotch;
        const auto external = CameraMirrorDisplayContext::ExternalDisplay;
        // The order matters: usb comes first and front has position 2, yet the notch row expects
        // lid, so being built in outweighs both list order and position.
        const QList<CameraDeviceInfo> mixed{camera("usb", false), camera("lid", true), camera("front", false, 2)};
        QTest::newRow("notch: built-in") << mixed << notch << ""
                                         << "lid";
        QTest::newRow("notch: built-in front first") << QList{camera("lid", true), camera("lidfront", true, 2)} << notch << ""
                                                     << "lidfront";
        QTest::newRow("notch: front without built-in") << QList{camera("usb", false), camera("front", false, 2)} << notch << ""
                                                       << "front";
        QTest::newRow("notch: else the first") << QList{camera("a", false), camera("b", false)} << notch << ""
                                               << "a";
        QTest::newRow("external: not built-in") << QList{camera("lid", true), camera("usb", false)} << external << ""
                                                << "usb";
        // Not being built in is a preference, not a filter, so a lone lid camera is still used.
        QTest::newRow("external: built-in only") << QList{camera("lid", true)} << external << ""
                                                 << "lid";
        QTest::newRow("selection first") << mixed << external << "front"
                                         << "front";
        QTest::newRow("unknown selection ignored") << mixed << notch << "gone"
                                                   << "lid";
        QTest::newRow("empty") << QList<CameraDeviceInfo>() << notch << ""
                               << "";
    }
    void theCameraChoiceFollowsTheDisplay()
    {
        QFETCH(QList<CameraDeviceInfo>, cameras);
        QFETCH(CameraMirrorDisplayContext, context);
        QFETCH(QString, selected);
        QFETCH(QString, chosen);
        FakeCameraBackend backend;
        backend.cameras = cameras;
        const auto list = CameraMirrorService::discoverCameraDevices(backend);
        // The empty string becomes nullopt here, so preferredCamera sees a missing selection and
        // not a selection of an empty id; "gone" is passed on as a real one.
        const auto choice = CameraMirrorService::preferredCamera(list, context, selected.isEmpty() ? std::nullopt : std::optional(selected));
        QCOMPARE(choice ? choice->id : QString(), chosen);
    }

    void noCameraShowsTheNoCameraStateAndRunsNothing()
    {
        FakeCameraBackend backend;
        CameraMirrorService service(backend);
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        QCOMPARE(service.permissionStatusName(), QString("unavailable"));
        QCOMPARE(service.errorMessage(), QString("No camera was found on this computer"));
        QVERIFY(!service.isRunning());
        QVERIFY(backend.calls.isEmpty());
    }

    void aStartRunsTheChosenCamera()
    {
        FakeCameraBackend backend;
        backend.cameras = {camera("usb", false)};
        CameraMirrorService service(backend);
        // Created before the start so the change from false to true is counted; a count of 1 means
        // that configuring and starting signal a single change between them.
        QSignalSpy running(&service, &CameraMirrorService::isRunningChanged);
        service.start(CameraMirrorDisplayContext::HardwareNotch);
        QVERIFY(service.isRunning());
        QCOMPARE(service.activeDeviceID(), std::optional<QString>("usb"));
        QCOMPARE(service.selectedCameraName(), QString("usb camera"));
        QCOMPARE(backend.calls, QStringList({"configure:usb", "start"}));
        QCOMPARE(running.count(), 1);
        service.stop();
        QVERIFY(!service.isRunning());
        QVERIFY(!service.activeDeviceID());
        QVERIFY(!backend.isRunning());
    }

    // The mirror follows the system's camera list while it is shown: a camera listed late is
    // started, the chosen one leaving hands over; once stopped, only the list changes.
    void theCameraListIsFollowed_data()
    {
        QTest::addColumn<QList<CameraDeviceInfo>>("before");
        QTest::addColumn<bool>("stoppedFirst");
        QTest::addColumn<QList<CameraDeviceInfo>>("after");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QStringList>("callsAfterTheChange");
        const QList<CameraDeviceInfo> none;
        QTest::newRow("listed after the start") << none << false << QList{camera("late", false)} << "authorized"
                                                << "late" << QStringList{"configure:late", "start"};
        // The unavailable state comes from the start that found no camera, and the late arrival
        // does not clear it while the mirror is stopped.
        QTest::newRow("listed after a stop") << none << true << QList{camera("late", false)} << "unavailable"
                                             << "" << QStringList{};
        // The running camera is kept when the list grows, so the picture is not interrupted by
        // another configure and start.
        QTest::newRow("a second camera joins") << QList{camera("a", false)} << false << QList{camera("a", false), camera("b", false)}
                                               << "authorized"
                                               << "a" << QStringList{};
        // Both cameras are external, so a, listed first, is running; its loss leads to a full
        // configure and start of b.
        QTest::newRow("the chosen one leaves") << QList{camera("a", false), camera("b", false)} << false << QList{camera("b", false)}
                                               << "authorized"
                                               << "b" << QStringList{"configure:b", "start"};
        QTest::newRow("the last one leaves") << QList{camera("a", false)} << false << none << "unavailable"
                                             << "" << QStringList{};
        QTest::newRow("another one leaves") << QList{camera("a", false), camera("b", false)} << false << QList{camera("a", false)}
                                            << "authorized"
                                            << "a" << QStringList{};
    }
    void theCameraListIsFollowed()
    {
        QFETCH(QList<CameraDeviceInfo>, before);
        QFETCH(bool, stoppedFirst);
        QFETCH(QList<CameraDeviceInfo>, after);
        QFETCH(QString, status);
        QFETCH(QString, running);
        QFETCH(QStringList, callsAfterTheChange);
        FakeCameraBackend backend;
        backend.cameras = before;
        CameraMirrorService service(backend);
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        if (stoppedFirst)
            service.stop();
        // Drops the calls made by the first start, so the last check sees only what the list
        // change caused.
        backend.calls.clear();
        backend.changeCameras(after);
        QCOMPARE(service.cameraCount(), int(after.size()));
        QCOMPARE(service.permissionStatusName(), status);
        QCOMPARE(service.isRunning(), !running.isEmpty());
        QCOMPARE(service.activeDeviceID().value_or(QString()), running);
        QCOMPARE(backend.isRunning(), !running.isEmpty());
        // Holds only for the row where the last camera leaves: a at first, then none, without a
        // stop.
        if (running.isEmpty() && !stoppedFirst && !before.isEmpty()) // no camera stays on behind the card
            QCOMPARE(service.errorMessage(), QString("No camera was found on this computer"));
        // Only configure and start calls are compared, which leaves the rows free of the stop
        // calls a hand-over may make.
        QCOMPARE(backend.calls.filter(QRegularExpression("^(configure|start)")), callsAfterTheChange);
    }

    void outcomesCountOnlyWhileTheirEpochIsNewest()
    {
        FakeCameraBackend backend;
        backend.cameras = {camera("a", false), camera("b", false)};
        backend.holdStarts = true;
        CameraMirrorService service(backend);
        service.start(CameraMirrorDisplayContext::ExternalDisplay); // job 1 holds its start
        // Raises the epoch while job 1 is out, so whatever job 1 reports no longer counts.
        service.selectCamera("b");                                  // job 2 waits behind it
        QCOMPARE(backend.heldStarts(), 1);
        backend.release(0, true); // job 1's outcome is stale
        QVERIFY(!service.isRunning());
        QCOMPARE(backend.heldStarts(), 1); // job 2 now holds its start
        // Index 0 again: the first release removed job 1's entry, and job 2's moved into its
        // place.
        backend.release(0, true);
        QVERIFY(service.isRunning());
        QCOMPARE(service.activeDeviceID(), std::optional<QString>("b"));
    }

    void aBurstOfTogglesStartsTheCameraOnce()
    {
        FakeCameraBackend backend;
        backend.cameras = {camera("a", false)};
        backend.holdStarts = true;
        CameraMirrorService service(backend);
        // The first start is held by the backend, so the requests after it pile up behind it and
        // must collapse into the newest one.
        for (int i = 0; i < 100; ++i) {
            service.start(CameraMirrorDisplayContext::ExternalDisplay);
            service.stop();
        }
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        QVERIFY(service.pendingJobs() <= 2);
        backend.release(0, true); // the first start, superseded
        backend.release(0, true); // the last start
        // 101 starts were asked for, 100 in the loop and one after it, but just the first and the
        // last reach the backend.
        QCOMPARE(backend.calls.count("start"), 2);
        QVERIFY(service.isRunning());
        QCOMPARE(service.pendingJobs(), 0);
    }

    void failuresReportAndLeaveTheCameraOff_data()
    {
        QTest::addColumn<QString>("configurationError");
        QTest::addColumn<bool>("removeCamera");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logLine");
        // The stage decides the status: an error while configuring gives unavailable, a start that
        // fails after a good configure keeps authorized. The log line is a prefix for the stage
        // plus the message.
        QTest::newRow("input fails") << "Permission denied" << false << "unavailable"
                                     << "Permission denied"
                                     << "Failed to configure camera mirror: Permission denied";
        QTest::newRow("camera gone after the choice") << "" << true << "unavailable"
                                                      << "This camera is no longer available"
                                                      << "Failed to configure camera mirror: This camera is no longer available";
        QTest::newRow("start fails") << "" << false << "authorized"
                                     << "Kalvor could not start this camera"
                                     << "Failed to start camera mirror: Kalvor could not start this camera";
    }
    void failuresReportAndLeaveTheCameraOff()
    {
        QFETCH(QString, configurationError);
        QFETCH(bool, removeCamera);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, logLine);
        LogCapture log;
        FakeCameraBackend backend;
        backend.cameras = {camera("a", false)};
        CameraMirrorService service(backend);
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        QVERIFY(service.isRunning());
        // A restart held behind a first one, so the second choice is made before the device goes.
        backend.holdStarts = true;
        // The first restart is held and the second queues behind it with camera a already chosen;
        // the failure is arranged only after that, so it strikes at configure or start and not at
        // the choice.
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        if (!configurationError.isEmpty())
            backend.configurationErrors.insert("a", configurationError);
        if (removeCamera)
            backend.cameras.clear();
        // From here on starts are answered at once and with failure. This affects the queued
        // restart, which has not reached the backend; the held one still gets its answer from
        // release.
        backend.holdStarts = false;
        backend.startSucceeds = false;
        // Frees the queue, so the second restart runs to its failure inside this call and the
        // checks can follow directly.
        backend.release(0, true); // the first restart, superseded
        QCOMPARE(service.permissionStatusName(), status);
        QCOMPARE(service.errorMessage(), message);
        QVERIFY(!service.isRunning());
        QVERIFY(!backend.isRunning()); // no camera stays on behind the card
        QCOMPARE(log.messagesContaining(logLine).size(), 1);
    }

    void theAccessAnswerArrivesFromAnotherThread()
    {
        FakeCameraBackend backend;
        backend.authorization = CameraAuthorization::NotDetermined;
        backend.cameras = {camera("a", false)};
        CameraMirrorService service(backend);
        QCOMPARE(service.permissionStatusName(), QString("notDetermined"));
        service.requestAccessAndStart(CameraMirrorDisplayContext::ExternalDisplay);
        // With no accessAnswer set, the fake keeps the callback for the test to call.
        QVERIFY(backend.pendingAccess);
        backend.authorization = CameraAuthorization::Authorized;
        // Joining first means the callback has returned; the start it triggers may still wait for
        // this thread's event loop, which QTRY_VERIFY keeps turning.
        std::thread answer([&] { backend.pendingAccess(true); });
        answer.join();
        QTRY_VERIFY(service.isRunning());
        QCOMPARE(service.permissionStatusName(), QString("authorized"));
    }

    void aRefusedAccessShowsTheAccessOffState()
    {
        FakeCameraBackend backend;
        backend.authorization = CameraAuthorization::NotDetermined;
        backend.accessAnswer = false;
        CameraMirrorService service(backend);
        service.requestAccessAndStart(CameraMirrorDisplayContext::ExternalDisplay);
        QTRY_COMPARE(service.permissionStatusName(), QString("denied"));
        QVERIFY(!service.isRunning());
    }

    void theServiceDestroyedWithWorkPendingDropsIt()
    {
        FakeCameraBackend backend;
        backend.cameras = {camera("a", false)};
        backend.holdStarts = true;
        {
            // The inner scope destroys the service while its start is held and its stop is queued;
            // the backend outlives it and still has the callback.
            CameraMirrorService service(backend);
            service.start(CameraMirrorDisplayContext::ExternalDisplay);
            service.stop();
        }
        backend.release(0, true); // nothing to apply it to
        QCOMPARE(backend.heldStarts(), 0);
    }

    // At quit the camera goes off at once, also behind a start still waiting for its first frame,
    // and nothing is left queued for an event loop that will not turn again.
    void quittingSwitchesTheCameraOffAtOnce()
    {
        FakeCameraBackend backend;
        backend.cameras = {camera("a", false)};
        backend.holdStarts = true;
        CameraMirrorService service(backend);
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        QCOMPARE(backend.heldStarts(), 1);
        service.stop(); // queued behind the start
        QVERIFY(!backend.calls.contains("stop"));
        // Does not wait for the start: it stops the backend, clears the configured device and
        // discards the queued stop, all before returning.
        service.stopBeforeQuit();
        QVERIFY(backend.calls.contains("stop"));
        QVERIFY(backend.configuredDevice().isEmpty());
        QCOMPARE(service.pendingJobs(), 1); // only the start still out, and its outcome is dropped
        // The late success must not turn the mirror on again nor cause a second stop.
        backend.release(0, true);
        QVERIFY(!service.isRunning());
        QCOMPARE(service.pendingJobs(), 0);
        QCOMPARE(backend.calls.count("stop"), 1);
    }

    void openSettingsWithoutAPanelOnlyLogs()
    {
        LogCapture log;
        FakeCameraBackend backend;
        CameraMirrorService service(backend);
        service.openCameraSettings();
        QCOMPARE(backend.settingsOpened, 1);
        QCOMPARE(log.messagesContaining("no camera privacy settings").size(), 1);
    }
};

// No widgets are used, so a QCoreApplication is enough; it still supplies the event loop the
// polling checks need.
QTEST_GUILESS_MAIN(TestCameraMirrorService)
#include "tst_cameramirrorservice.moc"
