// Starts Kalvor (--exit-after-launch) and the empty Qt program the same way, many times each,
// on the current display, and prints the median wall time from exec to exit of each and their
// ratio. Run it inside scripts/test-session.sh (or any X display).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
double runOnce(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        QTextStream(stderr) << program << " failed: " << process.readAllStandardError() << Qt::endl;
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    environment.insert("QT_QPA_PLATFORM", environment.value("QT_QPA_PLATFORM", "xcb"));

    QList<double> kalvor, empty;
    runOnce(KALVOR_BINARY, {"--exit-after-launch"}, environment); // warm the file cache
    runOnce(EMPTY_BINARY, {}, environment);
    for (int i = 0; i < runs; ++i) {
        kalvor.append(runOnce(KALVOR_BINARY, {"--exit-after-launch"}, environment));
        empty.append(runOnce(EMPTY_BINARY, {}, environment));
    }
    const double k = median(kalvor), e = median(empty);
    QTextStream out(stdout);
    out << "startup: runs=" << runs << Qt::endl;
    out << "startup: kalvor start to launched and exit, median ms: " << QString::number(k, 'f', 1) << Qt::endl;
    out << "startup: empty Qt GUI program, median ms:           " << QString::number(e, 'f', 1) << Qt::endl;
    out << "startup: ratio kalvor / empty Qt program: " << QString::number(e > 0 ? k / e : 0, 'f', 2) << Qt::endl;
    return 0;
}
