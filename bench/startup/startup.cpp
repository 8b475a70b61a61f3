// Start-up of the real kalvor executable beside an empty Qt GUI program started the same way that
// shows a tray icon with a menu, as Kalvor does (and CopyQ's server where it is installed), many
// times each, on the current display. It prints:
//  - spawn to "launched" (the program's own "launched-ms" line on stdout, timed here from spawn,
//    so loading the libraries counts), median and p90, and the ratio to the empty program;
//  - resident memory after a few seconds idle (VmRSS), and the ratio.
// Run it inside scripts/test-session.sh (or any X display) with a tray host: bench/startup/run.sh.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

namespace {
QProcessEnvironment scratchEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    environment.insert("XDG_CACHE_HOME", home.filePath(".cache"));
    environment.insert("QT_QPA_PLATFORM", environment.value("QT_QPA_PLATFORM", "xcb"));
    return environment;
}

// Spawn to the "launched-ms" line; -1 when the program failed.
double timeToLaunched(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    double launched = -1;
    QByteArray out;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        if (launched < 0 && out.contains("launched-ms"))
            launched = timer.nsecsElapsed() / 1e6;
        if (timer.elapsed() > 30000)
            break;
        if (launched >= 0)
            break;
    }
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    if (launched < 0)
        QTextStream(stderr) << program << " never reported launched: " << process.readAllStandardError().right(400) << Qt::endl;
    return launched;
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

// Starts the program, lets it settle idle, reads its resident memory and terminates it.
qint64 idleResidentKiB(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment, int settleMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return -1;
    QThread::msleep(settleMs);
    const qint64 rss = residentKiB(process.processId());
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return rss;
}

// The copyq process whose environment names this scratch home (the server may not be the process
// we spawned).
qint64 processWithHome(const QString& name, const QString& homePath)
{
    const QByteArray needle = "HOME=" + homePath.toLocal8Bit() + '\0';
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.toLocal8Bit())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(needle))
            return pid;
    }
    return -1;
}

double percentile(QList<double> values, double p)
{
    values.removeAll(-1);
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size())));
}

QString ms(double v) { return QString::number(v, 'f', 1); }
QString ratio(double a, double b) { return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("n/a"); }

// CopyQ's server from spawn until `copyq size` answers, then its resident memory.
struct CopyQFigures {
    double startMs = -1;
    qint64 rssKiB = -1;
};
CopyQFigures measureCopyQ(const QString& copyq, const QString& homePath, const QProcessEnvironment& environment, int settleMs)
{
    CopyQFigures figures;
    QProcess server;
    server.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    server.start(copyq, {QStringLiteral("--start-server")});
    if (!server.waitForStarted(10000))
        return figures;
    while (timer.elapsed() < 30000) {
        QProcess size;
        size.setProcessEnvironment(environment);
        size.start(copyq, {QStringLiteral("size")});
        if (size.waitForFinished(5000) && size.exitCode() == 0) {
            figures.startMs = timer.nsecsElapsed() / 1e6;
            break;
        }
        QThread::msleep(5);
    }
    QThread::msleep(settleMs);
    const qint64 pid = processWithHome(QStringLiteral("copyq"), homePath);
    figures.rssKiB = pid > 0 ? residentKiB(pid) : residentKiB(server.processId());
    QProcess exit;
    exit.setProcessEnvironment(environment);
    exit.start(copyq, {QStringLiteral("exit")});
    exit.waitForFinished(10000);
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished();
    }
    return figures;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    const int settleMs = 4000;
    QTextStream out(stdout);

    QTemporaryDir home;
    const QProcessEnvironment environment = scratchEnvironment(home);
    QList<double> kalvor, empty;
    timeToLaunched(KALVOR_BINARY, {"--exit-after-launch"}, environment); // warm the file cache
    timeToLaunched(EMPTY_BINARY, {"--tray"}, environment);
    for (int i = 0; i < runs; ++i) {
        kalvor.append(timeToLaunched(KALVOR_BINARY, {"--exit-after-launch"}, environment));
        empty.append(timeToLaunched(EMPTY_BINARY, {"--tray"}, environment));
    }
    const double k50 = percentile(kalvor, 0.5), e50 = percentile(empty, 0.5);
    const double k90 = percentile(kalvor, 0.9), e90 = percentile(empty, 0.9);
    out << "startup: runs=" << runs << Qt::endl;
    out << "startup: spawn to launched, kalvor          median " << ms(k50) << " ms, p90 " << ms(k90) << " ms" << Qt::endl;
    out << "startup: tray host: " << (qEnvironmentVariableIsSet("KALVOR_BENCH_TRAY_HOST") ? qgetenv("KALVOR_BENCH_TRAY_HOST") : QByteArray("none"))
        << Qt::endl;
    out << "startup: spawn to launched, empty Qt program with a tray icon and menu median " << ms(e50) << " ms, p90 " << ms(e90) << " ms" << Qt::endl;
    out << "startup: ratio kalvor / empty Qt tray program: median " << ratio(k50, e50) << ", p90 " << ratio(k90, e90) << Qt::endl;

    const qint64 kalvorRss = idleResidentKiB(KALVOR_BINARY, {}, environment, settleMs);
    const qint64 emptyRss = idleResidentKiB(EMPTY_BINARY, {"--stay", "--tray"}, environment, settleMs);
    out << "memory: resident after " << settleMs / 1000 << " s idle, empty history: kalvor " << kalvorRss / 1024 << " MiB, empty Qt program "
        << emptyRss / 1024 << " MiB (ratio " << ratio(kalvorRss, emptyRss) << ")" << Qt::endl;

    const QString copyq = QStandardPaths::findExecutable(QStringLiteral("copyq"));
    if (copyq.isEmpty()) {
        out << "copyq: not installed, its rows are left out" << Qt::endl;
        return 0;
    }
    QTemporaryDir copyqHome;
    const CopyQFigures c = measureCopyQ(copyq, copyqHome.path(), scratchEnvironment(copyqHome), settleMs);
    out << "copyq: server spawn to answering, empty history " << ms(c.startMs) << " ms (kalvor median / copyq " << ratio(k50, c.startMs) << ")" << Qt::endl;
    out << "copyq: server resident after " << settleMs / 1000 << " s idle " << c.rssKiB / 1024 << " MiB (kalvor / copyq " << ratio(kalvorRss, c.rssKiB) << ")"
        << Qt::endl;
    return 0;
}
