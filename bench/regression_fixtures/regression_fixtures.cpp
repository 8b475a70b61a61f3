// The regression fixtures on the real kalvor executable, driven over the session bus the way a
// harness drives them (a method call answered when the command has finished, so the snapshot is
// rewritten by then). It prints, each as a ratio measured in this run:
//  1. command to rewritten snapshot for each fixture family, median of several rounds each sent to
//     the island at rest (as a harness that looks at one state before asking for the next),
//     beside "hideTeaser" on the collapsed island (the channel's own parse, dispatch and publish);
//  2. the 1000-clip command beside the same 1000 clips loaded into a clipboard store in this
//     process (the fixture mode's in-memory replacement) with one snapshot gathered and written,
//     the store settling between loads as kalvor's does (its event loop run, outside the window);
//     and the longest time the open island's windows went without a drawn frame while that
//     command ran (frames seen from outside as X Damage on kalvor's windows), beside one frame
//     of a 60 Hz display;
//  3. a command that only publishes with 1000 fixture clips loaded, beside the same with 5;
//  4. resident memory of kalvor after twenty 1000-clip loads, beside after one.
// Run it inside scripts/test-session.sh: scripts/bench.sh regression_fixtures.
// `--only <command> [--rounds N]` sends that one command N times and prints its median beside the
// floor, nothing else (for looking at one family under a profiler); with the 1000-clip command it
// prints row 2's first figures alone.
#include "features/clipboard/persistence/ClipboardPagedHistoryPersistence.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/regression/RegressionClipboardFixtureSets.h"
#include "features/regression/RegressionClipboardHooks.h"
#include "features/regression/RegressionClipboardSnapshotProvider.h"
#include "features/regression/RegressionSnapshotWriter.h"
#include "features/regression/RegressionTrace.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

#include "../support/DamageWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>

namespace {
QTextStream out(stdout);

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QVariantMap command(const QString& name, const QVariantMap& parameters = {})
{
    QVariantMap map = parameters;
    map.insert("command", name);
    return map;
}

// Rewrites of the snapshot file seen from outside, as a harness watching the file sees them:
// inotify on its folder (each rewrite puts a new file in under the snapshot's name, IN_MOVED_TO),
// read on a thread of its own and stamped with the monotonic clock as they arrive.
class SnapshotWatch {
public:
    SnapshotWatch(const QString& folder, const QString& name)
        : m_name(QFile::encodeName(name))
        , m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (m_fd < 0 || ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO) < 0)
            return;
        m_thread = std::thread([this] { read(); });
    }
    ~SnapshotWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isWatching() const { return m_thread.joinable(); }
    // The last rewrite stamped since `from`, or -1, once every event the kernel holds is read.
    double lastRewriteSince(double from)
    {
        for (int i = 0; i < 1000; ++i) {
            int pending = 0;
            if (::ioctl(m_fd, FIONREAD, &pending) == 0 && pending == 0 && !m_reading)
                break;
            bench::sleepMs(0.05);
        }
        std::lock_guard lock(m_mutex);
        double last = -1;
        for (double t : m_times)
            if (t >= from)
                last = t;
        if (m_times.size() > 4096)
            m_times.clear();
        return last;
    }

private:
    void read()
    {
        alignas(inotify_event) char buffer[8192];
        while (!m_stop) {
            pollfd watched{m_fd, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            m_reading = true;
            const double at = bench::nowMs();
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->len > 0 && m_name == event->name) {
                    std::lock_guard lock(m_mutex);
                    m_times.push_back(at);
                }
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
            m_reading = false;
        }
    }

    QByteArray m_name;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_reading{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<double> m_times;
};

