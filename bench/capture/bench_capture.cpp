// Measures, 100 times, how long it takes from a helper application taking the clipboard with new
// text to the capture service handing the finished clip to the history, and prints the median
// and the 99th percentile beside CopyQ (another clipboard manager) watching the same copies in
// the same session: CopyQ runs its own server with a scratch configuration, and each copy is
// looked for in CopyQ's newest item with its command-line client, over and over, the moment a look
// finds it counting as the middle of that look (its resolution is printed). Run it in the X
// session: scripts/bench.sh capture.
#include "features/clipboard/InMemoryClipboardItemSink.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/x11/X11ApplicationTracker.h"
#include "platform/linux/x11/X11Pasteboard.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
// Both sides of each latency are read from this clock: the times taken here are compared with the
// one the helper writes in its answer, so that one has to count from the same origin.
qint64 monotonicNanoseconds()
{
    // The monotonic clock does not jump when the wall clock is set, and on Linux its origin is the
    // same for every process of a boot.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs the event loop in short turns until the condition holds. The condition is tested first, so
// one that already holds succeeds whatever the timeout. The loop turns without sleeping between
// tests, which keeps the wait from adding much delay of its own.
template<typename Condition>
bool waitUntil(Condition condition, int timeoutMs)
{
    const qint64 end = monotonicNanoseconds() + qint64(timeoutMs) * 1000000;
    while (!condition()) {
        // The deadline is looked at between tests, so a condition that blocks, such as one running
        // a CopyQ client, can overrun it.
        if (monotonicNanoseconds() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Waits inside an event loop instead of sleeping, because the capture service lives on this thread
// and its timers and notifications must keep running.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // With buffering off, each result shows at once even when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QLoggingCategory::setFilterRules(QStringLiteral("kalvor.*.debug=false"));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("needs an X display (run it through scripts/bench.sh capture)\n");
        return 1;
    }
    QProcess helper;
    helper.setProgram(QStringLiteral(KALVOR_CLIP_OWNER_HELPER));
    helper.start();
    // The helper's first line is its sign that it is ready. It is read off below, so that the next
    // complete line is the answer to a command.
    if (!waitUntil([&] { return helper.canReadLine(); }, 10000)) {
        std::printf("the clipboard helper did not start\n");
        return 1;
    }
    helper.readLine();

    X11Pasteboard pasteboard;
    X11ApplicationTracker applications;
    InMemoryClipboardItemSink sink;
    ClipboardSourceAppTracker tracker(applications);
    ClipboardService service(sink, pasteboard, tracker, QtScheduler::shared(), QtClock::shared());
    // Zero means that no clip has been captured since the last reset. The handler below stamps the
    // time, and the copy loop waits for it to become nonzero.
    qint64 capturedAt = 0;
    QObject::connect(&service, &ClipboardService::clipCaptured, [&](const ClipboardItem&) { capturedAt = monotonicNanoseconds(); });
    service.start();

    // CopyQ, when installed, with a configuration of its own.
    const QString copyqProgram = QStandardPaths::findExecutable(QStringLiteral("copyq"));
    // Declared before the server process, so the folder is removed after that process object is
    // gone.
    QTemporaryDir copyqHome;
    QProcess copyqServer;
    QProcessEnvironment copyqEnvironment = QProcessEnvironment::systemEnvironment();
    copyqEnvironment.insert(QStringLiteral("HOME"), copyqHome.path());
    copyqEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), copyqHome.path() + QStringLiteral("/.config"));
    copyqEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), copyqHome.path() + QStringLiteral("/.local/share"));
    // The session name keeps this server and its clients apart from a CopyQ the user already has
    // running.
    copyqEnvironment.insert(QStringLiteral("COPYQ_SESSION_NAME"), QStringLiteral("kalvorbench"));
    // Runs one client and blocks for up to ten seconds without turning this thread's event loop,
    // so it is used for starting and stopping the server and not while copies are timed.
    const auto copyqCommand = [&](const QStringList& arguments) {
        QProcess client;
        client.setProcessEnvironment(copyqEnvironment);
        client.start(copyqProgram, arguments);
        client.waitForFinished(10000);
        return client.readAllStandardOutput();
    };
    bool withCopyq = !copyqProgram.isEmpty();
    if (withCopyq) {
        copyqServer.setProcessEnvironment(copyqEnvironment);
        copyqServer.setProcessChannelMode(QProcess::MergedChannels);
        copyqServer.start(copyqProgram, {});
        // An empty answer converts to 0 and would pass the first test, so the second one asks
        // whether the server said anything at all.
        withCopyq = waitUntil([&] { return copyqCommand({QStringLiteral("count")}).trimmed().toInt() >= 0
                                           && !copyqCommand({QStringLiteral("count")}).isEmpty(); }, 20000);
        if (!withCopyq)
            std::printf("CopyQ did not start; measuring Kalvor alone\n");
    } else {
        std::printf("copyq is not installed (scripts/install-deps.sh installs it); measuring Kalvor alone\n");
    }
    // One look at CopyQ's newest item, started and answered on the event loop.
    // Declared before the probe, so they outlive it (its last signals come as it is destroyed).
    QByteArray expected;
    qint64 copyqSeenAt = 0;
    qint64 probeStartedAt = 0;
    QList<double> probeDurations;
    QProcess probe;
    probe.setProcessEnvironment(copyqEnvironment);
    // The probe must be idle when this is called, since QProcess refuses to start while it is
    // running. The start does not block, so captures are still handled during a look.
    const auto startProbe = [&] {
        probeStartedAt = monotonicNanoseconds();
        probe.start(copyqProgram, {QStringLiteral("read"), QStringLiteral("0")});
    };
    // Ends one look and, if the newest item is not yet the expected text, starts the next. The
    // chain stops on a match or once the expected text is empty.
    QObject::connect(&probe, &QProcess::finished, [&] {
        const qint64 endedAt = monotonicNanoseconds();
        probeDurations << (endedAt - probeStartedAt) / 1e6;
        // The comparison is byte for byte. A matching look that ran from 1000 ms to 1040 ms is
        // recorded as seen at 1020 ms.
        if (probe.readAllStandardOutput() == expected) {
            copyqSeenAt = probeStartedAt + (endedAt - probeStartedAt) / 2;
            return;
        }
        if (!expected.isEmpty())
            startProbe();
    });

    // A fixed seed gives the same series of pauses, from 0 to 199 ms, in each run.
    QRandomGenerator random(7);
    QList<double> latencies;
    QList<double> copyqLatencies;
    for (int i = 0; i < 100; ++i) {
        // Spread the copies over a poll interval.
        pause(int(random.bounded(200)));
        // Both stamps are cleared before the copy, so a time left from the previous one cannot
        // satisfy the waits below.
        capturedAt = 0;
        copyqSeenAt = 0;
        // The number makes each text different, so an item from an earlier copy cannot match.
        expected = QStringLiteral("benchmark copy %1").arg(i).toUtf8();
        if (withCopyq)
            startProbe();
        helper.write(QStringLiteral("text benchmark copy %1\n").arg(i).toUtf8());
        if (!waitUntil([&] { return helper.canReadLine(); }, 10000)) {
            std::printf("the helper stopped answering\n");
            return 1;
        }
        const QByteArray answer = helper.readLine().trimmed();
        // The first three characters of the answer are skipped; the rest is the time of the
        // clipboard change in nanoseconds.
        const qint64 changedAt = answer.mid(3).toLongLong();
        // The capture may already have been handled while the answer was awaited, in which case
        // this returns at once.
        if (!waitUntil([&] { return capturedAt != 0; }, 5000)) {
            std::printf("copy %d was not captured\n", i);
            return 1;
        }
        latencies << (capturedAt - changedAt) / 1e6;
        if (withCopyq) {
            if (!waitUntil([&] { return copyqSeenAt != 0; }, 10000)) {
                std::printf("CopyQ did not take copy %d\n", i);
                return 1;
            }
            // Looks begin before the copy, so the middle of a successful one can fall before the
            // change. With a look from 0 to 40 ms and a change at 25 ms, the difference is -5 ms
            // and is counted as 0.
            copyqLatencies << std::max(0.0, (copyqSeenAt - changedAt) / 1e6);
            // The empty text ends the chain of looks, and the wait leaves the probe idle for the
            // next copy.
            expected.clear();
            waitUntil([&] { return probe.state() == QProcess::NotRunning; }, 10000);
        }
    }
    // An owner that takes the clipboard anew every millisecond for 30 s: how long the GUI thread's
    // event loop is kept from its work (a 10 ms timer's worst lateness), how much the process grows,
    // and that the last copy is still captured.
    const auto residentKiB = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n')) {
            // A line such as "VmRSS:   51200 kB" loses its label and padding, and the first word
            // left gives 51200.
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        return 0LL;
    };
    // Disconnected before the kill, so that the probe's end neither adds a duration nor starts
    // another look.
    QObject::disconnect(&probe, nullptr, nullptr, nullptr);
    probe.kill();
    probe.waitForFinished(5000);
    if (withCopyq) {
        copyqCommand({QStringLiteral("exit")});
        copyqServer.waitForFinished(5000);
    }
    const qint64 countBefore = pasteboard.changeCount();
    const qint64 residentBefore = residentKiB();
    qint64 residentPeak = residentBefore;
    double worstLateness = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    qint64 lastBeat = monotonicNanoseconds();
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = monotonicNanoseconds();
        // Beats are due 10 ms apart, so a gap of 34 ms counts as 24 ms late. Memory is sampled on
        // the same beat, so the peak is the highest sample.
        worstLateness = std::max(worstLateness, (now - lastBeat) / 1e6 - 10);
        lastBeat = now;
        residentPeak = std::max(residentPeak, residentKiB());
    });
    heartbeat.start(10);
    const int floodSeconds = 30;
    helper.write("floodfor " + QByteArray::number(floodSeconds) + "\n");
    if (!waitUntil([&] { return helper.canReadLine(); }, (floodSeconds + 30) * 1000)) {
        std::printf("the helper did not finish its flood\n");
        return 1;
    }
    const qint64 floodChanges = helper.readLine().trimmed().mid(3).toLongLong();
    const qint64 floodEndedAt = monotonicNanoseconds();
    // The text awaited is the word flood and the number of changes the helper reported, so an
    // earlier flood copy does not count as the last one.
    const QByteArray last = "flood " + QByteArray::number(floodChanges);
    const bool lastCaptured =
        waitUntil([&] { return sink.count() > 0 && sink.items().first().title.toUtf8() == last; }, 20000);
    // Counted from the moment the helper's answer was read, and printed only if the last copy
    // arrived.
    const double lastLatency = (monotonicNanoseconds() - floodEndedAt) / 1e6;
    heartbeat.stop();
    std::printf("flood: %lld owner changes in %d s (%.0f/s), counted %lld; GUI event loop's worst lateness %.1f ms; "
                "resident memory %+.1f MiB at the peak; last copy %s%s\n",
                qlonglong(floodChanges), floodSeconds, floodChanges / double(floodSeconds), qlonglong(pasteboard.changeCount() - countBefore),
                worstLateness, (residentPeak - residentBefore) / 1024.0, lastCaptured ? "captured " : "NOT captured",
                lastCaptured ? qPrintable(QStringLiteral("%1 ms after the flood").arg(lastLatency, 0, 'f', 1)) : "");

    helper.write("quit\n");
    helper.waitForFinished(5000);

    std::sort(latencies.begin(), latencies.end());
    const double poll = ClipboardService::pollIntervalSeconds * 1000;
    const double median = latencies[latencies.size() / 2];
    // With 100 copies this is index 98, the second largest value; the median above is index 50.
    const double p99 = latencies[int(latencies.size() * 0.99) - 1];
    std::printf("capture latency over %lld copies: median %.1f ms, p99 %.1f ms, max %.1f ms\n", qlonglong(latencies.size()), median, p99,
                latencies.last());
    std::printf("old poll interval %.0f ms: median/poll %.2f, p99/poll %.2f\n", poll, median / poll, p99 / poll);
    if (!copyqLatencies.isEmpty()) {
        std::sort(copyqLatencies.begin(), copyqLatencies.end());
        std::sort(probeDurations.begin(), probeDurations.end());
        const double copyqMedian = copyqLatencies[copyqLatencies.size() / 2];
        const double copyqP99 = copyqLatencies[int(copyqLatencies.size() * 0.99) - 1];
        std::printf("CopyQ over the same copies: median %.1f ms, p99 %.1f ms (one look takes %.1f ms, median)\n", copyqMedian, copyqP99,
                    probeDurations[probeDurations.size() / 2]);
        // CopyQ's latencies can be clamped to 0, so the floor of 0.001 ms keeps the division
        // finite.
        std::printf("Kalvor/CopyQ: median %.2f, p99 %.2f (target: at most 1)\n", median / std::max(copyqMedian, 0.001),
                    p99 / std::max(copyqP99, 0.001));
    }
    return 0;
}
