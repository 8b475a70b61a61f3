#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The real application in the test session, driven with real keys: xdotool presses go through
// the X server to the quick-add grab and to the island's key chain, a helper application in front
// owns the selected text, and the regression channel's snapshot and the task file show the
// outcome.
namespace {
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}
} // namespace

class SessionPanelKeysTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_app;
    QProcess m_helper;
    QString m_helperWindow;

    QString stateFile() const { return m_home.path() + "/.local/share/Kalvor/regression-state.json"; }
    QString taskFile() const { return m_home.path() + "/.local/share/Kalvor/regression-scratch/data/Kalvor/quick-tasks.json"; }

    QJsonObject snapshot() const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QString field(const char* name) const { return snapshot().value(QLatin1String(name)).toVariant().toString(); }

    QByteArray helper(const QByteArray& command)
    {
        m_helper.write(command + '\n');
        if (!QTest::qWaitFor([&] { return m_helper.canReadLine(); }, 5000))
            return {};
        return m_helper.readLine().trimmed();
    }

    bool call(const QString& dictionary)
    {
        return QProcess::execute("gdbus", {"call", "--session", "--dest", QStringLiteral("kalvor.regression.p%1").arg(m_app.processId()),
                                           "--object-path", "/kalvor/regression", "--method", "kalvor.regression.command", dictionary})
               == 0;
    }

    // The helper's window in front, as a user's click makes it.
    bool helperInFront()
    {
        xdotool({"windowactivate", "--sync", m_helperWindow});
        return QTest::qWaitFor([&] { return xdotool({"getactivewindow"}) == m_helperWindow; }, 5000);
    }
    bool islandHasFocus() { return xdotool({"getwindowfocus", "getwindowpid"}) == QString::number(m_app.processId()); }

    // The added-task pill shows, then leaves and the island collapses again.
    bool pillShowsThenCollapses()
    {
        return QTest::qWaitFor([&] { return field("panelState") == "quickTaskSuccess"; }, 5000)
               && QTest::qWaitFor([&] { return field("panelState") == "collapsed"; }, 10000);
    }

