#include "support/KalvorTestEnvironment.h"
#include "support/RegressionChannelCall.h"
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include <QtTest>

// The real application under the test session's window manager, driven by keys and clicks as a
// user would: the Tasks tab, tasks written in the composer (notes and a due preset by keys), a
// detail edited, a snooze, the delete question by keys and by the mouse, a hand-off from Live,
// and an orderly quit. Each result is read from the task file in the channel's scratch folder.
class SessionTaskEditorTest : public QObject {
    Q_OBJECT
private:
    // The detail's title text, measured from the island window's top left corner (x 90).
    static constexpr int titleOffsetY = 143;
    // The delete question's "Delete" button: from the island window's horizontal centre, and
    // from its top.
    static constexpr int deleteButtonOffsetX = 52;
    static constexpr int deleteButtonOffsetY = 252;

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

    QByteArray taskBytes() const
    {
        QFile file(taskFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QJsonObject taskTitled(const QString& title) const
    {
        for (const QJsonValue& value : tasks())
            if (value.toObject().value("title").toString() == title)
                return value.toObject();
        return {};
    }
    // Quick add from the open island, a title typed, Return.
    bool composeTask(const QString& title)
    {
        if (!xdotool({"key", "alt+super+t"}))
            return false;
        if (!QTest::qWaitFor(
                [&] {
                    const QJsonObject s = refreshed("composer");
                    return s.value("isTaskCreateOpen").toBool() && s.value("createComposerFocus").toString() == QStringLiteral("title");
                },
                10000))
            return false;
        // The store's focus is the composer's wish; the field takes the keyboard a moment later.
        QTest::qWait(400);
        return xdotool({"type", "--delay", "40", title}) && xdotool({"key", "Return"});
    }
    // Moves the list's selection with Down, then Up, until it names `title`.
    bool selectTask(const QString& title)
    {
        for (const char* key : {"Down", "Up"}) {
            for (int step = 0; step < 4; ++step) {
                if (QTest::qWaitFor([&] { return refreshed("select").value("selectedTaskTitle").toString() == title; }, 600))
                    return true;
                xdotool({"key", key});
            }
        }
        return false;
    }
    // Pictures for a person to look at, when KALVOR_SESSION_SHOTS names a folder.
    static void shot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("KALVOR_SESSION_SHOTS");
        if (!folder.isEmpty())
            QProcess::execute("import", {"-window", "root", QDir(folder).filePath(name + ".png")});
    }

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
        QProcessEnvironment environment = KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::On);
        // Midday where kalvor runs: the task due in two hours below belongs to Today at any hour.
        environment.insert("TZ", KalvorTestEnvironment::middayZone());
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY2(m_app.waitForStarted(10000), qPrintable(m_app.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.peek(1 << 20).contains("Kalvor launched") && snapshot().value("updatedAt").toDouble() > 0, 60000);

        // Hyper+T opens the Tasks tab with the keyboard.
        QVERIFY(xdotool({"key", "ctrl+alt+shift+super+t"}));
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("contentMode").toString(), QStringLiteral("tab(Kalvor.PanelTab.tasks)"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(snapshot().value("motionPhase").toString(), QStringLiteral("expanded"), 10000);

        // Quick add from the island itself opens the composer with its title focused: a task
        // without a due date first (listed under Upcoming).
        QVERIFY(composeTask("Sweep the porch"));
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(), QStringLiteral("Sweep the porch"), 10000);

        // The second one with notes (Tab), a due preset chosen with the arrows (Tab again; from
        // "No due date", Left twice is "In 2 hours"), created with Return.
        QTRY_VERIFY_WITH_TIMEOUT(!refreshed("list").value("isTaskCreateOpen").toBool(true), 10000);
        QTest::qWait(500);
        QVERIFY(xdotool({"key", "alt+super+t"}));
        QTRY_VERIFY_WITH_TIMEOUT(refreshed("composer").value("isTaskCreateOpen").toBool(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(refreshed("composer").value("createComposerFocus").toString() == QStringLiteral("title"), 10000);
        QTest::qWait(400);
        QVERIFY(xdotool({"type", "--delay", "40", "Water the plants"}));
        QVERIFY(xdotool({"key", "Tab"}));
        QTRY_COMPARE_WITH_TIMEOUT(refreshed("notes").value("createComposerFocus").toString(), QStringLiteral("notes"), 10000);
        QVERIFY(xdotool({"type", "--delay", "40", "Use the blue can"}));
        QVERIFY(xdotool({"key", "Tab"}));
        QTRY_COMPARE_WITH_TIMEOUT(refreshed("due").value("createComposerFocus").toString(), QStringLiteral("due"), 10000);
        QVERIFY(xdotool({"key", "--delay", "120", "Left", "Left"}));
        QTest::qWait(300);
        shot("composer-filled");
        QVERIFY(xdotool({"key", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(tasks().size(), 2, 10000);
        const QJsonObject watered = taskTitled("Water the plants");
        QCOMPARE(watered.value("notes").toString(), QStringLiteral("Use the blue can"));
        const QDateTime created = QDateTime::fromString(watered.value("createdAt").toString(), Qt::ISODate);
        const QDateTime dueAt = QDateTime::fromString(watered.value("dueDate").toString(), Qt::ISODate);
        QVERIFY2(created.isValid() && dueAt.isValid(), QJsonDocument(watered).toJson().constData());
        QVERIFY2(std::abs(created.secsTo(dueAt) - 7200) <= 5, QJsonDocument(watered).toJson().constData());
        const QJsonValue due = watered.value("dueDate");
        QTRY_VERIFY_WITH_TIMEOUT(!refreshed("list").value("isTaskCreateOpen").toBool(true), 10000);

        // The task due in two hours is under Today, the first filter.
        QTest::qWait(500);
        QVERIFY(xdotool({"key", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(refreshed("list").value("selectedTaskTitle").toString(), QStringLiteral("Water the plants"), 10000);

        // Return opens the selected task's detail; a click puts the caret in its title; Tab moves
        // on to its notes.
        QVERIFY(xdotool({"key", "Return"}));
        QTRY_VERIFY_WITH_TIMEOUT(refreshed("detail").value("isTaskDetailOpen").toBool(), 10000);
        QTest::qWait(600); // the detail's entrance
        const QJsonObject s = refreshed("detail");
        const int x = s.value("windowX").toInt() + 90;
        const int y = s.value("windowY").toInt() + titleOffsetY;
        QVERIFY(xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"}));
        QVERIFY(xdotool({"key", "ctrl+a"}));
        QVERIFY(xdotool({"type", "--delay", "40", "Water the ferns"}));
        QVERIFY(xdotool({"key", "Tab"}));
        QVERIFY(xdotool({"key", "ctrl+End"}));
        QVERIFY(xdotool({"type", "--delay", "40", " twice"}));
        QTest::qWait(300);
        shot("detail-edited");
        // Escape closes the detail; the last edits are stored.
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(!refreshed("closed").value("isTaskDetailOpen").toBool(true), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(taskTitled("Water the ferns").value("notes").toString(), QStringLiteral("Use the blue can twice"), 10000);
        QTest::qWait(500); // the detail's exit
        // Back in the list, S snoozes the selected task.
        QVERIFY(xdotool({"key", "s"}));
        QTRY_VERIFY_WITH_TIMEOUT(taskTitled("Water the ferns").contains("snoozedUntil"), 10000);

        // The delete question, by keys, on the task under Upcoming: Escape cancels and leaves the
        // file as it was; Tab to "Delete" and Space deletes.
        QTest::qWait(500);
        QVERIFY(xdotool({"key", "2"}));
        QVERIFY(selectTask(QStringLiteral("Sweep the porch")));
        QTest::qWait(300);
        const QByteArray before = taskBytes();
        QVERIFY(xdotool({"key", "Delete"}));
        QTest::qWait(600);
        shot("delete-question");
        QVERIFY(xdotool({"key", "Escape"}));
        QTest::qWait(800);
        QCOMPARE(taskBytes(), before);
        QCOMPARE(refreshed("cancelled").value("panelState").toString(), QStringLiteral("expanded"));
        QVERIFY(xdotool({"key", "Delete"}));
        QTest::qWait(600);
        QVERIFY(xdotool({"key", "Tab"}));
        QVERIFY(xdotool({"key", "space"}));
        QTRY_COMPARE_WITH_TIMEOUT(tasks().size(), 1, 10000);
        QCOMPARE(firstTitle(), QStringLiteral("Water the ferns"));

        // By the mouse: a click outside the island deletes nothing; a click on "Delete" deletes.
        QVERIFY(composeTask("Fold the laundry"));
        QTRY_COMPARE_WITH_TIMEOUT(tasks().size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!refreshed("list").value("isTaskCreateOpen").toBool(true), 10000);
        QTest::qWait(500);
        QVERIFY(xdotool({"key", "2"}));
        QVERIFY(selectTask(QStringLiteral("Fold the laundry")));
        const QByteArray withLaundry = taskBytes();
        QVERIFY(xdotool({"key", "Delete"}));
        QTest::qWait(600);
        QVERIFY(xdotool({"mousemove", "200", "700", "click", "1"}));
        QTest::qWait(1000);
        QCOMPARE(taskBytes(), withLaundry);
        // (Where the click closed the island, it is opened again and asked again.)
        if (refreshed("outside").value("panelState").toString() != QStringLiteral("expanded")) {
            QVERIFY(xdotool({"key", "ctrl+alt+shift+super+t"}));
            QTRY_COMPARE_WITH_TIMEOUT(refreshed("reopened").value("motionPhase").toString(), QStringLiteral("expanded"), 10000);
            QTest::qWait(500);
            QVERIFY(xdotool({"key", "2"}));
            QVERIFY(selectTask(QStringLiteral("Fold the laundry")));
            QVERIFY(xdotool({"key", "Delete"}));
            QTest::qWait(600);
        }
        shot("delete-question-mouse");
        const QJsonObject question = refreshed("question");
        // "Delete" sits right of the centre of the tab, in the question's button row.
        const int deleteX = question.value("windowX").toInt() + question.value("windowWidth").toInt() / 2 + deleteButtonOffsetX;
        const int deleteY = question.value("windowY").toInt() + deleteButtonOffsetY;
        QVERIFY(xdotool({"mousemove", QString::number(deleteX), QString::number(deleteY), "click", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(tasks().size(), 1, 10000);
        QCOMPARE(firstTitle(), QStringLiteral("Water the ferns"));

        // A hand-off from a Live card that showed none of the tasks: the one urgent task (snoozed
        // for an hour, so due soon) opens in its detail.
        QVERIFY(xdotool({"key", "1"}));
        QTest::qWait(300);
        command(QStringLiteral("{'command': <'handoffLiveTasksRegression'>, 'delta': <0>}"));
        QTRY_VERIFY_WITH_TIMEOUT(refreshed("handoff").value("isTaskDetailOpen").toBool(), 10000);
        QCOMPARE(snapshot().value("contentMode").toString(), QStringLiteral("tab(Kalvor.PanelTab.tasks)"));
        QCOMPARE(snapshot().value("selectedTaskTitle").toString(), QStringLiteral("Water the ferns"));

        // SIGTERM: an orderly quit, and the file holds the edits and the snooze.
        QTest::qWait(500);
        m_app.terminate();
        QVERIFY(m_app.waitForFinished(20000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        const QJsonArray stored = tasks();
        QCOMPARE(stored.size(), 1);
        const QJsonObject task = stored.first().toObject();
        QCOMPARE(task.value("title").toString(), QStringLiteral("Water the ferns"));
        QCOMPARE(task.value("notes").toString(), QStringLiteral("Use the blue can twice"));
        QVERIFY2(task.contains("snoozedUntil"), QJsonDocument(task).toJson().constData());
        QCOMPARE(task.value("dueDate"), due);
        QVERIFY(!task.contains("completedAt"));
    }
};

QTEST_GUILESS_MAIN(SessionTaskEditorTest)
#include "tst_session_taskeditor.moc"
