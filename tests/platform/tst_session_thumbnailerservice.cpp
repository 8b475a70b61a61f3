// The desktop's thumbnailer service (tumbler, started by D-Bus activation) on a bus of this test's
// own, whose services write into this test's scratch cache: a request is answered as made and its
// entry lands where the cache reader looks, and every other outcome is a plain "no" well within
// the bound.
#include "platform/ThumbnailerService.h"
#include "platform/linux/DBusThumbnailerService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

using namespace std::chrono_literals;

namespace {
const QString serviceName = QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1");
const QString servicePath = QStringLiteral("/org/freedesktop/thumbnails/Thumbnailer1");

bool serviceCanStart()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && (bus->isServiceRegistered(serviceName).value() || bus->activatableServiceNames().value().contains(serviceName));
}

// On a worker thread, as the application asks; this thread keeps running its events meanwhile,
// as the application's does (the bus hands the service's answers on through it).
bool makeOnWorker(ThumbnailerService& service, const QUrl& uri, const QStringList& types, int pixels, std::chrono::milliseconds timeout)
{
    QFuture<bool> done = QtConcurrent::run([&] { return service.makeThumbnail(uri, types, pixels, timeout); });
    while (!done.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done.result();
}
} // namespace

// A thumbnailer that takes every request and never finishes one, on a connection of its own.
class SlowThumbnailer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.thumbnails.Thumbnailer1")

public:
    uint queued = 0;
    QList<uint> dequeued;

public slots:
    QStringList GetFlavors() { return {QStringLiteral("normal"), QStringLiteral("large")}; }
    void GetSupported(const QDBusMessage& message)
    {
        message.setDelayedReply(true);
        QDBusConnection(QStringLiteral("slow-thumbnailer"))
            .send(message.createReply(QVariantList{QStringList{QStringLiteral("file")}, QStringList{QStringLiteral("image/png")}}));
    }
    uint Queue(const QStringList&, const QStringList&, const QString&, const QString&, uint) { return queued = 41; }
    void Dequeue(uint handle) { dequeued.append(handle); }
};

