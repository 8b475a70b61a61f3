/*
 * Checks how a raw command dictionary becomes a bounded request or a refusal, and how a snapshot
 * becomes a JSON file at a fixed path. A slot ending in _data fills a table, and the slot of the
 * same name without that ending runs once per row. The tests share no state: each builds its own
 * values, and those that touch the disk work inside a QTemporaryDir. There, RegressionFolders
 * derives the paths and clears old files, RegressionSnapshotWriter writes the snapshot, and
 * modeOf() reads the permissions back.
 */
#include "features/notch/PanelPresentationScreenResolver.h"
#include "features/regression/RegressionCapturePolicy.h"
#include "features/regression/RegressionCommandParser.h"
#include "features/regression/RegressionFolders.h"
#include "features/regression/RegressionSnapshot.h"
#include "features/regression/RegressionSnapshotFormatter.h"
#include "features/regression/RegressionSnapshotWriter.h"
#include "features/tasks/TaskCreateComposerKeyboardAction.h"
#include "platform/fake/FakeEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <sys/stat.h>

namespace {
// The file mode bits as the file system has them.
int modeOf(const QString& path)
{
    // The struct keyword is needed because stat also names the function called below.
    struct stat info { };
    // A path that cannot be examined gives -1, which equals no mode, so a missing file fails the
    // comparison instead of passing it.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and special bits: a regular file's 0100600 becomes 0600.
    return int(info.st_mode & 0777);
}
}

// Lets the test table store and fetch this type as a column. The macro has to stand outside any
// namespace, hence its place between the helpers and the class.
Q_DECLARE_METATYPE(RegressionCommandParameters)

