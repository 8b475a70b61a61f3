#include "support/KalvorTestEnvironment.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs a desktop tool of the test session and returns its standard output, trimmed.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString setupWindow()
{
    return run("xdotool", {"search", "--onlyvisible", "--name", "^Welcome to Kalvor$"}).section('\n', 0, 0);
}
} // namespace

// The real application in the test session with a throw-away profile: no setup window at launch
// (X11 grants both permissions), and the window the user asks for: titled, above, active, on the
// current desktop; closing it with the window manager's close button leaves the setup completed.
class SessionOnboardingWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_app;
    QString m_log;

    QString log()
    {
        m_log += QString::fromLocal8Bit(m_app.readAll());
        return m_log;
    }
    QString dataFolder() const { return m_home.path() + "/.local/share/Kalvor"; }

    void startApp(const QStringList& arguments)
    {
        m_log.clear();
        QProcessEnvironment environment = KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::Off);
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(QStringLiteral(KALVOR_EXECUTABLE), arguments);
        QVERIFY2(m_app.waitForStarted(10000), qPrintable(m_app.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("Kalvor launched") || m_app.state() != QProcess::Running, 60000);
        QVERIFY2(m_app.state() == QProcess::Running, qPrintable(log()));
    }
    void stopApp()
    {
        if (m_app.state() == QProcess::NotRunning)
            return;
        m_app.terminate();
        if (!m_app.waitForFinished(20000)) {
            m_app.kill();
            m_app.waitForFinished();
        }
    }

private slots:
    void cleanup() { stopApp(); }

    void freshProfileShowsNoWindow()
    {
        startApp({});
        QTest::qWait(1500);
        QVERIFY(setupWindow().isEmpty());
        QVERIFY(!QFileInfo::exists(dataFolder() + "/permissions-onboarding-pending"));
        stopApp();
    }

    void askedForItShowsAndClosesWhole()
    {
        // Another desktop first: the window comes to the one the user is on.
        const QString desktops = run("wmctrl", {"-d"});
        const bool severalDesktops = desktops.count('\n') >= 1;
        if (severalDesktops)
            run("wmctrl", {"-s", "1"});
        startApp({"--permissions-setup"});
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = setupWindow()).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(run("xprop", {"-id", window, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(run("xdotool", {"getactivewindow"}), QString::number(window.toULongLong()), 10000);
        if (severalDesktops) {
            QTRY_COMPARE_WITH_TIMEOUT(run("xprop", {"-id", window, "_NET_WM_DESKTOP"}).section('=', 1).trimmed(),
                                      QStringLiteral("1"), 10000);
        }
        // Kalvor's own icon, though the window was asked for before the launch was over.
        QTRY_VERIFY_WITH_TIMEOUT(run("xprop", {"-id", window, "_NET_WM_ICON"}).contains("Icon (16 x 16)"), 10000);
        // Not resizable: the size hints fix it at 440 × 700.
        const QString hints = run("xprop", {"-id", window, "WM_NORMAL_HINTS"});
        QVERIFY2(hints.contains("minimum size: 440 by 700") && hints.contains("maximum size: 440 by 700"), qPrintable(hints));

        // The log: 0600, the presentation's snapshot line with both granted, every line well formed.
        const QString logPath = dataFolder() + "/permissions-onboarding.log";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(logPath), 10000);
        const QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(logPath) & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        const QRegularExpression shape("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ  \\S.*$");
        for (const QString& line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        QCOMPARE(lines.filter(QRegularExpression("  snapshot IM=true AX=true cd=")).size(), 1);

        // The window manager's close: the setup stays completed and the application keeps running.
        run("wmctrl", {"-i", "-c", window});
        QTRY_VERIFY_WITH_TIMEOUT(setupWindow().isEmpty(), 10000);
        QTest::qWait(500);
        QVERIFY(m_app.state() == QProcess::Running);
        QVERIFY(!QFileInfo::exists(dataFolder() + "/permissions-onboarding-pending"));
        if (severalDesktops)
            run("wmctrl", {"-s", "0"});
    }
};

QTEST_GUILESS_MAIN(SessionOnboardingWindowTest)
#include "tst_session_onboardingwindow.moc"
