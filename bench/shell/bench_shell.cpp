// The shell of the real application beside the toolkit's and the desktop's own tools, every figure
// beside its peer measured in the same run, on the test session's X server:
//  1. a click outside the open island to the start of its dismissal (kalvor's delegate line),
//     median and p99, beside a Qt popup menu (QMenu) closing on the same kind of click;
//  2. "Install" of a 100 MB package from a loopback HTTP server: the update driver downloading it
//     into its private folder and verifying its Ed25519 signature, beside curl fetching the same
//     file followed by sha512sum.
// Latencies run from the XTest request to the moment this program reads the peer's line, so
// each one pays the same pipe hop. The start-up with the tray is bench/startup (run.sh).
//   bench_shell [clicks per row, default 200] [package MiB, default 100]
// Run it inside scripts/test-session.sh (bench/shell/run.sh does).
#include "../support/BenchProcess.h"

#include "features/updates/AppcastUpdater.h"
#include "features/updates/PackageSignature.h"
#include "features/updates/QtBoundedDownload.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>
#include <memory>

#include <xcb/res.h>
#include <xcb/xcb.h>

using namespace bench;

namespace {
// The X connections a process holds, as the X server counts its clients (X-Resource).
int xConnectionsOf(pid_t pid)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    int count = -1;
    if (!xcb_connection_has_error(c)) {
        const xcb_res_client_id_spec_t every{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        if (xcb_res_query_client_ids_reply_t* reply = xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &every), nullptr)) {
            count = 0;
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem > 0; xcb_res_client_id_value_next(&it)) {
                if (xcb_res_client_id_value_value_length(it.data) == 1 && pid_t(*xcb_res_client_id_value_value(it.data)) == pid)
                    ++count;
            }
            free(reply);
        }
    }
    xcb_disconnect(c);
    return count;
}

std::map<std::string, std::string> scratchHome(const QString& base, const std::string& name)
{
    const std::string home = base.toStdString() + "/" + name;
    QDir().mkpath(QString::fromStdString(home));
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_DATA_HOME", home + "/.local/share"},
            {"XDG_CACHE_HOME", home + "/.cache"},
            {"QT_QPA_PLATFORM", "xcb"}};
}

// 1. Outside clicks: kalvor's island and a QMenu in turns, the same click well away from both.
void outsideClicks(const QString& scratch, int clicks)
{
    XTestInput input;
    const std::vector<uint32_t> hyper{keysym::controlL, keysym::altL, keysym::shiftL, keysym::superL};
    std::vector<uint8_t> chord;
    for (uint32_t m : hyper)
        chord.push_back(input.keycode(m));
    chord.push_back(input.keycode('l'));
    auto pressChord = [&] {
        for (uint8_t code : chord)
            input.key(code, true);
        for (auto code = chord.rbegin(); code != chord.rend(); ++code)
            input.key(*code, false);
        input.sync();
    };
    auto click = [&](int x, int y) {
        input.moveTo(x, y);
        input.sync();
        sleepMs(30);
        input.button(1, true);
        const double sentAt = nowMs();
        input.flush();
        return sentAt;
    };
    auto release = [&] {
        input.button(1, false);
        input.sync();
    };

    auto environment = scratchHome(scratch, "kalvor");
    environment["QT_LOGGING_RULES"] = "kalvor.AppDelegate.debug=true;kalvor.NotchPanelController.debug=true";
    environment["QT_FORCE_STDERR_LOGGING"] = "1";
    Child kalvor({KALVOR_BINARY}, environment);
    Child menu({MENU_PEER_BINARY}, scratchHome(scratch, "menu"), true);
    if (menu.output.waitForLine("ready", 10000) < 0) {
        std::cout << "shell: the QMenu peer did not start: " << menu.output.tail() << std::endl;
        return;
    }
    bool listening = false;
    for (double deadline = nowMs() + 30000; !listening && nowMs() < deadline;) {
        kalvor.output.drain();
        pressChord();
        listening = kalvor.output.waitForLine("Shortcut action", 500) > 0;
    }
    if (!listening) {
        std::cout << "shell: kalvor never took its chords: " << kalvor.output.tail() << std::endl;
        return;
    }
    std::cout << "0. X connections held, started and listening (the server's count of each process's clients): kalvor "
              << xConnectionsOf(kalvor.pid()) << ", the QMenu peer " << xConnectionsOf(menu.pid()) << std::endl;
    // The probe opened the island; a first outside click closes it (and warms the path).
    sleepMs(1500);
    click(1500, 900);
    release();
    sleepMs(1500);

    Latencies island, popup;
    for (int i = 0; i < clicks; ++i) {
        kalvor.output.drain();
        pressChord();
        kalvor.output.waitForLine("Shortcut action", 2000);
        sleepMs(900); // the island is open and settled
        kalvor.output.drain();
        double t0 = click(1500, 900);
        island.add(t0, kalvor.output.waitForLine("dismisses the island", 2000));
        release();
        sleepMs(700); // the island has closed

        menu.output.drain();
        menu.writeLine("popup 600 400");
        menu.output.waitForLine("shown", 2000);
        sleepMs(250);
        menu.output.drain();
        t0 = click(1500, 900);
        popup.add(t0, menu.output.waitForLine("hidden", 2000));
        release();
        sleepMs(300);
    }
    std::cout << "1. a click outside to the start of the dismissal (from the XTest press to the line read here)" << std::endl;
    std::cout << latencyRow("Qt popup menu (QMenu) closing", popup, "runs") << std::endl;
    std::cout << latencyRow("kalvor: the island starting its dismissal", island, "runs") << std::endl;
    std::cout << "   ratio kalvor / QMenu: median " << ratio(island.median(), popup.median()) << ", p99 " << ratio(island.p99(), popup.p99())
              << " (target <= 1.0)" << std::endl;
}

