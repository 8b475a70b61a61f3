/*
 * Checks the Linux camera backend in two ways: CameraSysfs lookups run against a small sysfs tree
 * built in a temporary directory, whose root is passed in, while QtCameraBackend itself runs on a
 * machine without a camera. The helpers write attribute files and links as the lookups expect to
 * find them. The lazy-loading test depends on order, since a media plugin once mapped stays
 * visible to the process. Other tests watch what the backend passes to its callbacks, to
 * CameraMirrorService or to a stub program on PATH.
 */
#include "features/mirror/CameraMirrorService.h"
#include "platform/linux/CameraSysfs.h"
#include "platform/linux/QtCameraBackend.h"
#include "support/MediaTestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the missing parent directories first, so callers can name a deep sysfs path directly.
// The QFile closes on return, which writes the content out before the lookup reads it.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// sys/devices/<bus device>/<interface> with a video4linux link to it.
void makeCamera(const QString& root, const QString& node, const QString& bus, const QByteArray& removable)
{
    const QString usbDevice = root + "/devices/pci0000:00/" + node + "-dev";
    const QString iface = usbDevice + "/" + node + "-if";
    QDir().mkpath(iface);
    QDir().mkpath(root + "/bus/" + bus);
    QFile::link(root + "/bus/" + bus, iface + "/subsystem");
    // A null array means no attribute file at all, which differs from an empty file; the PCI and
    // "without attribute" rows use it.
    if (!removable.isNull())
        write(usbDevice + "/removable", removable);
    QDir().mkpath(root + "/class/video4linux/" + node);
    QFile::link(iface, root + "/class/video4linux/" + node + "/device");
}

} // namespace

class TestQtCameraBackend : public QObject {
    Q_OBJECT

private slots:
    // Qt reads the variable when it loads its media backend, so it has to be set before the first
    // test.
    void initTestCase() { qputenv("QT_MEDIA_BACKEND", "gstreamer"); }

