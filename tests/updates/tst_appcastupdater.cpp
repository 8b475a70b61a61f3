/*
 * Drives AppcastUpdater from the feed check to the handover of a package, against an HTTP server
 * that runs in the same process and thread. Fixture connects the updater to that server, to
 * virtual time and to callbacks that record the states it reports and the addresses it opens. A
 * test puts answers on the server, calls a method of the updater and lets settle() run the event
 * loop until a final state is reported. Other tests call Appcast, PackageVerifier and
 * PackageSignature directly, the last of them to compare it with the release signing script.
 * Answers must be in place before the request that needs them.
 */
#include "features/updates/AppcastUpdater.h"
#include "features/updates/PackageSignature.h"
#include "features/updates/PackageVerifier.h"
#include "features/updates/QtBoundedDownload.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A small HTTP server on the loopback address: each path answers with a status, headers and a body.
class LoopbackServer : public QTcpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders;
        // Set above the body's length, it promises the client bytes that never come, as in a
        // download that is cut off.
        qint64 declaredLength = -1; // -1: the body's length
    };
    // Looked up when a request arrives, so a test can replace an answer after the Fixture has
    // started the updater. A path without an entry gets a 404.
    QHash<QString, Answer> answers;

    LoopbackServer()
    {
        // No port is given, so the system picks a free one and url() asks for it. Test programs
        // running side by side do not collide.
        QVERIFY(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    const QString path = QString::fromLatin1(request.split(' ').value(1));
                    const Answer answer = answers.value(path, Answer{404, "missing", {}, -1});
                    const qint64 length = answer.declaredLength >= 0 ? answer.declaredLength : answer.body.size();
                    socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: "
                                  + QByteArray::number(length) + "\r\nConnection: close\r\n" + answer.extraHeaders
                                  + "\r\n" + answer.body);
                    // Closes only after the queued bytes are written. With a declaredLength beyond
                    // the body, the client then sees the connection end early.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
};

// The version and the enclosure go in unescaped, so a row can place control characters or entities
// of its own. The description holds escaped markup, which an XML parser turns back into literal
// angle brackets.
QByteArray item(const QString& version, const QString& enclosure = QString())
{
    return "<item><title>Kalvor</title><kalvor:version>" + version.toUtf8() + "</kalvor:version>"
           + "<kalvor:releasePage>https://example.org/releases</kalvor:releasePage>"
           + "<description>Notes &lt;b&gt;plain&lt;/b&gt;</description>" + enclosure.toUtf8() + "</item>";
}

// Declares the kalvor prefix that item() and the enclosures use. Without it, a namespace-aware
// parser rejects the feed as malformed.
QByteArray feedOf(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:kalvor=\"https://kalvor.app/xmlns/appcast\"><channel>"
           + items + "</channel></rss>";
}

// Members are destroyed in reverse order, so the updater goes before the server, the time and the
// lists its callbacks write to. Keep it declared after them.
struct Fixture {
    QTemporaryDir folder;
    VirtualTime time;
    InMemoryKeyValueStore defaults;
    LoopbackServer server;
    QList<QUrl> opened;
    QList<UpdateWindowState> shown;
    std::pair<QByteArray, QByteArray> keys = PackageSignature::generateKeyPair();
    std::unique_ptr<AppcastUpdater> updater;
    bool downloadsAvailable = true; // false: as without the network module

