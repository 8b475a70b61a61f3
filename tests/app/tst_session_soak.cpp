#include "support/KalvorTestEnvironment.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <list>

// The real application left running: code copied to the clipboard is highlighted through it,
// it idles well past the moments its highlighting engine collects garbage on its own, and it
// is still alive and still highlighting afterwards. Any crash fails the test.
class SessionSoakTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QProcess m_app;
    QString m_log;
    std::list<QProcess> m_owners;

    // How long the application idles between the two copies.
    static constexpr int idleSeconds = 95;

    QString log()
    {
        m_log += QString::fromLocal8Bit(m_app.readAll());
        return m_log;
    }

    bool copyWithXclip(const QByteArray& text)
    {
        QProcess& owner = m_owners.emplace_back();
        owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), QStringLiteral("UTF8_STRING"), QStringLiteral("-i")});
        if (!owner.waitForStarted(5000))
            return false;
        owner.write(text);
        owner.closeWriteChannel();
        return true;
    }

    // The clips the application reports highlighted: id -> "language runs engine".
    QMap<QString, QStringList> highlightedClips()
    {
        static const QRegularExpression line(
            QStringLiteral("Highlighted clip ([0-9a-f-]+) language=(\\w+) runs=(\\d+) engine=(\\w+)"));
        QMap<QString, QStringList> clips;
        for (auto it = line.globalMatch(log()); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            clips.insert(match.captured(1), {match.captured(2), match.captured(3), match.captured(4)});
        }
        return clips;
    }

    // Copies `text` and waits until a clip not seen before is reported highlighted by the
    // engine, with more than one styled run.
    void copyAndExpectHighlighted(const QByteArray& text)
    {
        const QMap<QString, QStringList> before = highlightedClips();
        QVERIFY(copyWithXclip(text));
        QString fresh;
        const auto reported = [&] {
            const QMap<QString, QStringList> now = highlightedClips();
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                if (!before.contains(it.key()))
                    fresh = it.key();
            }
            return !fresh.isEmpty() || m_app.state() != QProcess::Running;
        };
        QTRY_VERIFY_WITH_TIMEOUT(reported(), 60000);
        QVERIFY2(m_app.state() == QProcess::Running && !fresh.isEmpty(), qPrintable(log()));
        const QStringList clip = highlightedClips().value(fresh);
        QCOMPARE(clip.value(2), QStringLiteral("ready"));
        QVERIFY2(clip.value(1).toInt() > 1, qPrintable(clip.join(' ')));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The regression channel keeps the stores in a scratch folder.
        QProcessEnvironment environment = KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::On);
        environment.insert("QT_LOGGING_RULES", "kalvor.ClipboardHighlightService.debug=true");
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY2(m_app.waitForStarted(10000), qPrintable(m_app.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("Kalvor launched") || m_app.state() != QProcess::Running, 60000);
        QVERIFY2(m_app.state() == QProcess::Running, qPrintable(log()));
    }

    void cleanupTestCase()
    {
        for (QProcess& owner : m_owners) {
            owner.kill();
            owner.waitForFinished(5000);
        }
        if (m_app.state() != QProcess::NotRunning) {
            m_app.terminate();
            if (!m_app.waitForFinished(20000)) {
                m_app.kill();
                m_app.waitForFinished();
            }
        }
    }

    void highlightsAfterIdlingPastItsCollections()
    {
        copyAndExpectHighlighted("def scale(values, factor=2):\n"
                                 "    # every value, scaled\n"
                                 "    return [v * factor for v in values if v is not None]\n");

        // Idle, checking now and then that the process is still there.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < idleSeconds * 1000) {
            QTest::qWait(1000);
            QVERIFY2(m_app.state() == QProcess::Running,
                     qPrintable(QStringLiteral("Kalvor ended after %1 s idle:\n%2").arg(idle.elapsed() / 1000).arg(log())));
        }

        copyAndExpectHighlighted("function total(items) {\n"
                                 "  const sum = items.reduce((acc, item) => acc + item.price, 0);\n"
                                 "  return `${sum.toFixed(2)} EUR`;\n"
                                 "}\n");
        QVERIFY2(!log().contains("AddressSanitizer") && !log().contains("runtime error"), qPrintable(log()));

        // An orderly quit still works.
        m_app.terminate();
        QVERIFY(m_app.waitForFinished(20000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    }
};

QTEST_GUILESS_MAIN(SessionSoakTest)
#include "tst_session_soak.moc"