// Command parsing and bounds, the regression folders and scratch, the snapshot record and file,
// and capture file names: everything of the channel that needs neither a bus nor a window.
class RegressionCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommandRoundTripsThroughItsRawValue()
    {
        // Collecting the names in a set catches two commands sharing one: the set would then be
        // smaller than the count.
        QSet<QString> raws;
        for (RegressionCommand command : RegressionCommands::all()) {
            const QString raw = RegressionCommands::rawValue(command);
            QVERIFY(!raw.isEmpty());
            QVERIFY(raw.at(0).isLower());
            QCOMPARE(RegressionCommands::fromRawValue(raw), std::optional(command));
            raws.insert(raw);
        }
        QCOMPARE(raws.size(), RegressionCommands::count);
        // One name is spelled out because a round trip alone would still pass if the name changed
        // in both directions.
        QCOMPARE(RegressionCommands::rawValue(RegressionCommand::CaptureClipboardRegression),
                 QStringLiteral("captureClipboardRegression"));
        // Matching is exact: neither a different case nor a trailing space is forgiven.
        QCOMPARE(RegressionCommands::fromRawValue("ToggleExpanded"), std::nullopt);
        QCOMPARE(RegressionCommands::fromRawValue("toggleExpanded "), std::nullopt);
    }

    // What each parameter type accepts: the right type is read, a wrong type is absent (the
    // command still runs with its default), an out-of-bounds value refuses the command.
    void parameters_data()
    {
        // Every row uses the same command, although a title or a zoom means nothing to a selection
        // move. Parameters are thus checked whatever the command, and an out-of-bounds one refuses
        // even a command that has no use for it.
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<RegressionCommandParameters>("expected");
        const QString move = QStringLiteral("moveClipboardSelection");
        // Starts from an empty parameter set and changes only what the row expects, so the
        // comparison also proves that the other fields stayed absent.
        auto with = [](auto setter) {
            RegressionCommandParameters p;
            setter(p);
            return p;
        };
        QTest::newRow("no parameters") << QVariantMap{{"command", move}} << true << RegressionCommandParameters{};
        QTest::newRow("delta int32") << QVariantMap{{"command", move}, {"delta", 3}} << true
                                     << with([](auto& p) { p.moveDelta = 3; });
        QTest::newRow("delta negative int64") << QVariantMap{{"command", move}, {"delta", qlonglong(-2)}} << true
                                              << with([](auto& p) { p.moveDelta = -2; });
        // Integers of other widths count as integers too, so a sender need not pick one particular
        // type.
        QTest::newRow("delta byte") << QVariantMap{{"command", move}, {"delta", QVariant::fromValue(uchar(7))}} << true
                                    << with([](auto& p) { p.moveDelta = 7; });
        QTest::newRow("delta as text is absent") << QVariantMap{{"command", move}, {"delta", "3"}} << true
                                                 << RegressionCommandParameters{};
        // Even a whole number such as 2.0 is not taken as a delta; the type decides, not the
        // value.
        QTest::newRow("delta as double is absent") << QVariantMap{{"command", move}, {"delta", 2.0}} << true
                                                   << RegressionCommandParameters{};
        // The bound is inclusive: -10000 is accepted, while 10001 in the next row is refused.
        QTest::newRow("delta at the bound") << QVariantMap{{"command", move}, {"delta", -10000}} << true
                                            << with([](auto& p) { p.moveDelta = -10000; });
        QTest::newRow("delta beyond the bound") << QVariantMap{{"command", move}, {"delta", 10001}} << false
                                                << RegressionCommandParameters{};
        // Narrowed to 32 bits, 2 to the power of 40 would become 0 and look valid, so the range
        // has to be checked on the wide value.
        QTest::newRow("delta beyond int") << QVariantMap{{"command", move}, {"delta", qlonglong(1) << 40}} << false
                                          << RegressionCommandParameters{};
        // Read as signed, this largest unsigned value would be -1, a perfectly good delta, so it
        // must be compared before any conversion.
        QTest::newRow("delta huge unsigned") << QVariantMap{{"command", move}, {"delta", ~qulonglong(0)}} << false
                                             << RegressionCommandParameters{};
        QTest::newRow("title") << QVariantMap{{"command", move}, {"title", "Buy milk"}} << true
                               << with([](auto& p) { p.draftTitle = QStringLiteral("Buy milk"); });
        // An empty title is a value of its own and stays distinct from a title that was not sent.
        QTest::newRow("empty title") << QVariantMap{{"command", move}, {"title", ""}} << true
                                     << with([](auto& p) { p.draftTitle = QString(""); });
        // 4096 characters are the most a title may have; one more refuses the whole command
        // instead of cutting the text. The phase has a much lower limit, with 65 characters
        // already refused.
        QTest::newRow("longest title") << QVariantMap{{"command", move}, {"title", QString(4096, 'x')}} << true
                                       << with([](auto& p) { p.draftTitle = QString(4096, 'x'); });
        QTest::newRow("over-long title") << QVariantMap{{"command", move}, {"title", QString(4097, 'x')}} << false
                                         << RegressionCommandParameters{};
        QTest::newRow("title as number is absent") << QVariantMap{{"command", move}, {"title", 5}} << true
                                                   << RegressionCommandParameters{};
        QTest::newRow("over-long phase") << QVariantMap{{"command", move}, {"phase", QString(65, 'p')}} << false
                                         << RegressionCommandParameters{};
        QTest::newRow("booleans") << QVariantMap{{"command", move}, {"media", false}, {"tasks", true}} << true
                                  << with([](auto& p) {
                                         p.showsMedia = false;
                                         p.showsTasks = true;
                                     });
        // Only a real boolean counts, so 1 is treated like any other wrong type and the command
        // runs with its default.
        QTest::newRow("boolean as 1 is absent") << QVariantMap{{"command", move}, {"calendar", 1}} << true
                                                << RegressionCommandParameters{};
        QTest::newRow("zoom double") << QVariantMap{{"command", move}, {"zoomScale", 2.5}} << true
                                     << with([](auto& p) { p.zoomScale = 2.5; });
        // Here an integer is widened to a double, unlike delta, which does not take a double in
        // place of an integer.
        QTest::newRow("zoom integer") << QVariantMap{{"command", move}, {"zoomScale", 3}} << true
                                      << with([](auto& p) { p.zoomScale = 3.0; });
        // Every ordered comparison with NaN is false, so a check that only looks for values too
        // small or too large would let it through.
        QTest::newRow("zoom NaN") << QVariantMap{{"command", move}, {"zoomScale", std::nan("")}} << false
                                  << RegressionCommandParameters{};
        QTest::newRow("zoom infinite") << QVariantMap{{"command", move}, {"zoomScale", INFINITY}} << false
                                       << RegressionCommandParameters{};
        QTest::newRow("zoom as text is absent") << QVariantMap{{"command", move}, {"zoomScale", "2"}} << true
                                                << RegressionCommandParameters{};
        // -1 has to pass the parser, because the clipboard fixtures take it as the request to
        // clear the hover.
        QTest::newRow("hover index") << QVariantMap{{"command", move}, {"hoverIndex", -1}} << true
                                     << with([](auto& p) { p.hoverIndex = -1; });
        QTest::newRow("unknown keys are ignored") << QVariantMap{{"command", move}, {"extra", "x"}} << true
                                                  << RegressionCommandParameters{};
    }
    void parameters()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(bool, accepted);
        QFETCH(RegressionCommandParameters, expected);
        const auto result = RegressionCommandParser::parse(dictionary);
        // Exactly one of the two is filled: a request with an empty refusal, or a refusal without
        // a request.
        QCOMPARE(result.request.has_value(), accepted);
        QCOMPARE(result.refusal.isEmpty(), accepted);
        // Refused rows carry an empty parameter set only to fill the column; it is not compared.
        if (accepted) {
            QCOMPARE(result.request->command, RegressionCommand::MoveClipboardSelection);
            QCOMPARE(result.request->parameters, expected);
        }
    }

    // The reason column is a fragment that the refusal must contain, so the rest of the wording
    // can change without touching the table.
    void refusedCommands_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QVariantMap{} << "no \"command\"";
        QTest::newRow("command not text") << QVariantMap{{"command", 3}} << "not a text";
        QTest::newRow("unknown") << QVariantMap{{"command", "launchMissiles"}} << "unknown command \"launchMissiles\"";
        QTest::newRow("wrong case") << QVariantMap{{"command", "ToggleExpanded"}} << "unknown command";
        // Odd or huge names are described by their size, never echoed into the log.
        QTest::newRow("odd characters") << QVariantMap{{"command", "toggle\nExpanded"}} << "of 15 characters";
        // 1 << 20 is 1048576, the number the refusal has to state in place of the name.
        QTest::newRow("huge") << QVariantMap{{"command", QString(1 << 20, 'a')}} << "of 1048576 characters";
        // Together with the command this makes 41 entries. Unknown keys are ignored one by one,
        // but so many of them refuse even a valid command.
        QVariantMap crowded{{"command", "toggleExpanded"}};
        for (int i = 0; i < 40; ++i)
            crowded.insert(QStringLiteral("k%1").arg(i), i);
        QTest::newRow("too many entries") << crowded << "entries";
        // This command cannot run on a default, so its action is required, and an unknown one
        // refuses the command.
        const QString apply = QStringLiteral("applyCreateComposerKeyboardAction");
        QTest::newRow("keyboard action missing") << QVariantMap{{"command", apply}} << "no \"action\"";
        QTest::newRow("keyboard action unknown") << QVariantMap{{"command", apply}, {"action", "launch"}}
                                                 << "not a keyboard action";
        QTest::newRow("keyboard action wrong case") << QVariantMap{{"command", apply}, {"action", "Submit"}}
                                                    << "not a keyboard action";
        // A wrong type counts as absent here too, which is why the refusal is the same as for a
        // missing action.
        QTest::newRow("keyboard action not text") << QVariantMap{{"command", apply}, {"action", 3}} << "no \"action\"";
    }

    void everyKeyboardActionIsAccepted()
    {
        // Walks the shared list of actions, so one added there but not accepted by the parser
        // fails here.
        for (TaskCreateComposerKeyboardAction action : TaskCreateComposerKeyboardActions::all) {
            const QString raw = TaskCreateComposerKeyboardActions::rawValue(action);
            const auto result = RegressionCommandParser::parse(
                QVariantMap{{"command", "applyCreateComposerKeyboardAction"}, {"action", raw}});
            QVERIFY2(result.request, qPrintable(result.refusal));
            QCOMPARE(result.request->parameters.keyboardAction, std::optional<QString>(raw));
        }
    }

    // The screen regression runs use: the widest without a notch, the earlier on ties, else the
    // widest of all.
    void regressionScreen_data()
    {
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QList<double>>("topInsets");
        QTest::addColumn<int>("expected");
        // An empty list has no answer, which the table writes as -1.
        QTest::newRow("none") << QList<double>{} << QList<double>{} << -1;
        QTest::newRow("one") << QList<double>{1920} << QList<double>{0} << 0;
        QTest::newRow("widest plain") << QList<double>{1280, 2560, 1920} << QList<double>{0, 0, 0} << 1;
        QTest::newRow("tie takes the earlier") << QList<double>{1920, 2560, 2560} << QList<double>{0, 0, 0} << 1;
        // A top inset marks a notch, so 1920 without one wins over 3024 with one. When every
        // screen has a notch, as in the next row, width alone decides.
        QTest::newRow("a wider notched screen loses") << QList<double>{3024, 1920} << QList<double>{38, 0} << 1;
        QTest::newRow("only notched screens") << QList<double>{1512, 3024} << QList<double>{38, 38} << 1;
    }
    void regressionScreen()
    {
        QFETCH(QList<double>, widths);
        QFETCH(QList<double>, topInsets);
        QFETCH(int, expected);
        QList<ScreenDescription> screens;
        double x = 0;
        // Lays the screens side by side: each starts where the previous one ended, so the frames
        // do not overlap.
        for (qsizetype i = 0; i < widths.size(); ++i) {
            ScreenDescription screen;
            screen.frame = {x, 0, widths[i], 1080};
            screen.safeAreaInsets.top = topInsets[i];
            screens << screen;
            x += widths[i];
        }
        const auto chosen = PanelPresentationScreenResolver::regressionScreen(screens);
        // The resolver returns an index into the list or nothing; nothing is turned into -1 to
        // match the table.
        QCOMPARE(chosen ? int(*chosen) : -1, expected);
    }
    void refusedCommands()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(QString, reason);
        const auto result = RegressionCommandParser::parse(dictionary);
        QVERIFY(!result.request);
        QVERIFY2(result.refusal.contains(reason), qPrintable(result.refusal));
        // Holds for the row with a million characters too, which proves that the name is not
        // copied into the message.
        QVERIFY(result.refusal.size() < 200);
    }

    void switchIsExactlyOne_data()
    {
        QTest::addColumn<QString>("value"); // "<unset>": missing
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("unset") << "<unset>" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("leading space") << " 1" << false;
        QTest::newRow("trailing newline") << "1\n"
                                          << false;
    }
    void switchIsExactlyOne()
    {
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        FakeEnvironment environment;
        // Leaving the variable alone is different from setting it to an empty text; the table
        // covers both, and both mean off.
        if (value != "<unset>")
            environment.set(RegressionFolders::switchVariable, value);
        QCOMPARE(RegressionFolders::isEnabled(environment), enabled);
    }

    void folders()
    {
        // Without an override everything lies in one support folder below the given base, so the
        // paths follow from a single argument.
        const RegressionFolders plain = RegressionFolders::make("/home/u/.local/share", std::nullopt);
        QCOMPARE(plain.supportDirectory, QStringLiteral("/home/u/.local/share/Kalvor"));
        QCOMPARE(plain.stateFile, QStringLiteral("/home/u/.local/share/Kalvor/regression-state.json"));
        QCOMPARE(plain.mediaDirectory, QStringLiteral("/home/u/.local/share/Kalvor/regression-media"));
        QCOMPARE(plain.captureDirectory, QStringLiteral("/home/u/.local/share/Kalvor/regression-captures"));
        // The stores' data and settings must lie inside the scratch folder, since that folder is
        // what gets emptied. The added slash keeps a sibling whose name merely starts the same
        // from passing.
        QVERIFY(plain.scratchDataBase.startsWith(plain.scratchDirectory + "/"));
        QVERIFY(plain.scratchSettingsFile.startsWith(plain.scratchDirectory + "/"));
        // An empty override counts as none, while a filled one is used exactly as given, with no
        // subfolder added.
        QCOMPARE(RegressionFolders::make("/d", QString()).captureDirectory, QStringLiteral("/d/Kalvor/regression-captures"));
        QCOMPARE(RegressionFolders::make("/d", QString("/tmp/shots")).captureDirectory, QStringLiteral("/tmp/shots"));
    }

    // Each run starts from empty stores; a scratch that is a link is replaced, never followed.
    void scratchIsEmptiedWithoutFollowingLinks()
    {
        QTemporaryDir home;
        const RegressionFolders folders = RegressionFolders::make(home.path(), std::nullopt);
        // The first call creates the folders, and the second one below plays the next launch, with
        // a leftover file in its way.
        QVERIFY(folders.prepareScratch());
        QFile leftover(QDir(folders.scratchDataBase).filePath("Kalvor/quick-tasks.json"));
        // The data base is empty after the first call, so the file's own subfolder has to be made
        // first.
        QVERIFY(QDir().mkpath(QFileInfo(leftover).path()));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        QVERIFY(folders.prepareScratch());
        QVERIFY(!leftover.exists());
        // The data folder itself must exist again after the cleaning, and the scratch is open to
        // its owner only.
        QVERIFY(QFileInfo(folders.scratchDataBase).isDir());
        QCOMPARE(modeOf(folders.scratchDirectory), 0700);

        QTemporaryDir precious;
        QFile keep(QDir(precious.path()).filePath("keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // The real folder has to go first, because a link cannot be created under a name already
        // taken.
        QVERIFY(QDir(folders.scratchDirectory).removeRecursively());
        QVERIFY(QFile::link(precious.path(), folders.scratchDirectory));
        QVERIFY(folders.prepareScratch());
        // Emptying the scratch through the link would have deleted this file. It survives because
        // the link itself is removed and a real folder takes its place.
        QVERIFY(keep.exists());
        QVERIFY(!QFileInfo(folders.scratchDirectory).isSymLink());
    }

    // A snapshot left by a run that crashed is gone at the next launch, before anything is read.
    void staleSnapshotIsRemovedAtLaunch()
    {
        QTemporaryDir home;
        const RegressionFolders folders = RegressionFolders::make(home.path(), std::nullopt);
        // The state file lies in the support folder, which this first call creates; otherwise the
        // stale file could not be opened for writing.
        QVERIFY(folders.prepareScratch());
        QFile stale(folders.stateFile);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("{\"panelState\":\"expanded\",\"updatedAt\":1}");
        stale.close();
        QVERIFY(folders.prepareScratch());
        QVERIFY(!QFileInfo::exists(folders.stateFile));
    }

    void scratchFailsWhenSupportFolderIsAFile()
    {
        QTemporaryDir home;
        // A plain file occupies the name of the support folder, so no folder can be made there and
        // the failure has to be reported with a text.
        QFile blocker(QDir(home.path()).filePath("Kalvor"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!RegressionFolders::make(home.path(), std::nullopt).prepareScratch(&error));
        QVERIFY(!error.isEmpty());
    }

    void snapshotJsonLeavesAbsentFieldsOut()
    {
        RegressionSnapshot snapshot;
        // Zero and false are values that were set, so they must appear in the JSON; only fields
        // never assigned are left out.
        snapshot.windowX = 0;
        snapshot.panelVisible = false;
        snapshot.panelState = QStringLiteral("collapsed");
        snapshot.clipboardFilteredCount = 12;
        // A quarter of a second is exact in binary, so the timestamp can be compared for equality
        // after the trip through JSON.
        snapshot.updatedAt = 1772353800.25;
        const QJsonObject json = snapshot.toJson();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and not in
        // order of assignment.
        QCOMPARE(json.keys(), (QStringList{"clipboardFilteredCount", "panelState", "panelVisible", "updatedAt", "windowX"}));
        QCOMPARE(json.value("updatedAt").toDouble(), 1772353800.25);
        QVERIFY(json.value("panelVisible").isBool());
        QCOMPARE(RegressionSnapshot::fromJson(json), snapshot);
        QCOMPARE(RegressionSnapshot().toJson(), QJsonObject());
    }

    void snapshotFileIsCompactPrivateAndReplacedWhole()
    {
        QTemporaryDir home;
        // The Kalvor folder does not exist yet, so the first write has to create it.
        const QString path = QDir(home.path()).filePath("Kalvor/regression-state.json");
        RegressionSnapshot first;
        first.panelState = QStringLiteral("expanded");
        first.contentMode = QStringLiteral("tab(Kalvor.PanelTab.live)");
        RegressionSnapshotWriter writer;
        QVERIFY(writer.write(first, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // Without line breaks the whole snapshot is a single line.
        QVERIFY(!bytes.contains('\n'));
        QCOMPARE(RegressionSnapshot::fromJson(QJsonDocument::fromJson(bytes).object()), first);
        QCOMPARE(modeOf(path), 0600);

        // A reader that opened the snapshot before it was replaced reads it whole as it was.
        QFile reader(path);
        // Opened before the second write and read only after it. The old bytes still come back
        // because the new snapshot takes over the name instead of overwriting the open file's
        // content.
        QVERIFY(reader.open(QIODevice::ReadOnly));
        RegressionSnapshot second;
        second.panelState = QStringLiteral("collapsed");
        QVERIFY(writer.write(second, path));
        QCOMPARE(reader.readAll(), bytes);
        reader.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(RegressionSnapshot::fromJson(QJsonDocument::fromJson(file.readAll()).object()), second);
        // The replacement is a new file, so its private mode has to be set again and is checked a
        // second time.
        QCOMPARE(modeOf(path), 0600);
        // Nothing of the writing is left beside it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"regression-state.json"});

        // The folder removed behind the writer's back is made again, private.
        QVERIFY(QDir(QFileInfo(path).path()).removeRecursively());
        // The same writer object is used on purpose: it must not assume that the folder it made
        // earlier is still there.
        QVERIFY(writer.write(first, path));
        QCOMPARE(modeOf(QFileInfo(path).path()), 0700);
        QCOMPARE(modeOf(path), 0600);
    }

    void launchRemovesSnapshotsACrashLeft()
    {
        QTemporaryDir home;
        const RegressionFolders folders = RegressionFolders::make(home.path(), std::nullopt);
        QVERIFY(RegressionSnapshotWriter().write(RegressionSnapshot{}, folders.stateFile));
        const QString folder = QFileInfo(folders.stateFile).path();
        // The first name is the state file's with a random-looking ending, as an interrupted write
        // could leave it. The second is unrelated and must survive, so cleaning goes by name and
        // does not empty the folder.
        for (const QString& name : {QStringLiteral("regression-state.json.a1B2c3"), QStringLiteral("notes.txt")}) {
            QFile leftover(QDir(folder).filePath(name));
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        folders.clearArtifacts();
        // The finished snapshot written above is gone as well, not only the partial one.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
    }

    void snapshotWriteIntoAFileFails()
    {
        QTemporaryDir home;
        QFile blocker(QDir(home.path()).filePath("Kalvor"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        // The parent of the target is a file, so neither the folder nor the snapshot can be
        // created. The writer returns false and fills in the error text.
        QVERIFY(!RegressionSnapshotWriter().write(RegressionSnapshot{}, QDir(home.path()).filePath("Kalvor/s.json"), &error));
        QVERIFY(!error.isEmpty());
    }

    void contentMode_data()
    {
        QTest::addColumn<PanelContentMode>("mode");
        QTest::addColumn<QString>("text");
        // Tabs are written with their qualified type name, while settings and mirror are bare
        // words; a reader of the snapshot compares the whole text.
        QTest::newRow("live") << PanelContentMode::forTab(PanelTab::Live) << "tab(Kalvor.PanelTab.live)";
        QTest::newRow("clipboard") << PanelContentMode::forTab(PanelTab::Clipboard) << "tab(Kalvor.PanelTab.clipboard)";
        QTest::newRow("tasks") << PanelContentMode::forTab(PanelTab::Tasks) << "tab(Kalvor.PanelTab.tasks)";
        QTest::newRow("settings") << PanelContentMode::settings() << "settings";
        QTest::newRow("mirror") << PanelContentMode::mirror() << "mirror";
    }
    void contentMode()
    {
        QFETCH(PanelContentMode, mode);
        QFETCH(QString, text);
        QCOMPARE(RegressionSnapshotFormatter::contentMode(mode), text);
    }

    void liveVisibleSections()
    {
        // The flags stand for calendar, media and tasks in that order, and the names are joined in
        // the same order. With no section the text is empty, without stray commas.
        QCOMPARE(RegressionSnapshotFormatter::liveVisibleSections({true, true, true}), QStringLiteral("calendar,media,tasks"));
        QCOMPARE(RegressionSnapshotFormatter::liveVisibleSections({false, true, true}), QStringLiteral("media,tasks"));
        QCOMPARE(RegressionSnapshotFormatter::liveVisibleSections({true, false, false}), QStringLiteral("calendar"));
        QCOMPARE(RegressionSnapshotFormatter::liveVisibleSections({false, false, false}), QString(""));
    }

    // y is measured downwards from the highest screen's top edge, also when that is not the
    // primary screen. Frames are in screen coordinates (origin bottom-left of the primary, y up).
    void topLeftBounds_data()
    {
        QTest::addColumn<QList<ScreenRect>>("screens");
        QTest::addColumn<ScreenRect>("frame");
        QTest::addColumn<QRectF>("expected");
        const ScreenRect main{0, 0, 1920, 1080};
        // From the bottom-left origin its top edge is at 1440 against 1080, hence the difference
        // of 360 that the rows below depend on.
        const ScreenRect higher{1920, 0, 2560, 1440}; // its top edge is 360 above the main one's
        QTest::newRow("one screen, island at the top")
            << QList<ScreenRect>{main} << ScreenRect{760, 1048, 400, 32} << QRectF(760, 0, 400, 32);
        QTest::newRow("open island") << QList<ScreenRect>{main} << ScreenRect{660, 580, 600, 500}
                                     << QRectF(660, 0, 600, 500);
        // The frame's top edge is 1140 + 300 = 1440, equal to the highest screen's, so y becomes
        // 0.
        QTest::newRow("on the secondary, higher screen")
            << QList<ScreenRect>{main, higher} << ScreenRect{2000, 1140, 500, 300} << QRectF(2000, 0, 500, 300);
        // The top edge is 1048 + 32 = 1080, and 1440 - 1080 = 360: the same frame that gave 0 with
        // one screen now lies 360 down.
        QTest::newRow("on main while the secondary is higher")
            << QList<ScreenRect>{main, higher} << ScreenRect{760, 1048, 400, 32} << QRectF(760, 360, 400, 32);
        // This screen's top edge is -200 + 1024 = 824, below 1080, so the main screen stays the
        // reference.
        QTest::newRow("secondary lower") << QList<ScreenRect>{main, ScreenRect{-1280, -200, 1280, 1024}}
                                         << ScreenRect{760, 1048, 400, 32} << QRectF(760, 0, 400, 32);
        // With no screen to measure from, y falls back to 0 while x and the size are kept.
        QTest::newRow("no screens") << QList<ScreenRect>{} << ScreenRect{10, 20, 30, 40} << QRectF(10, 0, 30, 40);
    }
    void topLeftBounds()
    {
        QFETCH(QList<ScreenRect>, screens);
        QFETCH(ScreenRect, frame);
        QFETCH(QRectF, expected);
        QCOMPARE(RegressionSnapshotFormatter::topLeftBounds(frame, screens), expected);
    }

    void captureFileName_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "clipboard-hero"
                               << "clipboard-hero.png";
        QTest::newRow("slash between words") << "clipboard/hero"
                                             << "clipboard-hero.png";
        // Only the slashes are replaced, one dash each; the dots stay. What is left is a single
        // file name with no folder part.
        QTest::newRow("path climbing") << "../../etc/passwd"
                                       << "..-..-etc-passwd.png";
        QTest::newRow("empty") << ""
                               << ".png";
        // The null character is appended separately because a C string literal would end at it.
        // Each control character becomes one dash, the null included.
        QTest::newRow("control characters") << QString("a\nb\tc") + QChar(0) << "a-b-c-.png";
        QTest::newRow("unicode kept") << "Ünïcødé ✓"
                                      << "Ünïcødé ✓.png";
    }
    void captureFileName()
    {
        QFETCH(QString, label);
        QFETCH(QString, fileName);
        QCOMPARE(RegressionCapturePolicy::fileName(label), fileName);
    }

    // Long labels are cut to a valid file name, never through a multi-byte character.
    void captureFileNameIsBounded_data()
    {
        // The units take 1, 2 and 4 bytes in UTF-8, so the byte limit falls differently within
        // each of them.
        QTest::addColumn<QString>("unit");
        QTest::newRow("ascii") << "a";
        QTest::newRow("two-byte") << "é";
        QTest::newRow("four-byte surrogate pair") << "😀";
    }
    void captureFileNameIsBounded()
    {
        QFETCH(QString, unit);
        const QString name = RegressionCapturePolicy::fileName(unit.repeated(1000));
        QVERIFY(name.endsWith(".png"));
        // The limit of 255 counts bytes, not characters, as common file systems do for a single
        // name.
        QVERIFY(name.toUtf8().size() <= 255);
        // The cut must not waste space either. With 4 bytes for ".png", 251 remain; 62 four-byte
        // characters take 248, which makes 252 in all and is above the 247 required here.
        QVERIFY(name.toUtf8().size() > 255 - 4 - 4);
        QCOMPARE(QString::fromUtf8(name.toUtf8()), name); // no broken character
        // The stem must consist of whole units. The emoji takes two UTF-16 places, so a cut
        // between them would leave an odd length that no number of repeats can match.
        QCOMPARE(name.chopped(4), unit.repeated(name.chopped(4).size() / unit.size()));
    }
};

QTEST_GUILESS_MAIN(RegressionCommandsTest)
#include "tst_regressioncommands.moc"