    // A null publicKey selects the fixture's own key, whose secret half is keys.second. An empty
    // but non-null array is passed on as it is.
    explicit Fixture(const QByteArray& feed, QByteArray publicKey = QByteArray())
    {
        server.answers.insert("/downloads/appcast.xml", {200, feed, {}, -1});
        // The rows below depend on the 1.4 given here: a feed offering 1.4 is up to date, one
        // offering 1.5 has an update. One VirtualTime fills two of the options, so advance() moves
        // both together.
        updater = std::make_unique<AppcastUpdater>(AppcastUpdater::Options{
            QUrl(server.url("/downloads/appcast.xml")), publicKey.isNull() ? keys.first : publicKey, "1.4", defaults,
            time, time, folder.path() + "/updates",
            [this](const QUrl& url) {
                opened.append(url);
                return true;
            },
            [this](const UpdateWindowState& state) { shown.append(state); },
            [this](BoundedDownload::Request request) -> std::unique_ptr<BoundedDownload> {
                // Read each time a download is created, so a test can switch it between the check
                // and the install.
                if (!downloadsAvailable)
                    return nullptr;
                return std::make_unique<QtBoundedDownload>(std::move(request));
            }});
        QString error;
        QVERIFY(updater->start(&error));
    }
    // Puts the package on the server and returns the element that points to it. Length and
    // signature come from the caller and are not compared with the package, so they may contradict
    // the served bytes. The address contains the server's port, so the element cannot be built
    // before the Fixture exists.
    QString enclosure(const QString& path, const QByteArray& package, qint64 length, const QByteArray& signature)
    {
        server.answers.insert(path, {200, package, {}, -1});
        return QStringLiteral("<enclosure url=\"%1\" length=\"%2\" type=\"application/vnd.debian.binary-package\" "
                              "kalvor:edSignature=\"%3\"/>")
            .arg(server.url(path))
            .arg(length)
            .arg(QString::fromLatin1(signature.toBase64()));
    }
    // Judges by the last reported state and looks at it before waiting. A call such as install()
    // therefore has to report Checking, Downloading or its result before it returns, or the state
    // of the previous step would be taken for the answer. After 10 seconds the last state is
    // returned anyway, so a hang shows up as a wrong kind in the caller's comparison.
    UpdateWindowState::Kind settle()
    {
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [this] {
                return !shown.isEmpty() && shown.last().kind != UpdateWindowState::Kind::Checking
                       && shown.last().kind != UpdateWindowState::Kind::Downloading;
            },
            10000);
        return shown.isEmpty() ? UpdateWindowState::Kind::Hidden : shown.last().kind;
    }
};
} // namespace

class AppcastUpdaterTest : public QObject {
    Q_OBJECT
private slots:
    void badFeedsEndInNoUpdateOrFailure_data()
    {
        QTest::addColumn<QByteArray>("feed");
        // 0 stands for a feed that can be read but offers nothing newer, 1 for an update.
        QTest::addColumn<int>("found"); // -1: the check fails
        QTest::newRow("malformed") << QByteArray("<rss><channel><item>") << -1;
        QTest::newRow("not a feed") << QByteArray("<html/>") << -1;
        // Fully expanded, b is 8 times 10 = 80 characters, so the failure expected here does not
        // depend on the size of the expansion.
        QTest::newRow("entities") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                                                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><rss>&b;</rss>")
                                  << -1;
        // The versions run up to 1.1999 and most are newer than 1.4, so accepting this feed would
        // report an update. The whole feed has to fail instead.
        QByteArray many;
        for (int i = 0; i < 2000; ++i)
            many += item(QStringLiteral("1.%1").arg(i));
        QTest::newRow("thousands of items") << feedOf(many) << -1;
        QTest::newRow("a version of megabytes") << feedOf(item(QString(2'000'000, u'9'))) << -1; // beyond the cap
        // Read as a number this would be far above 1.4. The feed is still accepted, but the
        // version must not be offered.
        QTest::newRow("a long version") << feedOf(item(QString(100'000, u'9'))) << 0;
        // XML 1.0 does not allow these two characters, so the feed as a whole is malformed and the
        // check fails.
        QTest::newRow("control characters") << feedOf(item(QStringLiteral("2.0\x07\x1b[31m"))) << -1;
        // Unlike the row above, this is well-formed XML. The entities decode to angle brackets
        // inside the version, which costs the item its place but not the feed.
        QTest::newRow("markup in the version") << feedOf(item(QStringLiteral("2.0&lt;b&gt;"))) << 0;
        QTest::newRow("older only") << feedOf(item("1.3") + item("1.4")) << 0;
        // The parts of a version compare as numbers: 10 is above 5, so 1.10 wins, where a
        // comparison as text would pick 1.5. The winner stands in the middle, so taking the first
        // or the last item would fail too.
        QTest::newRow("newer") << feedOf(item("1.3") + item("1.10") + item("1.5")) << 1;
    }
    void badFeedsEndInNoUpdateOrFailure()
    {
        QFETCH(QByteArray, feed);
        QFETCH(int, found);
        Fixture f(feed);
        QSignalSpy valid(f.updater.get(), &Updater::validUpdateFound);
        QSignalSpy none(f.updater.get(), &Updater::noUpdateFound);
        f.updater->checkForUpdates();
        const UpdateWindowState::Kind kind = f.settle();
        QCOMPARE(kind, found < 0 ? UpdateWindowState::Kind::Failed
                                 : (found ? UpdateWindowState::Kind::Found : UpdateWindowState::Kind::UpToDate));
        // A check emits one of the two signals once, or neither when it fails.
        QCOMPARE(valid.size(), found > 0 ? 1 : 0);
        QCOMPARE(none.size(), found == 0 ? 1 : 0);
        if (found > 0) {
            QCOMPARE(valid.first().first().toString(), QStringLiteral("1.10"));
            QCOMPARE(f.shown.last().releaseNotes, QStringLiteral("Notes <b>plain</b>")); // shown as plain text
        }
    }

    void badAnswersFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<qint64>("size");
        QTest::newRow("404") << 404 << QByteArray() << 10LL;
        QTest::newRow("500") << 500 << QByteArray() << 10LL;
        QTest::newRow("beyond the cap") << 200 << QByteArray() << AppcastUpdater::maxFeedBytes + 10;
        // The address redirects to itself. The check has to give up within the 10 seconds settle()
        // allows, or the last state would still be Checking.
        QTest::newRow("redirect loop") << 302 << QByteArray("Location: /downloads/appcast.xml\r\n") << 0LL;
        // The host is this machine, so it is the scheme that rules the address out.
        QTest::newRow("redirect to another scheme") << 302 << QByteArray("Location: ftp://127.0.0.1/x\r\n") << 0LL;
        QTest::newRow("redirect to plain http elsewhere") << 302 << QByteArray("Location: http://example.org/x\r\n") << 0LL;
    }
    void badAnswersFail()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, headers);
        QFETCH(qint64, size);
        Fixture f("");
        // Replaces the Fixture's empty feed before the check asks for it.
        f.server.answers.insert("/downloads/appcast.xml", {status, QByteArray(size, 'x'), headers, -1});
        QSignalSpy valid(f.updater.get(), &Updater::validUpdateFound);
        f.updater->checkForUpdates();
        QCOMPARE(f.settle(), UpdateWindowState::Kind::Failed);
        QVERIFY(valid.isEmpty());
        QVERIFY(f.updater->canCheckForUpdates()); // ready for the next check
    }