class ThumbnailerServiceTest : public QObject {
    Q_OBJECT

private slots:
    void flavorIsTheSmallestLargeEnough_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("flavor");
        const QStringList all{"xx-large", "x-large", "large", "normal"};
        QTest::newRow("small") << all << 100 << "normal";
        QTest::newRow("exactly normal") << all << 128 << "normal";
        QTest::newRow("just over") << all << 129 << "large";
        QTest::newRow("card") << all << 380 << "x-large";
        QTest::newRow("beyond every flavour") << all << 2000 << "xx-large";
        QTest::newRow("only normal offered") << QStringList{"normal"} << 380 << "normal";
        QTest::newRow("unknown names") << QStringList{"huge", "tiny"} << 100 << "";
        QTest::newRow("nothing offered") << QStringList{} << 100 << "";
    }
    void flavorIsTheSmallestLargeEnough()
    {
        QFETCH(QStringList, offered);
        QFETCH(int, pixels);
        QFETCH(QString, flavor);
        QCOMPARE(ThumbnailerService::flavorFor(offered, pixels), flavor);
    }

    void theNameTheServiceKnowsIsSent_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("supported");
        QTest::addColumn<QString>("sent");
        const QStringList fonts{"font/ttf", "application/x-font-ttf"};
        QTest::newRow("canonical known") << fonts << QStringList{"font/ttf", "image/png"} << "font/ttf";
        QTest::newRow("only the alias known") << fonts << QStringList{"application/x-font-ttf"} << "application/x-font-ttf";
        QTest::newRow("case differs") << fonts << QStringList{"Application/X-Font-TTF"} << "application/x-font-ttf";
        QTest::newRow("none known") << fonts << QStringList{"image/png"} << "";
        QTest::newRow("no names") << QStringList{} << QStringList{"image/png"} << "";
    }
    void theNameTheServiceKnowsIsSent()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, supported);
        QFETCH(QString, sent);
        QCOMPARE(ThumbnailerService::supportedName(names, supported), sent);
    }

    // Runs before the real service is started on this bus, so the name is free.
    void aCancelledRequestIsDroppedAtOnce()
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("slow-thumbnailer"));
        SlowThumbnailer slow;
        QVERIFY(connection.registerObject(servicePath, &slow, QDBusConnection::ExportAllSlots));
        QVERIFY(connection.registerService(serviceName));

        DBusThumbnailerService service;
        std::atomic<bool> cancelled{false};
        QElapsedTimer timer;
        timer.start();
        QFuture<bool> done = QtConcurrent::run([&] {
            return service.makeThumbnail(QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png")), {QStringLiteral("image/png")}, 128,
                                         20s, [&] { return cancelled.load(); });
        });
        while (!done.isFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (slow.queued != 0 && !cancelled.load())
                cancelled.store(true);
        }
        QVERIFY(!done.result());
        QVERIFY2(timer.elapsed() < 5000, "the wait ended with the cancellation, not with the bound");
        // The service is told to drop what nobody waits for.
        QTRY_COMPARE(slow.dequeued, QList<uint>{41});

        connection.unregisterService(serviceName);
        connection.unregisterObject(servicePath);
        QDBusConnection::disconnectFromBus(QStringLiteral("slow-thumbnailer"));
    }

    void theServiceWritesTheCacheEntry()
    {
        if (!serviceCanStart())
            QSKIP("no thumbnailer service on this bus (scripts/install-deps.sh installs tumbler)");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("picture.png"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
        const QUrl uri = QUrl::fromLocalFile(path);

        DBusThumbnailerService service;
        // Bounds for the service, a peer that may be slow to start on a busy machine.
        QVERIFY(makeOnWorker(service, uri, QStringList{QStringLiteral("image/png")}, 200, 30s));
        // 200 pixels asks for the 256-pixel flavour; the entry is named after the URI's MD5.
        const QByteArray encoded = uri.toEncoded();
        const QString entry = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/thumbnails/large/")
                              + QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Md5).toHex())
                              + QStringLiteral(".png");
        const QImage written(entry);
        QVERIFY2(!written.isNull(), qPrintable(entry));
        QCOMPARE(written.text(QStringLiteral("Thumb::URI")), QString::fromLatin1(encoded));
        // A font, whose canonical type name the service may know only by its older alias.
        const QString font = folder.filePath(QStringLiteral("face.ttf"));
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), font)); // fonts-dejavu-core
        QVERIFY(makeOnWorker(service, QUrl::fromLocalFile(font), {QStringLiteral("font/ttf"), QStringLiteral("application/x-font-ttf")}, 380, 30s));
    }

    void everyOtherOutcomeIsNoWithinTheBound()
    {
        DBusThumbnailerService service;
        const QUrl uri = QUrl::fromLocalFile(QStringLiteral("/nonexistent/kalvor-missing.png"));
        // Never on the GUI thread: the wait would hold the whole application.
        QVERIFY(!service.makeThumbnail(uri, QStringList{QStringLiteral("image/png")}, 128, 1s));
        // Nonsense requests are refused before anything is sent.
        QVERIFY(!makeOnWorker(service, QUrl(), QStringList{QStringLiteral("image/png")}, 128, 1s));
        QVERIFY(!makeOnWorker(service, uri, QStringList(), 128, 1s));
        if (serviceCanStart()) {
            // A file that is not there, and a type no thumbnailer knows: the service says so.
            QElapsedTimer timer;
            timer.start();
            // Each bound is longer than a busy machine needs for an answer, so running one out
            // would show in the time taken.
            QVERIFY(!makeOnWorker(service, uri, QStringList{QStringLiteral("image/png")}, 128, 30s));
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("notes.kalvor-unknown"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("plain words");
            file.close();
            QVERIFY(!makeOnWorker(service, QUrl::fromLocalFile(path), QStringList{QStringLiteral("application/x-kalvor-unknown")}, 128, 30s));
            QVERIFY2(timer.elapsed() < 30000, "the service's refusals came as answers, not as the bound running out");
        }
        // After a shut-down nothing more is asked.
        service.shutDown();
        QVERIFY(!makeOnWorker(service, uri, QStringList{QStringLiteral("image/png")}, 128, 1s));
    }
};

// A private session bus started with a scratch cache folder, so the service it activates writes
// there; the service quits when its bus goes.
int main(int argc, char** argv)
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted(5000) || !bus.waitForReadyRead(5000)) {
        qCritical("dbus-daemon did not start");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    ThumbnailerServiceTest test;
    const int failed = QTest::qExec(&test, argc, argv);
    bus.terminate();
    bus.waitForFinished(5000);
    return failed;
}
#include "tst_session_thumbnailerservice.moc"