// 2. The update driver's download and verification beside curl + sha512sum, from one loopback
// server (python3's http.server in its own process, so neither side serves itself).
void downloads(const QString& scratch, int megabytes, int runs)
{
    const QString served = scratch + "/served";
    QDir().mkpath(served + "/downloads");
    QByteArray package(qsizetype(megabytes) * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(package.data()), package.size() / 4);
    const auto [publicKey, secretKey] = PackageSignature::generateKeyPair();
    const QByteArray signature = PackageSignature::sign(package, secretKey);
    {
        QFile file(served + "/downloads/kalvor_9.0_amd64.deb");
        if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size()) {
            std::cout << "shell: cannot write the package" << std::endl;
            return;
        }
    }
    const qint64 length = package.size();
    package.clear();
    package.squeeze();

    // A free loopback port for the server.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/downloads/").arg(port);
    QFile feed(served + "/downloads/appcast.xml");
    if (!feed.open(QIODevice::WriteOnly))
        return;
    feed.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<rss version=\"2.0\" xmlns:kalvor=\"https://kalvor.app/xmlns/appcast\"><channel><title>Kalvor</title>\n"
                              "<item><title>Kalvor 9.0</title><kalvor:version>9.0</kalvor:version>\n"
                              "<enclosure url=\"%1kalvor_9.0_amd64.deb\" length=\"%2\" type=\"application/vnd.debian.binary-package\"\n"
                              " kalvor:edSignature=\"%3\"/></item></channel></rss>\n")
                   .arg(base)
                   .arg(length)
                   .arg(QString::fromLatin1(signature.toBase64()))
                   .toUtf8());
    feed.close();
    Child server({"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1", "--directory", served.toStdString(),
                  std::to_string(port)});
    const std::string curlCommand = "curl -sf -o '" + scratch.toStdString() + "/curl.deb' '" + base.toStdString()
                                    + "kalvor_9.0_amd64.deb' && sha512sum '" + scratch.toStdString() + "/curl.deb' > /dev/null";
    for (int i = 0; i < 100; ++i) {
        if (std::system(("curl -sf -o /dev/null " + base.toStdString() + "appcast.xml").c_str()) == 0)
            break;
        sleepMs(100);
    }

    Latencies driver, curl;
    int verified = 0;
    auto runDriver = [&]() -> double {
        InMemoryKeyValueStore defaults;
        QTemporaryDir downloadFolder(scratch + "/updates-XXXXXX");
        bool opened = false, failed = false;
        std::unique_ptr<AppcastUpdater> updater;
        updater = std::make_unique<AppcastUpdater>(AppcastUpdater::Options{
            QUrl(base + "appcast.xml"), publicKey, QStringLiteral("1.0"), defaults, QtClock::shared(), QtScheduler::shared(),
            downloadFolder.path() + "/packages",
            [&](const QUrl& url) {
                opened = url.isLocalFile() && QFileInfo(url.toLocalFile()).size() == length;
                return true;
            },
            [&](const UpdateWindowState& state) {
                if (state.kind == UpdateWindowState::Kind::Failed)
                    failed = true;
            },
            [](BoundedDownload::Request request) { return std::make_unique<QtBoundedDownload>(std::move(request)); }});
        QString error;
        updater->start(&error);
        updater->checkForUpdates();
        QElapsedTimer wait;
        wait.start();
        while (updater->windowState().kind != UpdateWindowState::Kind::Found && !failed && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (updater->windowState().kind != UpdateWindowState::Kind::Found)
            return -1;
        const double t0 = nowMs();
        updater->install();
        while (!opened && !failed && wait.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double t1 = nowMs();
        return opened ? t1 - t0 : -1;
    };
    runDriver(); // warm the page cache and the server
    for (int i = 0; i < runs; ++i) {
        const double d = runDriver();
        driver.add(0, d);
        if (d >= 0)
            ++verified;
        const double t0 = nowMs();
        const int status = std::system(curlCommand.c_str());
        curl.add(t0, status == 0 ? nowMs() : -1);
        std::remove((scratch.toStdString() + "/curl.deb").c_str());
    }
    std::cout << "2. a " << megabytes << " MiB package from a loopback HTTP server, downloaded and checked" << std::endl;
    std::cout << latencyRow("curl -o file && sha512sum file", curl, "runs", "ms", 1) << std::endl;
    std::cout << latencyRow("kalvor: download + Ed25519 verification", driver, "runs", "ms", 1) << "  verified " << verified << "/" << runs
              << std::endl;
    std::cout << "   ratio kalvor / curl+sha512sum: median " << ratio(driver.median(), curl.median()) << " (target <= 1.0)" << std::endl;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int clicks = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    const int megabytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    std::cout << "shell: load average " << loadAverage() << ", " << clicks << " clicks per row" << std::endl;
    QTemporaryDir scratch(QDir::tempPath() + "/kalvor-bench-shell-XXXXXX");
    outsideClicks(scratch.path(), clicks);
    downloads(scratch.path(), megabytes, 7);
    return 0;
}
