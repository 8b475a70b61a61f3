// Measures, 100 times, how long it takes from a helper application taking the clipboard with new
// text to the capture service handing the finished clip to the history, and prints the median
// and the 99th percentile beside the 0.2 s poll interval that bounds how long a change waits to
// be noticed. Run it in the X session: scripts/bench.sh capture.
#include "features/clipboard/InMemoryClipboardItemSink.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/x11/X11ApplicationTracker.h"
#include "platform/linux/x11/X11Pasteboard.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs)
{
    const qint64 end = monotonicNanoseconds() + qint64(timeoutMs) * 1000000;
    while (!condition()) {
        if (monotonicNanoseconds() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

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
    QLoggingCategory::setFilterRules(QStringLiteral("kalvor.*.debug=false"));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("needs an X display (run it through scripts/bench.sh capture)\n");
        return 1;
    }
    QProcess helper;
    helper.setProgram(QStringLiteral(KALVOR_CLIP_OWNER_HELPER));
    helper.start();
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
    qint64 capturedAt = 0;
    QObject::connect(&service, &ClipboardService::clipCaptured, [&](const ClipboardItem&) { capturedAt = monotonicNanoseconds(); });
    service.start();

    QRandomGenerator random(7);
    QList<double> latencies;
    for (int i = 0; i < 100; ++i) {
        // Spread the copies over the whole poll interval.
        pause(int(random.bounded(200)));
        capturedAt = 0;
        helper.write(QStringLiteral("text benchmark copy %1\n").arg(i).toUtf8());
        if (!waitUntil([&] { return helper.canReadLine(); }, 10000)) {
            std::printf("the helper stopped answering\n");
            return 1;
        }
        const QByteArray answer = helper.readLine().trimmed();
        const qint64 changedAt = answer.mid(3).toLongLong();
        if (!waitUntil([&] { return capturedAt != 0; }, 5000)) {
            std::printf("copy %d was not captured\n", i);
            return 1;
        }
        latencies << (capturedAt - changedAt) / 1e6;
    }
    helper.write("quit\n");
    helper.waitForFinished(5000);

    std::sort(latencies.begin(), latencies.end());
    const double poll = ClipboardService::pollIntervalSeconds * 1000;
    const double median = latencies[latencies.size() / 2];
    const double p99 = latencies[int(latencies.size() * 0.99) - 1];
    std::printf("capture latency over %lld copies: median %.1f ms, p99 %.1f ms, max %.1f ms\n", qlonglong(latencies.size()), median, p99,
                latencies.last());
    std::printf("poll interval %.0f ms: median/poll %.2f, p99/poll %.2f (a change waits up to one interval to be noticed)\n", poll,
                median / poll, p99 / poll);
    return 0;
}