    // Runs first: no earlier test may have loaded the media backend.
    void theMediaBackendLoadsWhenTheCameraIsFirstUsed()
    {
        // The kernel lists the libraries mapped into the process here, so finding the plugin's
        // file name shows that it was loaded, without asking Qt and thereby loading it.
        const auto mediaBackendLoaded = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("gstreamermediaplugin");
        };
        QVERIFY(!mediaBackendLoaded());
        QtCameraBackend backend;
        CameraMirrorService service(backend);
        QCOMPARE(service.permissionStatusName(), QString("authorized"));
        QVERIFY2(!mediaBackendLoaded(), "made at launch, the mirror must not load the media backend");
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        QVERIFY(mediaBackendLoaded());
        QVERIFY(backend.session());
        QCOMPARE(backend.session(), backend.session());
    }

    void builtInCamerasAreToldFromSysfs_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<QByteArray>("removable");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("builtIn");
        QTest::newRow("USB fixed") << "usb" << QByteArray("fixed\n") << "/dev/video0" << true;
        QTest::newRow("USB removable") << "usb" << QByteArray("removable") << "/dev/video0" << false;
        QTest::newRow("USB unknown") << "usb" << QByteArray("unknown") << "/dev/video0" << false;
        QTest::newRow("USB without attribute") << "usb" << QByteArray() << "/dev/video0" << false;
        // 1 << 20 is 1,048,576 bytes of x, so a huge attribute must end as external, as the other
        // unknown values do.
        QTest::newRow("USB garbage megabyte") << "usb" << QByteArray(1 << 20, 'x') << "/dev/video0" << false;
        QTest::newRow("PCI") << "pci" << QByteArray() << "/dev/video0" << true;
        // The attribute says fixed in these last three rows, so the false result comes from the id
        // alone.
        QTest::newRow("not a video node") << "usb" << QByteArray("fixed") << "/dev/../etc/video0" << false;
        QTest::newRow("another node") << "usb" << QByteArray("fixed") << "/dev/video7" << false;
        QTest::newRow("no id form") << "usb" << QByteArray("fixed") << "video0" << false;
    }
    void builtInCamerasAreToldFromSysfs()
    {
        QFETCH(QString, bus);
        QFETCH(QByteArray, removable);
        QFETCH(QString, id);
        QFETCH(bool, builtIn);
        QTemporaryDir root;
        makeCamera(root.path(), "video0", bus, removable);
        QCOMPARE(CameraSysfs::isBuiltIn(id, root.path()), builtIn);
    }

    // Qt lists cameras by name; the node behind each is found by its sysfs name, skipping the
    // metadata nodes that repeat it, the k-th camera of a name taking the k-th node.
    void camerasAreMatchedToTheirNodesByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("node");
        QTest::newRow("first of two alike") << "USB Camera" << 0 << "/dev/video2";
        QTest::newRow("second of two alike") << "USB Camera" << 1 << "/dev/video10";
        QTest::newRow("a third one is not there") << "USB Camera" << 2 << "";
        QTest::newRow("the built-in one") << "Integrated Camera" << 0 << "/dev/video0";
        QTest::newRow("surrounding blanks") << " Integrated Camera " << 0 << "/dev/video0";
        QTest::newRow("unknown name") << "Other" << 0 << "";
        QTest::newRow("empty name") << "" << 0 << "";
        QTest::newRow("negative occurrence") << "USB Camera" << -1 << "";
    }
    void camerasAreMatchedToTheirNodesByName()
    {
        QFETCH(QString, name);
        QFETCH(int, occurrence);
        QFETCH(QString, node);
        QTemporaryDir root;
        const auto describe = [&root](const QString& video, const QByteArray& cameraName, const QByteArray& index) {
            write(root.path() + "/class/video4linux/" + video + "/name", cameraName + "\n");
            write(root.path() + "/class/video4linux/" + video + "/index", index + "\n");
        };
        describe("video0", "Integrated Camera", "0");
        describe("video1", "Integrated Camera", "1");
        // As text, video10 would sort before video2; by number video2 is occurrence 0 and video10
        // is 1. video3 carries the same name but index 1, so it is skipped and occurrence 2 finds
        // nothing.
        describe("video10", "USB Camera", "0"); // node order is numeric, not by text
        describe("video2", "USB Camera", "0");
        describe("video3", "USB Camera", "1");
        QCOMPARE(CameraSysfs::nodeForName(name, occurrence, root.path()), node);
    }

    void aSymlinkLoopCountsAsExternal()
    {
        QTemporaryDir root;
        QDir().mkpath(root.path() + "/class/video4linux/video0");
        // The link points at itself, so it cannot be resolved to a device; the lookup must return
        // and answer false.
        QFile::link(root.path() + "/class/video4linux/video0/device", root.path() + "/class/video4linux/video0/device");
        QVERIFY(!CameraSysfs::isBuiltIn("/dev/video0", root.path()));
    }

    void withoutACameraMirrorShowsTheNoCameraCard()
    {
        QtCameraBackend backend;
        QVERIFY(backend.devices().isEmpty()); // this machine has no camera
        CameraMirrorService service(backend);
        QCOMPARE(service.permissionStatusName(), QString("authorized"));
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        QCOMPARE(service.permissionStatusName(), QString("unavailable"));
        QCOMPARE(service.errorMessage(), QString("No camera was found on this computer"));
        QVERIFY(!backend.isRunning());
    }

    void configuringAMissingDeviceFailsWithTheKnownText()
    {
        QtCameraBackend backend;
        std::optional<QString> error;
        // The result is compared right after the call, so configure has to report a missing device
        // before it returns.
        backend.configure("/dev/video99", [&](std::optional<QString> e) { error = e; });
        QCOMPARE(error, std::optional<QString>("This camera is no longer available"));
        // Starts as true so that only a callback reporting false can make the check pass.
        bool running = true;
        backend.start([&](bool r) { running = r; });
        QVERIFY(!running);
    }

    void openSettingsFindsTheDesktopPanelOnPath()
    {
        QTemporaryDir bin;
        const QByteArray path = qgetenv("PATH");
        // PATH holds just the empty directory, so an installed panel cannot be found and the first
        // call must fail.
        qputenv("PATH", bin.path().toLocal8Bit());
        QtCameraBackend backend;
        QVERIFY(!backend.openCameraSettings());
        const QString stub = bin.path() + "/gnome-control-center";
        const QString record = bin.path() + "/called";
        write(stub, "#!/bin/sh\necho \"$@\" > '" + record.toLocal8Bit() + "'\n");
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(backend.openCameraSettings());
        QTRY_VERIFY(QFile::exists(record));
        auto arguments = [&record] {
            QFile called(record);
            return called.open(QIODevice::ReadOnly) ? called.readAll().trimmed() : QByteArray();
        };
        // The shell creates the record before echo fills it, so existence alone is not enough and
        // the content is polled too.
        QTRY_COMPARE(arguments(), QByteArray("camera"));
        // The environment belongs to the whole process, so the old PATH is put back.
        qputenv("PATH", path);
    }
};

KALVOR_MEDIA_TEST_MAIN(TestQtCameraBackend)
#include "tst_qtcamerabackend.moc"