    // Without the network module a check and an install fail with the reason, leave no file and
    // can be tried again.
    void withoutDownloadsChecksAndInstallsFail()
    {
        Fixture f("");
        const QByteArray package(1000, 'p');
        // Signed with the key that belongs to the one the updater was given, so the signature is
        // no reason for the install to fail.
        const QString enclosure = f.enclosure("/kalvor_1.5_amd64.deb", package, package.size(), PackageSignature::sign(package, f.keys.second));
        f.server.answers.insert("/downloads/appcast.xml", {200, feedOf(item("1.5", enclosure)), {}, -1});
        f.downloadsAvailable = false;
        f.updater->checkForUpdates();
        QCOMPARE(f.settle(), UpdateWindowState::Kind::Failed);
        QVERIFY(f.shown.last().message.contains("network library"));
        QVERIFY(f.updater->canCheckForUpdates());

        f.downloadsAvailable = true;
        f.updater->checkForUpdates();
        QCOMPARE(f.settle(), UpdateWindowState::Kind::Found);
        // Switched off after the feed has been read, so this failure comes from fetching the
        // package.
        f.downloadsAvailable = false;
        f.updater->install();
        QCOMPARE(f.settle(), UpdateWindowState::Kind::Failed);
        QVERIFY(f.shown.last().message.contains("network library"));
        QVERIFY(f.opened.isEmpty());
        // The list is also empty when the folder was never created.
        QVERIFY(QDir(f.folder.path() + "/updates").entryList(QDir::Files).isEmpty());
        QVERIFY(f.updater->canCheckForUpdates());
    }