struct Kalvor {
    QTemporaryDir home;
    QProcess process;
    QString service;
    std::unique_ptr<SnapshotWatch> snapshots;
    double answerMs = 0;
    double answerMedian = 0; // of the last settledMedianOf

    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        environment.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        environment.insert("KALVOR_REGRESSION_CONTROL", "1");
        if (qEnvironmentVariableIsSet("KALVOR_REGRESSION_TRACE"))
            environment.insert("KALVOR_REGRESSION_TRACE", "1");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(KALVOR_BINARY), {});
        if (!process.waitForStarted(10000))
            return false;
        service = QStringLiteral("kalvor.regression.p%1").arg(process.processId());
        const QString state = home.filePath(".local/share/Kalvor/regression-state.json");
        QElapsedTimer wait;
        wait.start();
        while (!QFile::exists(state) && wait.elapsed() < 60000)
            QThread::msleep(50);
        if (!QFile::exists(state))
            return false;
        snapshots = std::make_unique<SnapshotWatch>(QFileInfo(state).path(), QFileInfo(state).fileName());
        return true;
    }
    // Milliseconds from sending the command to its answer (the snapshot is written by then).
    // Milliseconds from sending the command to the last rewrite of the snapshot it made, seen as
    // a harness watching the file sees it (the answer follows the rewrite; it is taken instead
    // when the command left the snapshot as it was, or when the rewrite was seen only later).
    // `answerMs` keeps the time to the answer.
    double run(const QVariantMap& command)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, "/kalvor/regression", "kalvor.regression", "command");
        call << command;
        if (RegressionTrace::enabled())
            std::fprintf(stderr, "regression-trace %.3f bench-sent %s\n", RegressionTrace::nowMs(), qPrintable(command.value("command").toString()));
        const double sent = bench::nowMs();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
        const double answered = bench::nowMs();
        RegressionTrace::mark("bench-answered");
        if (reply.type() == QDBusMessage::ErrorMessage)
            out << "  ! " << command.value("command").toString() << ": " << reply.errorMessage() << Qt::endl;
        answerMs = answered - sent;
        const double rewritten = snapshots ? snapshots->lastRewriteSince(sent) : -1;
        return rewritten < 0 ? answerMs : std::min(rewritten, answered) - sent;
    }
    double medianOf(const QVariantMap& command, int rounds)
    {
        QList<double> times;
        for (int i = 0; i < rounds; ++i)
            times << run(command);
        return median(times);
    }
    // Waits until the island is at rest (collapsed, or open with its opening finished, as the
    // snapshot says), then a little longer for the last frames and delegates, at most 3 s.
    void settle()
    {
        const QString state = home.filePath(".local/share/Kalvor/regression-state.json");
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 3000) {
            QFile file(state);
            if (file.open(QIODevice::ReadOnly)) {
                const QJsonObject snapshot = QJsonDocument::fromJson(file.readAll()).object();
                const QString panel = snapshot.value("panelState").toString();
                if (panel == "collapsed" || (panel == "expanded" && snapshot.value("motionPhase").toString() == "expanded"))
                    break;
            }
            QThread::msleep(20);
        }
        QThread::msleep(250);
    }
    QString panelState()
    {
        QFile file(home.filePath(".local/share/Kalvor/regression-state.json"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object().value("panelState").toString() : QString();
    }
    // Closes the island (when open) and waits until it is at rest.
    void collapse()
    {
        settle();
        if (panelState() != "collapsed")
            run(command("toggleExpanded"));
        settle();
    }
    // The median of `rounds` commands, each sent to an island at rest: what a harness sees when
    // it puts the island into a state and looks at it before the next.
    double settledMedianOf(const QVariantMap& command, int rounds)
    {
        QList<double> times;
        QList<double> answers;
        for (int i = 0; i < rounds; ++i) {
            settle();
            times << run(command);
            answers << answerMs;
        }
        answerMedian = median(answers);
        return median(times);
    }
    void stop()
    {
        process.terminate();
        if (!process.waitForFinished(20000))
            process.kill();
    }
};

// The same 1000 clips loaded in this process: the store's in-memory replacement and one
// snapshot of the clipboard fields written to a file.
struct InProcessLoad {
    QTemporaryDir folder;
    Clock& clock = QtClock::shared();
    Scheduler& scheduler = QtScheduler::shared();
    FakeEnvironment environment;
    ClipboardPagedHistoryPersistence persistence{folder.filePath("history"), false};
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<RegressionClipboardSnapshotProvider> provider;
    RegressionSnapshotWriter writer;

    InProcessLoad()
    {
        environment.set(QStringLiteral("KALVOR_REGRESSION_CONTROL"), QStringLiteral("1"));
        store = std::make_unique<ClipboardStore>(
            ClipboardStore::Dependencies{persistence, clock, scheduler, environment, nullptr, nullptr, nullptr, {}, {}}, false);
        provider = std::make_unique<RegressionClipboardSnapshotProvider>(*store);
    }
    double once(int count)
    {
        QElapsedTimer timer;
        RegressionTrace::mark("floor-start");
        timer.start();
        const QList<ClipboardItem> items = RegressionClipboardFixtureSets::stress(clock.now(), count);
        RegressionTrace::mark("clips-built");
        RegressionClipboardHooks(*store).replaceItemsForRegression(items);
        RegressionTrace::mark("store-replaced");
        RegressionSnapshot snapshot;
        provider->fill(snapshot, {});
        RegressionTrace::mark("gathered");
        writer.write(snapshot, folder.filePath("state.json"));
        const double ms = timer.nsecsElapsed() / 1e6;
        RegressionTrace::mark("floor-end");
        return ms;
    }
    // What kalvor's event loop does between two commands, outside the measured window: the
    // replaced search index freed, the one built on the worker taken in. Without it this process
    // never returns to its loop while it measures, so each load's leftovers pile up beside the
    // next load's and its memory only grows, which the running kalvor never pays.
    void settle()
    {
        QElapsedTimer wait;
        wait.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while (store->isIndexing() && wait.elapsed() < 3000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
}

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString only = arguments.value(arguments.indexOf("--only") + 1);
    const int rounds = arguments.contains("--rounds") ? std::max(1, arguments.value(arguments.indexOf("--rounds") + 1).toInt()) : 7;
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);

    Kalvor kalvor;
    if (!kalvor.start()) {
        out << "kalvor did not start with the regression channel" << Qt::endl;
        return 1;
    }
    // Warm the channel and the island once.
    kalvor.run(command("prepareClipboardRegression"));
    kalvor.collapse();

    out << "1. command to rewritten snapshot (median of " << rounds << ", each sent to the island at rest, ms)" << Qt::endl;
    out << "   each family beside its own floor: hideTeaser on the collapsed island just before it" << Qt::endl;
    const QList<std::pair<QString, QVariantMap>> families{
        {"prepareCompletedHistoryRegression", {{"phase", "list"}}},
        {"prepareTasksKeyboardSearchRegression", {{"phase", "search-query"}}},
        {"prepareTaskHandoffListRegression", {}},
        {"prepareTaskCreateComposerRegression", {}},
        {"prepareClipboardRegression", {}},
        {"prepareClipboardTextGhostRegression", {}},
        {"prepareClipboardPDFFooterRegression", {}},
        {"prepareClipboardStressRegression", {}},
        {"prepareLiveLayoutRegression", {}},
        {"prepareStagedMediaRevealRegression", {{"phase", "full"}}},
    };
    for (const auto& [name, parameters] : families) {
        if (arguments.contains("--only") && name != only)
            continue;
        kalvor.collapse();
        const double floor = kalvor.settledMedianOf(command("hideTeaser"), rounds);
        const double floorAnswer = kalvor.answerMedian;
        // The first command opens the island on the family's tab; the measured ones find it open.
        kalvor.run(command(name, parameters));
        const double ms = kalvor.settledMedianOf(command(name, parameters), rounds);
        out << "  " << name.leftJustified(40) << ms << "  floor " << floor << "  ratio " << ms / floor << "  (to the answers "
            << kalvor.answerMedian / floorAnswer << ")" << Qt::endl;
    }

    const bool onlyMassive = only == QLatin1String("prepareClipboardMassiveStressRegression");
    if (arguments.contains("--only") && !onlyMassive) {
        kalvor.stop();
        return 0;
    }

    out << "2. 1000 clips (median of " << rounds << ", ms)" << Qt::endl;
    if (onlyMassive) {
        // As in the whole run, where the families before leave the island open and at rest.
        kalvor.run(command("prepareClipboardRegression"));
        kalvor.settle();
    }
    // Taken in turns, so a change in the machine's load falls on both sides alike.
    InProcessLoad local;
    // Warmed once unmeasured, as kalvor's side is by the commands before it.
    local.once(1000);
    QList<double> massiveTimes, massiveAnswers, inProcessTimes;
    for (int i = 0; i < rounds; ++i) {
        kalvor.settle();
        massiveTimes << kalvor.run(command("prepareClipboardMassiveStressRegression"));
        massiveAnswers << kalvor.answerMs;
        local.settle();
        inProcessTimes << local.once(1000);
    }
    const double massive = median(massiveTimes);
    const double inProcess = median(inProcessTimes);
    out << "  prepareClipboardMassiveStressRegression " << massive << "  (to its answer " << median(massiveAnswers) << ")" << Qt::endl;
    out << "  in-process load + one snapshot           " << inProcess << "  ratio " << massive / inProcess << " (target <= 1.3)"
        << "  (to the answer " << median(massiveAnswers) / inProcess << ")" << Qt::endl;
    if (onlyMassive) {
        kalvor.stop();
        return 0;
    }

    {
        // The island open on the Clipboard tab; the longest stretch without a drawn frame from the
        // command's sending to its answer (the first frame after the command counts from the
        // sending, so a stalled GUI thread shows however little else is animating).
        kalvor.run(command("prepareClipboardRegression"));
        QThread::msleep(500);
        bench::DamageWatch frames(pid_t(kalvor.process.processId()));
        QList<double> gaps;
        int drawn = 0;
        for (int i = 0; i < rounds; ++i) {
            kalvor.run(command("prepareClipboardRegression"));
            QThread::msleep(300);
            const double sent = bench::nowMs();
            kalvor.run(command("prepareClipboardMassiveStressRegression"));
            const double answered = bench::nowMs();
            QThread::msleep(100);
            double previous = sent;
            double longest = 0;
            for (double frame : frames.framesSince(sent)) {
                if (frame > answered)
                    break;
                longest = std::max(longest, frame - previous);
                previous = frame;
                ++drawn;
            }
            longest = std::max(longest, answered - previous);
            gaps << longest;
        }
        const double frame = 1000.0 / 60.0;
        const double gap = median(gaps);
        out << "  longest gap between drawn frames during it (" << frames.windowCount() << " windows watched, " << drawn
            << " frames in " << rounds << " commands): " << gap << " ms  ratio " << gap / frame << " frames (target <= 3)" << Qt::endl;
    }

    out << "3. a publishing command with 1000 clips loaded beside 5 (median of " << rounds * 4 << ", ms)" << Qt::endl;
    {
        // Blocks of each in turn, each after its load has settled, so a drift of the machine's
        // load falls on both sides.
        QList<double> withThousand;
        QList<double> withFive;
        for (int block = 0; block < 4; ++block) {
            for (auto [loader, times] : {std::pair{"prepareClipboardMassiveStressRegression", &withThousand},
                                         std::pair{"prepareClipboardRegression", &withFive}}) {
                kalvor.run(command(loader));
                kalvor.settle();
                for (int i = 0; i < rounds; ++i)
                    *times << kalvor.run(command("clearClipboardPointerHoverRegression"));
            }
        }
        const double thousand = median(withThousand);
        const double five = median(withFive);
        out << "  1000: " << thousand << "  5: " << five << "  ratio " << thousand / five << " (target <= 1.5)" << Qt::endl;
    }

    out << "4. resident memory (KiB)" << Qt::endl;
    kalvor.run(command("prepareClipboardMassiveStressRegression"));
    QThread::msleep(500);
    const qint64 afterOne = residentKiB(kalvor.process.processId());
    for (int i = 0; i < 20; ++i)
        kalvor.run(command("prepareClipboardMassiveStressRegression"));
    QThread::msleep(500);
    const qint64 afterTwenty = residentKiB(kalvor.process.processId());
    out << "  after 1 load: " << afterOne << "  after 20: " << afterTwenty << "  ratio " << double(afterTwenty) / double(afterOne)
        << " (target <= 1.1)" << Qt::endl;
    kalvor.stop();
    return 0;
}