private slots:
    void initTestCase()
    {
        xdotool({"key", "Escape"});
        xdotool({"mousemove", "200", "700"});
        m_helper.setProgram(QStringLiteral(KALVOR_CLIP_OWNER_HELPER));
        m_helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_helper.start();
        QVERIFY(QTest::qWaitFor([&] { return m_helper.canReadLine(); }, 10000));
        QVERIFY(m_helper.readLine().startsWith("ready "));
        m_helperWindow = QString::fromLatin1(helper("window"));
        QVERIFY(!m_helperWindow.isEmpty());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
        environment.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        environment.insert("XDG_CACHE_HOME", m_home.path() + "/.cache");
        environment.remove("KALVOR_TEST_HOST");
        environment.insert("KALVOR_REGRESSION_CONTROL", "1");
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        m_app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY(m_app.waitForStarted(10000));
        QVERIFY(QTest::qWaitFor([&] { return snapshot().value("updatedAt").toDouble() > 0; }, 60000));
        // xdotool maps the modifiers it needs on its first chord; a chord nobody holds.
        xdotool({"key", "ctrl+alt+shift+super+F12"});
        QTest::qWait(500);
    }

    void cleanupTestCase()
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished();
        }
        m_helper.write("quit\n");
        m_helper.waitForFinished(5000);
    }

    // The chord takes the selected text of the application in front: one task with the text's
    // normalised title, the added-task pill, and the focus never leaves that application. A burst
    // of chords is one quick add.
    void theChordAddsTheSelectedTextAsATask()
    {
        QVERIFY(helper("primary   Call the\tdentist  about Friday ").startsWith("ok"));
        QVERIFY(helperInFront());
        xdotool({"key", "alt+super+t"});
        QVERIFY(pillShowsThenCollapses());
        QCOMPARE(field("tasksCount"), QString("1"));
        QCOMPARE(xdotool({"getwindowfocus"}), m_helperWindow);

        QVERIFY(helper("primary Renew the passport").startsWith("ok"));
        QVERIFY(helperInFront());
        // Five chords within the debounce interval (0.35 s).
        xdotool({"key", "--repeat", "5", "--delay", "4", "--repeat-delay", "10", "alt+super+t"});
        QVERIFY(pillShowsThenCollapses());
        QTest::qWait(500);
        QCOMPARE(field("tasksCount"), QString("2"));
        QCOMPARE(xdotool({"getwindowfocus"}), m_helperWindow);
    }

    // Text another application selected earlier is not the front application's selection: the
    // composer opens in the Tasks tab instead, with the focus in the island, and no task is added.
    // Escape closes the composer; when the island closes the focus goes back.
    void aSelectionOfAnotherApplicationOpensTheComposer()
    {
        QProcess xclip;
        xclip.start("xclip", {"-selection", "primary", "-i"});
        QVERIFY(xclip.waitForStarted());
        xclip.write("Stale words from the background");
        xclip.closeWriteChannel();
        QVERIFY(xclip.waitForFinished(10000));
        QVERIFY(helperInFront());
        xdotool({"key", "alt+super+t"});
        QTRY_COMPARE_WITH_TIMEOUT(field("isTaskCreateOpen"), QString("true"), 5000);
        QCOMPARE(field("contentMode"), QString("tab(Kalvor.PanelTab.tasks)"));
        QCOMPARE(field("createComposerDraftTitle"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(islandHasFocus(), 5000);
        QCOMPARE(field("tasksCount"), QString("2"));

        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(field("isTaskCreateOpen"), QString("false"), 5000);
        QVERIFY(call("{'command': <'toggleExpanded'>}"));
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("collapsed"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(xdotool({"getwindowfocus"}), m_helperWindow, 5000);
        QCOMPARE(field("tasksCount"), QString("2"));
    }

    // An explicit presentation takes the focus; section keys switch the content, arrows move the
    // Tasks list's selection, and Escape closes the island with the focus handed back.
    void keysInsideTheOpenIsland()
    {
        QVERIFY(helperInFront());
        QVERIFY(call("{'command': <'toggleExpanded'>}"));
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("expanded"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(islandHasFocus(), 5000);

        xdotool({"key", "c"});
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.clipboard)"), 5000);
        xdotool({"key", "t"});
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.tasks)"), 5000);
        const QStringList titles{"Call the dentist about Friday", "Renew the passport"};
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(field("selectedTaskTitle")), 5000);
        const QString first = field("selectedTaskTitle");
        const QString other = titles.at(1 - titles.indexOf(first));
        xdotool({"key", "Down"});
        QTRY_COMPARE_WITH_TIMEOUT(field("selectedTaskTitle"), other, 5000);
        xdotool({"key", "Up"});
        QTRY_COMPARE_WITH_TIMEOUT(field("selectedTaskTitle"), first, 5000);

        // "/" and a word typed in one burst: the search field takes the focus a turn after "/",
        // and every letter still reaches it, none the list keys. (A selection step of 0
        // republishes the snapshot, which typing into a field does not.)
        xdotool({"key", "--delay", "0", "slash", "r", "e", "n"});
        const auto searchQuery = [this] {
            call("{'command': <'moveTasksSelectionRegression'>, 'delta': <0>}");
            return field("tasksSearchQuery");
        };
        QTRY_COMPARE_WITH_TIMEOUT(searchQuery(), QString("ren"), 5000);
        // Escape clears the search; the next one closes the island.
        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(searchQuery(), QString(), 5000);
        QCOMPARE(field("panelState"), QString("expanded"));

        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("collapsed"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(xdotool({"getwindowfocus"}), m_helperWindow, 5000);
    }

    // An orderly quit leaves both quick adds in the task file, each due after the default offset.
    void theTaskFileHoldsTheAddedTasksAfterQuit()
    {
        m_app.terminate();
        QVERIFY(m_app.waitForFinished(20000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QFile file(taskFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray tasks = QJsonDocument::fromJson(file.readAll()).array();
        QStringList titles;
        for (const QJsonValue& value : tasks) {
            const QJsonObject task = value.toObject();
            titles.append(task.value("title").toString());
            const QDateTime created = QDateTime::fromString(task.value("createdAt").toString(), Qt::ISODate);
            const QDateTime due = QDateTime::fromString(task.value("dueDate").toString(), Qt::ISODate);
            QVERIFY2(created.isValid() && due.isValid(), qPrintable(QJsonDocument(task).toJson()));
            QVERIFY(qAbs(created.secsTo(due) - 3600) <= 2);
        }
        titles.sort();
        QCOMPARE(titles, (QStringList{"Call the dentist about Friday", "Renew the passport"}));
    }
};

QTEST_MAIN(SessionPanelKeysTest)
#include "tst_session_panelkeys.moc"