    // Feeds and packages come over https, or over plain http only from this machine.
    void onlyHttpsOrLoopbackAddressesAreFetched_data()
    {
        // The rule is tested on the address alone; nothing is fetched.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://example.org/appcast.xml" << true;
        QTest::newRow("http to a name") << "http://example.org/appcast.xml" << false;
        QTest::newRow("localhost") << "http://localhost:8080/appcast.xml" << true;
        QTest::newRow("127.0.0.1") << "http://127.0.0.1:8080/appcast.xml" << true;
        QTest::newRow("127/8") << "http://127.8.9.10/appcast.xml" << true;
        QTest::newRow("next to 127/8") << "http://128.0.0.1/appcast.xml" << false;
        // Comparing only the start of the text would let this name through, though DNS could point
        // it to another machine.
        QTest::newRow("a name starting like an address") << "http://127.0.0.1.example.org/appcast.xml" << false;
        QTest::newRow("::1") << "http://[::1]:8080/appcast.xml" << true;
        QTest::newRow("::2") << "http://[::2]/appcast.xml" << false;
        QTest::newRow("127/8 mapped into IPv6") << "http://[::ffff:127.0.0.1]/appcast.xml" << true;
        QTest::newRow("another address mapped into IPv6") << "http://[::ffff:10.0.0.1]/appcast.xml" << false;
        QTest::newRow("another scheme") << "ftp://127.0.0.1/appcast.xml" << false;
        QTest::newRow("relative") << "appcast.xml" << false;
    }
    void onlyHttpsOrLoopbackAddressesAreFetched()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(Appcast::isAllowedURL(QUrl(url)), allowed);
    }

    // The first check has to end in Found so that there is a version to skip. The second pair of
    // spies is connected after that, so they count the background check alone.
    void skippedVersionIsNotReportedInTheBackground()
    {
        Fixture f(feedOf(item("1.5")));
        f.updater->checkForUpdates();
        QCOMPARE(f.settle(), UpdateWindowState::Kind::Found);
        QSignalSpy choices(f.updater.get(), &Updater::userMadeChoice);
        f.updater->skipThisVersion();
        QCOMPARE(choices.size(), 1);
        QCOMPARE(choices.first().first().value<UpdateChoice>(), UpdateChoice::Skip);
        QSignalSpy valid(f.updater.get(), &Updater::validUpdateFound);
        QSignalSpy none(f.updater.get(), &Updater::noUpdateFound);
        f.updater->checkForUpdatesInBackground();
        // The signal is awaited instead of settle(), which could return at once on a state left
        // over from the first check.
        QTRY_COMPARE_WITH_TIMEOUT(none.size(), 1, 10000);
        QVERIFY(valid.isEmpty());
    }

    // Checks fall due by virtual time, but the requests they start take real time on the socket.
    // This is why each advance() is followed by a real wait.
    void checksComeOnceADay()
    {
        Fixture f(feedOf(item("1.3")));
        QSignalSpy none(f.updater.get(), &Updater::noUpdateFound);
        f.time.advance(0); // never checked: due now
        QTRY_COMPARE_WITH_TIMEOUT(none.size(), 1, 10000);
        f.time.advance(AppcastUpdater::checkInterval - 60);
        // Gives a check that started too early the time to finish, so that the count below would
        // show it.
        QTest::qWait(200);
        QCOMPARE(none.size(), 1);
        // The interval less 60, plus 120, lands 60 past the interval, so one more check is due.
        f.time.advance(120);
        QTRY_COMPARE_WITH_TIMEOUT(none.size(), 2, 10000);
    }

    void onlyAVerifiedPackageReachesTheInstaller_data()
    {
        // Names the one thing that is wrong; the test body turns it into bytes. An empty string
        // leaves everything intact.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("opened");
        QTest::newRow("good") << "" << 300'000 << true;
        // Arriving faster than it is hashed: the download pauses and goes on.
        QTest::newRow("good, thrice what the verifier holds") << "" << int(3 * PackageVerifier::maxQueuedBytes) << true;
        QTest::newRow("bad signature") << "bad signature" << 300'000 << false;
        QTest::newRow("bad signature in a large package") << "bad signature" << int(3 * PackageVerifier::maxQueuedBytes) << false;
        QTest::newRow("wrong key") << "wrong key" << 300'000 << false;
        QTest::newRow("truncated") << "truncated" << 300'000 << false;
        QTest::newRow("longer than declared") << "longer" << 300'000 << false;
    }
    void onlyAVerifiedPackageReachesTheInstaller()
    {
        QFETCH(QString, fault);
        QFETCH(int, size);
        QFETCH(bool, opened);
        QByteArray package(size, Qt::Uninitialized);
        // The first term repeats every 256 bytes and the second shifts it by one every 4099, so
        // blocks that are lost or swapped are less likely to go unnoticed. Byte 0 and byte 256 are
        // both 0, but byte 4352 is 1.
        for (int i = 0; i < size; ++i)
            package[i] = char(i * 7 + i / 4099);
        package += "end";
        std::pair<QByteArray, QByteArray> keys = PackageSignature::generateKeyPair();
        QByteArray signature = PackageSignature::sign(package, keys.second);
        if (fault == "bad signature")
            signature[3] = char(signature[3] ^ 1);
        const QByteArray trusted = fault == "wrong key" ? PackageSignature::generateKeyPair().first : keys.first;
        Fixture f("", trusted);
        // Taken before anything is appended to the served copy. With a size of 300000 and the
        // three bytes of the end mark, 300003 are declared, while the longer case serves 300007.
        qint64 declared = package.size();
        QByteArray served = package;
        if (fault == "longer")
            served += "more";
        QString enclosure = f.enclosure("/kalvor_1.5_amd64.deb", served, declared, signature);
        // Has to follow enclosure(), which has just registered the full package under this path.
        // Here 1000 bytes are sent where 300003 are promised.
        if (fault == "truncated")
            f.server.answers["/kalvor_1.5_amd64.deb"] = {200, package.left(1000), {}, declared};
        f.server.answers.insert("/downloads/appcast.xml", {200, feedOf(item("1.5", enclosure)), {}, -1});
        f.updater->checkForUpdates();
        // None of the faults shows in the form of the feed, so the update is found in each row and
        // it is the install that has to refuse it.
        QCOMPARE(f.settle(), UpdateWindowState::Kind::Found);
        f.updater->install();
        QCOMPARE(f.settle(), opened ? UpdateWindowState::Kind::Ready : UpdateWindowState::Kind::Failed);
        QCOMPARE(f.opened.size(), opened ? 1 : 0);
        const QStringList left = QDir(f.folder.path() + "/updates").entryList(QDir::Files);
        QCOMPARE(left.size(), opened ? 1 : 0); // a rejected file is deleted
        if (opened) {
            // The stored file is named after the last part of the download path.
            QCOMPARE(f.opened.first(), QUrl::fromLocalFile(f.folder.path() + "/updates/kalvor_1.5_amd64.deb"));
            const QFile::Permissions permissions = QFileInfo(f.opened.first().toLocalFile()).permissions();
            QVERIFY(permissions.testFlag(QFile::ReadOwner) && permissions.testFlag(QFile::WriteOwner));
            // Other accounts can neither read nor write the file, and below they can neither list
            // nor enter its folder.
            QVERIFY(!(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
            QVERIFY(!(QFileInfo(f.folder.path() + "/updates").permissions() & (QFile::ReadOther | QFile::ExeOther)));
        }
    }

    // A disk that refuses the package (here /dev/full) is told, and feeding more is refused.
    void aRefusedWriteIsReported()
    {
        // Linux answers a write to this device with "no space left on device", so the error needs
        // no disk that is really full.
        QFile full(QStringLiteral("/dev/full"));
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const auto [publicKey, secretKey] = PackageSignature::generateKeyPair();
        const QByteArray package(1024 * 1024, 'p');
        // The verifier is given the bare descriptor, so the file has to stay open for as long as
        // the verifier writes.
        PackageVerifier verifier(publicKey, full.handle());
        QSignalSpy finished(&verifier, &PackageVerifier::finished);
        verifier.feed(package);
        // The failure may show up some time after feed() has returned, so it is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(verifier.hasFailed(), 5000);
        verifier.finish(PackageSignature::sign(package, secretKey));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QVERIFY(finished.first().at(0).toBool()); // the bytes were still hashed
        // A matching signature does not mean that the package is on disk. Whoever receives the
        // signal has to look at both arguments.
        QVERIFY(!finished.first().at(1).toString().isEmpty());
    }

    // The release signing script and the application agree on the signature.
    void signingToolMatchesTheVerifier()
    {
        QTemporaryDir folder;
        // The variable has to name the folder next to scripts. If it is unset, Python does not
        // find the script and the exit code check fails.
        const QString script = qEnvironmentVariable("KALVOR_TEST_SOURCE_DIR") + "/../scripts/sign-release.py";
        QProcess keygen;
        keygen.start("python3", {script, "keygen", folder.path() + "/release.key"});
        QVERIFY(keygen.waitForFinished(30000));
        QCOMPARE(keygen.exitCode(), 0);
        const QByteArray publicKey = PackageSignature::publicKeyFromBase64(keygen.readAllStandardOutput());
        QCOMPARE(publicKey.size(), 32);
        QFile package(folder.path() + "/kalvor.deb");
        QVERIFY(package.open(QIODevice::WriteOnly));
        // 3 MiB and 17 bytes make 48 full pieces of 65536 in the loop below and a last one of 17,
        // so a short final piece is covered.
        const QByteArray content = QByteArray(3 * 1024 * 1024 + 17, 'k');
        package.write(content);
        package.close();
        QProcess sign;
        sign.start("python3", {script, "sign", folder.path() + "/release.key", package.fileName()});
        QVERIFY(sign.waitForFinished(30000));
        const QString line = QString::fromLatin1(sign.readAllStandardOutput());
        // Expects the two attributes as an enclosure carries them, in this order and one space
        // apart.
        const QRegularExpressionMatch match = QRegularExpression("length=\"(\\d+)\" kalvor:edSignature=\"([^\"]+)\"").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(1).toLongLong(), content.size());
        PackageSignature verifier(publicKey);
        for (qsizetype at = 0; at < content.size(); at += 65536)
            verifier.update(content.mid(at, 65536));
        QVERIFY(verifier.verify(QByteArray::fromBase64(match.captured(2).toLatin1())));
    }

    void enclosuresThatCannotBeCheckedAreNoPackage_data()
    {
        // The test puts a signature of the right length in place of %1, so in the first three rows
        // only the address or the length is wrong.
        QTest::addColumn<QString>("enclosure");
        QTest::newRow("other scheme") << "<enclosure url=\"ftp://example.org/k.deb\" length=\"10\" kalvor:edSignature=\"%1\"/>";
        QTest::newRow("relative") << "<enclosure url=\"k.deb\" length=\"10\" kalvor:edSignature=\"%1\"/>";
        // The number fits into 64 bits, so it has to be refused for its size and not because it
        // cannot be read.
        QTest::newRow("absurd length") << "<enclosure url=\"https://example.org/k.deb\" length=\"99999999999999\" kalvor:edSignature=\"%1\"/>";
        QTest::newRow("signature not base64") << "<enclosure url=\"https://example.org/k.deb\" length=\"10\" kalvor:edSignature=\"**\"/>";
        // Valid base64, but it decodes to 3 bytes where a signature has 64.
        QTest::newRow("signature too short") << "<enclosure url=\"https://example.org/k.deb\" length=\"10\" kalvor:edSignature=\"AAAA\"/>";
    }
    void enclosuresThatCannotBeCheckedAreNoPackage()
    {
        QFETCH(QString, enclosure);
        const QString signature = QString::fromLatin1(QByteArray(64, 's').toBase64());
        QString error;
        const auto items = Appcast::parse(feedOf(item("1.5", enclosure.arg(signature))), &error);
        // Parsing succeeds and keeps the item: an unusable enclosure costs the item its package,
        // not the feed.
        QVERIFY2(items, qPrintable(error));
        QCOMPARE(items->size(), 1);
        QVERIFY(!items->first().hasEnclosure());
        // "Install" on such an item opens its release page instead.
        Fixture f(feedOf(item("1.5", enclosure.arg(signature))));
        f.updater->checkForUpdates();
        QCOMPARE(f.settle(), UpdateWindowState::Kind::Found);
        f.updater->install();
        // The whole list is compared, so the enclosure's address must not have been opened as
        // well.
        QCOMPARE(f.opened, QList<QUrl>{QUrl("https://example.org/releases")});
    }
};

// Creates a QCoreApplication, which gives the sockets an event loop without needing a display.
QTEST_GUILESS_MAIN(AppcastUpdaterTest)
#include "tst_appcastupdater.moc"
