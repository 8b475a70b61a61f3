#include "support/RegressionChannelCall.h"
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

// The real application under the test session's window manager, driven by keys and one click as
// a user would: the Tasks tab, a task written in the composer, its detail edited, a snooze, and
// an orderly quit. The result is read from the task file in the channel's scratch folder.
class SessionTaskEditorTest : public QObject {
    Q_OBJECT
private:
    // The detail's title text, measured from the island window's top left corner (x 90).
    static constexpr int titleOffsetY = 143;

    QTemporaryDir m_home;
    QProcess m_app;

    QString stateFile() const { return QDir(m_home.path()).filePath(".local/share/Kalvor/regression-state.json"); }
    QString taskFile() const { return QDir(m_home.path()).filePath(".local/share/Kalvor/regression-scratch/data/Kalvor/quick-tasks.json"); }

    static QJsonDocument readJson(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll());
    }
    QJsonObject snapshot() const { return readJson(stateFile()).object(); }
    QJsonArray tasks() const { return readJson(taskFile()).array(); }
    QString firstTitle() const { return tasks().isEmpty() ? QString() : tasks().first().toObject().value("title").toString(); }

    void command(const QString& dictionary) { regressionChannelCall(m_app.processId(), dictionary); }
    // A picture of the island (kept in the scratch home for a failing run), then the snapshot as
    // it is now: a selection step of 0 republishes it and changes nothing.
    QJsonObject refreshed(const QString& label)
    {
        command(QStringLiteral("{'command': <'captureClipboardRegression'>, 'title': <'%1'>}").arg(label));
        command(QStringLiteral("{'command': <'moveTasksSelectionRegression'>, 'delta': <0>}"));
        return snapshot();
    }

    static bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        xdotool({"key", "Escape"});
        xdotool({"mousemove", "200", "700"}); // away from the island
        // xdotool maps the modifiers it needs on its first chord; let that happen first.
        xdotool({"key", "ctrl+alt+shift+super+F12"});
    }
    void cleanupTestCase()
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished();
        }
    }

    void composeEditSnoozeAndQuit()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
        environment.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        environment.insert("XDG_CACHE_HOME", m_home.path() + "/.cache");
        environment.insert("KALVOR_REGRESSION_CONTROL", "1");
        environment.remove("KALVOR_TEST_HOST");
        environment.remove("KALVOR_REGRESSION_CAPTURE_DIR");
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY2(m_app.waitForStarted(10000), qPrintable(m_app.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.peek(1 << 20).contains("Kalvor launched") && snapshot().value("updatedAt").toDouble() > 0, 60000);

        // Hyper+T opens the Tasks tab with the keyboard.
        QVERIFY(xdotool({"key", "ctrl+alt+shift+super+t"}));
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("contentMode").toString(), QStringLiteral("tab(Kalvor.PanelTab.tasks)"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("motionPhase").toString(), QStringLiteral("expanded"), 10000);

        // Quick add from the island itself opens the composer with its title focused.
        QVERIFY(xdotool({"key", "alt+super+t"}));
        QTRY_VERIFY_WITH_TIMEOUT(refreshed("composer").value("createComposerFocus").toString() == QStringLiteral("title"), 10000);
        QVERIFY(xdotool({"type", "--delay", "40", "Water the plants"}));
        QVERIFY(xdotool({"key", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(), QStringLiteral("Water the plants"), 10000);
        QCOMPARE(tasks().size(), 1);
        const QJsonValue due = tasks().first().toObject().value("dueDate");
        QTRY_VERIFY_WITH_TIMEOUT(!refreshed("list").value("isTaskCreateOpen").toBool(true), 10000);
        // A task without a due date is listed under Upcoming, the filter to the right.
        QTest::qWait(500);
        QVERIFY(xdotool({"key", "Right"}));
        QTRY_COMPARE_WITH_TIMEOUT(refreshed("list").value("selectedTaskTitle").toString(), QStringLiteral("Water the plants"), 10000);

        // Return opens the selected task's detail; a click puts the caret in its title.
        QVERIFY(xdotool({"key", "Return"}));
        QTRY_VERIFY_WITH_TIMEOUT(refreshed("detail").value("isTaskDetailOpen").toBool(), 10000);
        QTest::qWait(600); // the detail's entrance
        const QJsonObject s = refreshed("detail");
        const int x = s.value("windowX").toInt() + 90;
        const int y = s.value("windowY").toInt() + titleOffsetY;
        QVERIFY(xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"}));
        QVERIFY(xdotool({"key", "ctrl+a"}));
        QVERIFY(xdotool({"type", "--delay", "40", "Water the ferns"}));
        // Escape closes the detail; back in the list, S snoozes the selected task.
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(!refreshed("closed").value("isTaskDetailOpen").toBool(true), 10000);
        QTest::qWait(500); // the detail's exit
        QVERIFY(xdotool({"key", "s"}));
        QTRY_VERIFY_WITH_TIMEOUT(tasks().first().toObject().contains("snoozedUntil"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(), QStringLiteral("Water the ferns"), 10000);

        // SIGTERM: an orderly quit, and the file holds the edit and the snooze.
        QTest::qWait(500);
        m_app.terminate();
        QVERIFY(m_app.waitForFinished(20000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        const QJsonArray stored = tasks();
        QCOMPARE(stored.size(), 1);
        const QJsonObject task = stored.first().toObject();
        QCOMPARE(task.value("title").toString(), QStringLiteral("Water the ferns"));
        QVERIFY2(task.contains("snoozedUntil"), QJsonDocument(task).toJson().constData());
        QCOMPARE(task.value("dueDate"), due);
        QVERIFY(!task.contains("completedAt"));
    }
};

QTEST_GUILESS_MAIN(SessionTaskEditorTest)
#include "tst_session_taskeditor.moc"
