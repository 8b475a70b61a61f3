#include "support/KalvorTestEnvironment.h"
#include "support/RegressionChannelCall.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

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

// A kalvor of its own over a home of its own, without the regression channel: its scratch folder
// would be emptied at launch, and with the channel on no outside click closes the island.
struct OwnKalvor {
    QTemporaryDir home;
    QProcess process;

    QString taskFile() const { return home.path() + "/.local/share/Kalvor/quick-tasks.json"; }
    bool writeTasks(const QJsonArray& tasks) const
    {
        QDir().mkpath(home.path() + "/.local/share/Kalvor");
        QFile file(taskFile());
        return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(tasks).toJson()) > 0;
    }
    QJsonObject task(const QString& id) const
    {
        QFile file(taskFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array())
            if (value.toObject().value("id").toString().compare(id, Qt::CaseInsensitive) == 0)
                return value.toObject();
        return {};
    }
    bool start()
    {
        QProcessEnvironment environment = KalvorTestEnvironment::forHome(home.path(), KalvorTestEnvironment::Channel::Off);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        return process.waitForStarted(10000)
               && QTest::qWaitFor([&] { return process.peek(1 << 20).contains("Kalvor launched"); }, 60000);
    }
    // Kalvor's largest visible window (the island or a pill; a tool tip may show beside it) and
    // its place on the screen.
    std::optional<QRect> window()
    {
        std::optional<QRect> largest;
        const QStringList windows =
            xdotool({"search", "--onlyvisible", "--pid", QString::number(process.processId())}).split('\n', Qt::SkipEmptyParts);
        for (const QString& window : windows) {
            const QStringList geometry = xdotool({"getwindowgeometry", "--shell", window}).split('\n');
            const auto value = [&](const char* key) { return geometry.filter(QLatin1String(key)).value(0).section('=', 1).toInt(); };
            const QRect rect(value("X="), value("Y="), value("WIDTH="), value("HEIGHT="));
            if (!largest || rect.height() * rect.width() > largest->height() * largest->width())
                largest = rect;
        }
        return largest;
    }
    bool islandIsOpen() { return window().value_or(QRect()).height() > 200; }
    bool hasFocus() { return xdotool({"getwindowfocus", "getwindowpid"}) == QString::number(process.processId()); }
    ~OwnKalvor()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(20000))
                process.kill();
        }
    }
};

void click(int x, int y)
{
    xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"});
}
} // namespace

class SessionPanelKeysTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_app;
    QProcess m_helper;
    QString m_helperWindow;
    QString m_snoozedTitle;

    QString stateFile() const { return m_home.path() + "/.local/share/Kalvor/regression-state.json"; }
    QString taskFile() const { return m_home.path() + "/.local/share/Kalvor/regression-scratch/data/Kalvor/quick-tasks.json"; }

    QStringList taskFileTitles() const
    {
        QFile file(taskFile());
        QStringList titles;
        if (file.open(QIODevice::ReadOnly))
            for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array())
                titles.append(value.toObject().value("title").toString());
        return titles;
    }

    QJsonObject snapshot() const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QString field(const char* name) const { return snapshot().value(QLatin1String(name)).toVariant().toString(); }
    // The field once the snapshot is published anew (a selection step of 0 changes nothing): a
    // store change without a panel step leaves the published one as it was.
    QString freshField(const char* name)
    {
        call("{'command': <'moveTasksSelectionRegression'>, 'delta': <0>}");
        return field(name);
    }

    QByteArray helper(const QByteArray& command)
    {
        m_helper.write(command + '\n');
        if (!QTest::qWaitFor([&] { return m_helper.canReadLine(); }, 5000))
            return {};
        return m_helper.readLine().trimmed();
    }

    bool call(const QString& dictionary) { return regressionChannelCall(m_app.processId(), dictionary); }

    // The helper's window in front, as a user's click makes it.
    bool helperInFront()
    {
        xdotool({"windowactivate", "--sync", m_helperWindow});
        return QTest::qWaitFor([&] { return xdotool({"getactivewindow"}) == m_helperWindow; }, 5000);
    }
    // `words` become the primary selection, owned by xclip (a program without a window in front).
    static bool selectedByAnotherProgram(const QByteArray& words)
    {
        QProcess xclip;
        xclip.start("xclip", {"-selection", "primary", "-i"});
        if (!xclip.waitForStarted())
            return false;
        xclip.write(words);
        xclip.closeWriteChannel();
        return xclip.waitForFinished(10000) && xclip.exitCode() == 0;
    }
    bool islandHasFocus() { return xdotool({"getwindowfocus", "getwindowpid"}) == QString::number(m_app.processId()); }

    // The island opened by the regression channel, as an explicit presentation, with the focus.
    bool openIsland()
    {
        return call("{'command': <'toggleExpanded'>}") && QTest::qWaitFor([&] { return field("panelState") == "expanded"; }, 5000)
               && QTest::qWaitFor([&] { return islandHasFocus(); }, 5000);
    }
    // Escape closes the island (a second one first closes what the first left open, a detail or
    // a search) and the focus goes back to the helper.
    bool escapeClosesAndHandsBack()
    {
        bool collapsed = false;
        for (int i = 0; i < 3 && !collapsed; ++i) {
            xdotool({"key", "Escape"});
            collapsed = QTest::qWaitFor([&] { return field("panelState") == "collapsed"; }, 2000);
        }
        return collapsed && QTest::qWaitFor([&] { return xdotool({"getwindowfocus"}) == m_helperWindow; }, 5000);
    }
    QString clipboardText() { return run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}); }

    // With KALVOR_SESSION_SHOTS naming a folder, the screen as the X server composes it.
    void shot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("KALVOR_SESSION_SHOTS");
        if (!folder.isEmpty())
            QProcess::execute("import", {"-window", "root", QDir(folder).filePath(name + ".png")});
    }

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
        // Quick-added tasks are due after the default snooze time; late in the evening that is
        // tomorrow and the Today list would be empty.
        environment.insert("TZ", KalvorTestEnvironment::middayZone());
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
        QVERIFY(QTest::qWaitFor([&] { return field("panelState") == "quickTaskSuccess"; }, 5000));
        QTest::qWait(400);
        shot("added-task-pill");
        QCOMPARE(xdotool({"getwindowfocus"}), m_helperWindow);
        QVERIFY(QTest::qWaitFor([&] { return field("panelState") == "collapsed"; }, 10000));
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
        QVERIFY(selectedByAnotherProgram("Stale words from the background"));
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

    // An explicit presentation takes the focus, and the island window says it accepts input
    // (WM_HINTS); section keys switch the content, arrows move the Tasks list's selection, and
    // Escape closes the island with the focus handed back.
    void keysInsideTheOpenIsland()
    {
        QVERIFY(helperInFront());
        QVERIFY(openIsland());
        const QString hints = run("xprop", {"-id", xdotool({"getwindowfocus"}), "WM_HINTS"});
        QVERIFY2(hints.contains("Client accepts input or input focus: True"), qPrintable(hints));

        xdotool({"key", "c"});
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.clipboard)"), 5000);
        xdotool({"key", "t"});
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.tasks)"), 5000);
        const QStringList titles{"Call the dentist about Friday", "Renew the passport"};
        QTRY_VERIFY2_WITH_TIMEOUT(titles.contains(field("selectedTaskTitle")),
                                  qPrintable(field("selectedTaskTitle") + " " + field("tasksFilter") + " " + field("tasksCount")), 5000);
        const QString first = field("selectedTaskTitle");
        const QString other = titles.at(1 - titles.indexOf(first));
        xdotool({"key", "Down"});
        QTRY_COMPARE_WITH_TIMEOUT(field("selectedTaskTitle"), other, 5000);
        xdotool({"key", "Up"});
        QTRY_COMPARE_WITH_TIMEOUT(field("selectedTaskTitle"), first, 5000);
        shot("tasks-keyed");
        // The snooze key snoozes the selected task; the task file shows it after quit.
        m_snoozedTitle = first;
        xdotool({"key", "s"});
        QTest::qWait(500);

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

        QVERIFY(escapeClosesAndHandsBack());
    }

    // The help key shows the help sheet over the content; Escape first hides the sheet, the next
    // Escape closes the island and the focus goes back.
    void theHelpKeyShowsTheSheet()
    {
        QVERIFY(helperInFront());
        QVERIFY(openIsland());
        xdotool({"key", "period"});
        QTest::qWait(600);
        shot("help-sheet");
        xdotool({"key", "Escape"});
        QTest::qWait(600);
        QCOMPARE(field("panelState"), QString("expanded"));
        QVERIFY(islandHasFocus());
        QVERIFY(escapeClosesAndHandsBack());
    }

    // An island opened by hover leaves the keyboard with the application in front until a click
    // inside it.
    void hoverDoesNotTakeTheFocus()
    {
        QVERIFY(helperInFront());
        QVERIFY(call("{'command': <'presentHover'>}"));
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("expanded"), 5000);
        QTest::qWait(500);
        QCOMPARE(xdotool({"getwindowfocus"}), m_helperWindow);
        const int x = field("windowX").toInt() + field("windowWidth").toInt() / 2;
        const int y = field("windowY").toInt() + 20;
        xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(islandHasFocus(), 5000);
        xdotool({"mousemove", "200", "700"});
        QVERIFY(escapeClosesAndHandsBack());
    }

    // With the island itself in front the chord has no other application to take text from: the
    // composer opens, empty, and no task is added.
    void theChordWithTheIslandInFrontOpensTheComposer()
    {
        QVERIFY(helperInFront());
        QVERIFY(openIsland());
        xdotool({"key", "alt+super+t"});
        QTest::qWait(800);
        shot("composer-from-island");
        QTRY_COMPARE_WITH_TIMEOUT(freshField("isTaskCreateOpen"), QString("true"), 5000);
        QCOMPARE(field("createComposerDraftTitle"), QString());
        QVERIFY(islandHasFocus());
        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(field("isTaskCreateOpen"), QString("false"), 5000);
        QCOMPARE(field("tasksCount"), QString("2"));
        QVERIFY(escapeClosesAndHandsBack());
    }

    // Letters typed at once after quick add opens the composer land in its title, whether the
    // island was open on another tab or the chord came from another application: none acts as a
    // list or section key on the way ("l" would show Live, "m" Mirror) and none is lost.
    void lettersTypedRightAfterQuickAddLandInTheTitle()
    {
        QVERIFY(helperInFront());
        QVERIFY(openIsland());
        xdotool({"key", "c"});
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.clipboard)"), 5000);
        xdotool({"key", "alt+super+t"});
        xdotool({"type", "--delay", "10", "Mail the lamp form"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("createComposerDraftTitle"), QString("Mail the lamp form"), 5000);
        QCOMPARE(field("contentMode"), QString("tab(Kalvor.PanelTab.tasks)"));
        shot("composer-typed-at-once");
        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("isTaskCreateOpen"), QString("false"), 5000);
        QVERIFY(escapeClosesAndHandsBack());

        // From the application in front, its selection taken by another one: typed as soon as the
        // island has the keyboard, while the island still grows.
        QVERIFY(selectedByAnotherProgram("Words of another application"));
        QVERIFY(helperInFront());
        xdotool({"key", "alt+super+t"});
        QVERIFY(QTest::qWaitFor([&] { return islandHasFocus(); }, 5000));
        xdotool({"type", "--delay", "10", "Oil the mill"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("createComposerDraftTitle"), QString("Oil the mill"), 5000);
        QCOMPARE(field("contentMode"), QString("tab(Kalvor.PanelTab.tasks)"));
        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("isTaskCreateOpen"), QString("false"), 5000);
        QCOMPARE(field("tasksCount"), QString("2"));
        QVERIFY(escapeClosesAndHandsBack());
    }

    // The chord and a title typed in one burst, with no pause at all: the letters come before the
    // window manager has given the island the keyboard, yet every one lands in the composer, in
    // order, and none in the application in front.
    void lettersTypedWithTheChordReachTheComposerOnly()
    {
        QVERIFY(selectedByAnotherProgram("Words of yet another application"));
        QVERIFY(helperInFront());
        QCOMPARE(helper("typed"), QByteArray("typed"));
        xdotool({"key", "--delay", "0", "alt+super+t", "type", "--delay", "0", "Oil the Mill 42"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("createComposerDraftTitle"), QString("Oil the Mill 42"), 5000);
        QCOMPARE(field("contentMode"), QString("tab(Kalvor.PanelTab.tasks)"));
        QVERIFY(islandHasFocus());
        QCOMPARE(helper("typed"), QByteArray("typed"));
        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("isTaskCreateOpen"), QString("false"), 5000);
        QVERIFY(escapeClosesAndHandsBack());
    }

    // The chord pressed again in the composer it opened creates the task from what was typed, as
    // the composer's button ("Create Task Alt+Super+T") says: the task is in the store and the task
    // file, the composer closes, the island keeps the focus and the helper gets no key.
    void theChordAgainInTheComposerCreatesTheTask()
    {
        QVERIFY(selectedByAnotherProgram("Words the helper does not own"));
        QVERIFY(helperInFront());
        QCOMPARE(helper("typed"), QByteArray("typed"));
        xdotool({"key", "alt+super+t"});
        QVERIFY(QTest::qWaitFor([&] { return islandHasFocus(); }, 5000));
        xdotool({"type", "--delay", "10", "Fix the gate"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("createComposerDraftTitle"), QString("Fix the gate"), 5000);
        const int before = field("tasksCount").toInt();
        // The chord creates from the open composer; while the island is still growing it is not
        // open yet, and a fast typist under a loaded machine can finish the title before that.
        QTRY_COMPARE_WITH_TIMEOUT(freshField("panelState"), QString("expanded"), 5000);

        xdotool({"key", "alt+super+t"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("tasksCount"), QString::number(before + 1), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(freshField("isTaskCreateOpen"), QString("false"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(taskFileTitles().contains("Fix the gate"), 5000);
        // The island stays open; it may still be settling into its new height under a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(freshField("panelState"), QString("expanded"), 5000);
        QVERIFY(islandHasFocus());
        QCOMPARE(helper("typed"), QByteArray("typed"));
        QVERIFY(escapeClosesAndHandsBack());
    }

    // Clipboard keys act on the real clipboard: an arrow and Return put the chosen clip back and
    // the island closes after the copy; Ctrl+digit copies by position; Backspace and Ctrl+Z remove
    // and restore a clip; "/" sends the letters after it to the search, not to the section keys.
    void clipboardKeys()
    {
        for (const QByteArray& text : {QByteArray("Alpha clip"), QByteArray("Bravo clip"), QByteArray("Charlie clip")}) {
            QVERIFY(helper("text " + text).startsWith("ok"));
            QTest::qWait(300);
        }
        QVERIFY(helperInFront());
        QVERIFY(openIsland());
        xdotool({"key", "c"});
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.clipboard)"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardCatalogCount"), QString("3"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardSelectedIndex"), QString("0"), 5000);
        xdotool({"key", "Right"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardSelectedIndex"), QString("1"), 5000);
        shot("clipboard-keyed");
        xdotool({"key", "Return"});
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QString("Bravo clip"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("collapsed"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(xdotool({"getwindowfocus"}), m_helperWindow, 5000);

        // The island opens again on the Clipboard tab, the last tab a key chose.
        QVERIFY(openIsland());
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.clipboard)"), 5000);
        xdotool({"key", "ctrl+3"});
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QString("Alpha clip"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("collapsed"), 5000);

        QVERIFY(openIsland());
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.clipboard)"), 5000);
        const QString count = freshField("clipboardCatalogCount");
        xdotool({"key", "BackSpace"}); // the delete key of the default setting
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardCatalogCount"), QString::number(count.toInt() - 1), 5000);
        xdotool({"key", "ctrl+z"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardCatalogCount"), count, 5000);

        xdotool({"key", "slash"});
        xdotool({"type", "--delay", "30", "tlc"});
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardSearchQuery"), QString("tlc"), 5000);
        QCOMPARE(field("contentMode"), QString("tab(Kalvor.PanelTab.clipboard)"));
        xdotool({"key", "Escape"}); // clears the search
        QTRY_COMPARE_WITH_TIMEOUT(freshField("clipboardSearchQuery"), QString(), 5000);
        QVERIFY(escapeClosesAndHandsBack());
    }

    // Clicking the added-task pill opens the island on the Tasks tab with that task's detail.
    // Letters typed with the chord, in one burst, go back to the application in front when its
    // selection becomes a task: no composer opens to take them.
    void clickingThePillOpensItsTask()
    {
        QVERIFY(helper("primary Water the plants").startsWith("ok"));
        QVERIFY(helperInFront());
        QCOMPARE(helper("typed"), QByteArray("typed"));
        xdotool({"key", "--delay", "0", "alt+super+t", "type", "--delay", "0", "Go on"});
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("quickTaskSuccess"), 5000);
        // Asking empties the helper's record: what it saw is gathered over the asks.
        QByteArray typed;
        QTRY_COMPARE_WITH_TIMEOUT(typed += helper("typed").mid(6), QByteArray("Go on"), 5000);
        QCOMPARE(xdotool({"getwindowfocus"}), m_helperWindow);
        QTest::qWait(500); // grown
        const int x = field("windowX").toInt() + field("windowWidth").toInt() / 2;
        const int y = field("windowY").toInt() + field("shellHeight").toInt() / 2;
        xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(field("panelState"), QString("expanded"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(field("contentMode"), QString("tab(Kalvor.PanelTab.tasks)"), 5000);
        // The pill's task is selected and its detail open, whatever the earlier steps of this
        // run left in the tab.
        QTRY_COMPARE_WITH_TIMEOUT(freshField("selectedTaskTitle"), QString("Water the plants"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(freshField("isTaskDetailOpen"), QString("true"), 5000);
        QTest::qWait(500);
        shot("pill-opened-task");
        QCOMPARE(field("tasksCount"), QString("4"));
        xdotool({"mousemove", "200", "700"});
        QVERIFY(escapeClosesAndHandsBack());
    }

    // An orderly quit leaves the quick adds in the task file, each due after the default offset,
    // the one the snooze key snoozed with its snooze time, and the one made in the composer.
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
            const QDateTime snoozed = QDateTime::fromString(task.value("snoozedUntil").toString(), Qt::ISODate);
            QCOMPARE(snoozed.isValid() && snoozed > QDateTime::currentDateTimeUtc(), task.value("title").toString() == m_snoozedTitle);
            const QDateTime created = QDateTime::fromString(task.value("createdAt").toString(), Qt::ISODate);
            const QDateTime due = QDateTime::fromString(task.value("dueDate").toString(), Qt::ISODate);
            QVERIFY2(created.isValid(), qPrintable(QJsonDocument(task).toJson()));
            // The composer's task takes the due date its due row shows.
            if (task.value("title").toString() == "Fix the gate")
                continue;
            QVERIFY2(due.isValid(), qPrintable(QJsonDocument(task).toJson()));
            QVERIFY(qAbs(created.secsTo(due) - 3600) <= 2);
        }
        titles.sort();
        QCOMPARE(titles,
                 (QStringList{"Call the dentist about Friday", "Fix the gate", "Renew the passport", "Water the plants"}));
    }

    // A task falling due after launch shows the reminder pill; the application in front keeps the
    // focus. The pill's Complete button completes the task in the task file; the next reminder's
    // Snooze button snoozes that one. (Its own kalvor over a task file of its own, without the
    // regression channel, whose scratch folder is emptied at launch.)
    void theReminderPillsButtonsReachTheTaskFile()
    {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.path() + "/.local/share/Kalvor"));
        const QString tasksPath = home.path() + "/.local/share/Kalvor/quick-tasks.json";
        const QDateTime due = QDateTime::currentDateTimeUtc().addSecs(12);
        const auto task = [&](int n, const QString& title) {
            return QJsonObject{{"id", QStringLiteral("6F9619FF-8B86-D011-B42D-00000000000%1").arg(n)},
                               {"title", title},
                               {"createdAt", "2026-01-01T00:00:00Z"},
                               {"dueDate", due.addSecs(n).toString(Qt::ISODate)}};
        };
        {
            QFile file(tasksPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonArray{task(1, "Reminder to complete"), task(2, "Reminder to snooze")}).toJson());
        }
        QProcess app;
        QProcessEnvironment environment = KalvorTestEnvironment::forHome(home.path(), KalvorTestEnvironment::Channel::Off);
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY(app.waitForStarted(10000));
        QVERIFY(helperInFront());
        const auto stored = [&](const QString& title) {
            QFile file(tasksPath);
            if (!file.open(QIODevice::ReadOnly))
                return QJsonObject();
            for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array())
                if (value.toObject().value("title").toString() == title)
                    return value.toObject();
            return QJsonObject();
        };
        // The pill: kalvor's one visible window once it has settled at the pill's size (its
        // buttons share the lower row: Complete on the left, Snooze on the right).
        QString lastSeen; // what the last look found, for the message when no pill shows
        const auto pillShows = [&](QString& window, QStringList& geometry) {
            const QStringList windows =
                xdotool({"search", "--onlyvisible", "--pid", QString::number(app.processId())}).split('\n', Qt::SkipEmptyParts);
            lastSeen = QStringLiteral("%1 visible window(s) %2").arg(windows.size()).arg(windows.join(' '));
            if (windows.size() != 1)
                return false;
            window = windows.first();
            geometry = xdotool({"getwindowgeometry", "--shell", window}).split('\n');
            lastSeen += QStringLiteral(": ") + geometry.join(' ');
            return geometry.filter("HEIGHT=").value(0).mid(7).toInt() > 60;
        };
        const auto clickPillButton = [&](double across, const QString& shotName) {
            QString window;
            QStringList geometry;
            // Generous: a loaded machine may start the sanitized kalvor slowly.
            const bool shown = QTest::qWaitFor([&] { return pillShows(window, geometry); }, 60000);
            if (!shown) {
                shot(shotName + "-none");
                qWarning("No pill showed (kalvor %s; last look: %s)", app.state() == QProcess::Running ? "running" : "gone",
                         qPrintable(lastSeen));
                return false;
            }
            QTest::qWait(800); // grown and settled
            geometry = xdotool({"getwindowgeometry", "--shell", window}).split('\n');
            const auto value = [&](const char* key) { return geometry.filter(key).value(0).section('=', 1).toInt(); };
            const int x = value("X=") + int(value("WIDTH=") * across);
            const int y = value("Y=") + int(value("HEIGHT=") * 0.7);
            if (xdotool({"getwindowfocus"}) != m_helperWindow) {
                qWarning("The pill took the focus");
                return false;
            }
            shot(shotName);
            // The pill leaves before the next one may come, though the next one, already due, comes
            // at once: the window's unmapping tells, a poll of what shows could miss it.
            // (A property set on the window shows when xev has begun to listen.)
            QProcess structure;
            structure.start("xev", {"-id", window, "-event", "structure", "-event", "property"});
            QByteArray events;
            const auto markSeen = [&] {
                QProcess::execute("xprop", {"-id", window, "-f", "_KALVOR_TEST_MARK", "8s", "-set", "_KALVOR_TEST_MARK", "1"});
                events += structure.readAll();
                return events.contains("_KALVOR_TEST_MARK");
            };
            const bool listening = structure.waitForStarted(5000) && QTest::qWaitFor(markSeen, 5000);
            if (!listening) {
                qWarning("xev did not listen");
                return false;
            }
            xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"});
            xdotool({"mousemove", "200", "700"});
            const bool left = QTest::qWaitFor(
                [&] {
                    events += structure.readAll();
                    return events.contains("UnmapNotify");
                },
                10000);
            structure.kill();
            structure.waitForFinished(5000);
            if (left)
                return true;
            shot(shotName + "-stayed");
            qWarning("The pill stayed after a click at %d,%d: %s", x, y, qPrintable(geometry.join(' ')));
            return false;
        };
        QVERIFY(clickPillButton(0.27, "reminder-pill"));
        QTRY_VERIFY_WITH_TIMEOUT(stored("Reminder to complete").contains("completedAt"), 10000);
        QVERIFY(!stored("Reminder to snooze").contains("completedAt"));
        QVERIFY(clickPillButton(0.73, "reminder-pill-next"));
        QTRY_VERIFY_WITH_TIMEOUT(stored("Reminder to snooze").contains("snoozedUntil"), 10000);
        const QDateTime snoozed = QDateTime::fromString(stored("Reminder to snooze").value("snoozedUntil").toString(), Qt::ISODate);
        QVERIFY(snoozed > QDateTime::currentDateTimeUtc());
        QVERIFY(!stored("Reminder to snooze").contains("completedAt"));
        QCOMPARE(xdotool({"getwindowfocus"}), m_helperWindow);
        app.terminate();
        QVERIFY(app.waitForFinished(20000));
    }

    // The first time the Tasks tab shows in a run, opened by a click on a reminder pill, it
    // shows that task's detail: a click on the detail's title and typing rename the task (on a
    // list, the letters would be list keys: "s" snoozes).
    void aReminderPillOpensItsTaskTheFirstTimeTasksShows()
    {
        const QString id = QStringLiteral("6F9619FF-8B86-D011-B42D-00000000000A");
        OwnKalvor app;
        QVERIFY(app.writeTasks({QJsonObject{{"id", id},
                                            {"title", "Water the plants"},
                                            {"createdAt", "2026-01-01T00:00:00Z"},
                                            {"dueDate", QDateTime::currentDateTimeUtc().addSecs(12).toString(Qt::ISODate)}}}));
        QVERIFY(app.start());
        QVERIFY(helperInFront());
        QVERIFY(QTest::qWaitFor([&] { return app.window().value_or(QRect()).height() > 60; }, 40000));
        QTest::qWait(800); // grown and settled
        const QRect pill = app.window().value_or(QRect());
        QVERIFY(pill.height() > 60 && pill.height() < 200);
        // The pill's upper row (its title) opens the task.
        click(pill.x() + pill.width() * 4 / 10, pill.y() + pill.height() * 3 / 10);
        QVERIFY(QTest::qWaitFor([&] { return app.islandIsOpen(); }, 10000));
        QTest::qWait(1000); // the detail's entrance
        shot("reminder-opened-detail");
        const QRect island = app.window().value_or(QRect());
        // The detail's title text, 90 and 143 points from the island window's top left corner.
        click(island.x() + 90, island.y() + 143);
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "--delay", "40", "Water the ferns"});
        xdotool({"key", "Escape"});
        QTRY_COMPARE_WITH_TIMEOUT(app.task(id).value("title").toString(), QString("Water the ferns"), 10000);
        QVERIFY(!app.task(id).contains("snoozedUntil"));
        xdotool({"mousemove", "200", "700"});
    }

    // A press of the pointer outside the open island closes it; one inside it does not. (Read
    // from the island window: with the regression channel on, outside clicks are not watched.)
    void anOutsideClickClosesTheIsland()
    {
        // One process at a time holds the global chords: the shared kalvor goes first.
        if (m_app.state() != QProcess::NotRunning) {
            m_app.terminate();
            QVERIFY(m_app.waitForFinished(20000));
        }
        OwnKalvor app;
        QVERIFY(app.start());
        QVERIFY(helperInFront());
        QTest::qWait(1000);
        const auto open = [&] {
            for (int attempt = 0; attempt < 3 && !app.islandIsOpen(); ++attempt) {
                xdotool({"key", "ctrl+alt+shift+super+t"});
                (void)QTest::qWaitFor([&] { return app.islandIsOpen(); }, 10000);
            }
            return app.islandIsOpen() && QTest::qWaitFor([&] { return app.hasFocus(); }, 5000);
        };
        QVERIFY(open());
        QTest::qWait(800);
        shot("island-before-outside-click");
        const QRect island = app.window().value_or(QRect());
        // A click inside the header leaves it open.
        click(island.center().x(), island.y() + 40);
        QTest::qWait(1000);
        QVERIFY(app.islandIsOpen());
        // Far from the island, in a few places.
        for (const QPoint& spot : {QPoint(300, 800), QPoint(1800, 900), QPoint(40, 60)}) {
            if (!app.islandIsOpen())
                QVERIFY(open());
            QTest::qWait(500);
            click(spot.x(), spot.y());
            QTRY_VERIFY_WITH_TIMEOUT(!app.window().has_value() || !app.islandIsOpen(), 5000);
        }
        shot("island-after-outside-click");
        xdotool({"mousemove", "200", "700"});
    }
};

QTEST_MAIN(SessionPanelKeysTest)
#include "tst_session_panelkeys.moc"
