/*
 * Checks how shortcut bindings are built from the settings, how clashes between them are found and
 * worded, and how some are cleared by putting default keys back. Tests that need settings change
 * keys or switches on a fresh store and then ask the registry, the analyzer or the auto-fix, which
 * read that store. The store also keeps an error count and has a resolve call of its own, so some
 * tests follow a clash through both. Only errors enter that count; warnings and notes merely
 * inform.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "core/ShortcutConflictAnalyzer.h"
#include "core/ShortcutConflictAutoFix.h"
#include "core/ShortcutRegistry.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using ID = ShortcutBindingID;
using Severity = ShortcutConflictSeverity;

// The store is built together with the struct, so tests change settings through its setters after
// startup. Members are built from top to bottom, so the store must stay below the three objects it
// depends on.
struct Settings {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults onboarding{standard, folder.path()};
    SettingsStore store{defaults, onboarding};

    // What the keyboard layer reports when everything works.
    Settings() { store.setShortcutPermissionGranted(true); }
};

// Keeps the order of the conflicts, so comparing the texts also checks how they were sorted.
QStringList messages(const QList<ShortcutConflict>& conflicts)
{
    QStringList result;
    for (const ShortcutConflict& conflict : conflicts)
        result << conflict.message;
    return result;
}
} // namespace

class TestShortcutConflicts : public QObject {
    Q_OBJECT

private slots:
    void bindingsFollowTheFourSwitches_data()
    {
        QTest::addColumn<bool>("optionLayer");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("quickTasks");
        QTest::addColumn<bool>("clipboard");
        // Runs through the 16 on/off combinations, one bit for each switch, lowest bit first. Mask
        // 5, for example, is 1 + 4 and turns on the option layer and quick tasks.
        for (int mask = 0; mask < 16; ++mask) {
            QTest::addRow("switches %d%d%d%d", mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1)
                << bool(mask & 1) << bool(mask & 2) << bool(mask & 4) << bool(mask & 8);
        }
    }
    void bindingsFollowTheFourSwitches()
    {
        QFETCH(bool, optionLayer);
        QFETCH(bool, fallback);
        QFETCH(bool, quickTasks);
        QFETCH(bool, clipboard);
        Settings s;
        s.store.setOptionLayerShortcutsEnabled(optionLayer);
        s.store.setFallbackShortcutEnabled(fallback);
        s.store.setQuickTasksEnabled(quickTasks);
        s.store.setClipboardEnabled(clipboard);
        QList<ID> expected;
        // The slices below rely on the order of this list of 17: six option-layer ids, seven
        // fallback ids, three quick-task ids and the clipboard one. An id added in the middle
        // shifts the slices after it.
        const QList<ID> all = ShortcutBindingIDs::all();
        if (optionLayer)
            expected << all.mid(0, 6);
        if (fallback)
            expected << all.mid(6, 7);
        if (quickTasks)
            expected << all.mid(13, 3);
        if (clipboard)
            expected << ID::clipboardDelete;
        QList<ID> ids;
        for (const ShortcutBinding& binding : ShortcutRegistry::bindings(s.store)) {
            ids << binding.id;
            // A group that is switched off is left out of the list, not returned as inactive.
            QVERIFY(binding.isActive);
        }
        QCOMPARE(ids, expected);
    }

    void bindingTexts()
    {
        Settings s;
        s.store.setLiveShortcutKey(QStringLiteral("l"));
        const QList<ShortcutBinding> bindings = ShortcutRegistry::bindings(s.store);
        // The display text keeps the key as it was typed, while the conflict key is upper case.
        // That is how l and L are found to clash.
        QCOMPARE(bindings[0].displayChord, QStringLiteral("Alt, Alt, l"));
        QCOMPARE(bindings[0].conflictKey, QStringLiteral("L"));
        // Positions follow the id order with the four switches on: 6 is the first fallback binding
        // and 13 the first quick-task one.
        QCOMPARE(bindings[6].displayChord, QStringLiteral("Hyper+Space"));
        QCOMPARE(bindings[6].label, QStringLiteral("Toggle panel"));
        QCOMPARE(bindings[13].displayChord, QStringLiteral("Alt, Super, T"));
        QCOMPARE(bindings[14].displayChord, QStringLiteral("↩"));
        // The glyph compares as the word, so it also matches a key that is stored as "return".
        QCOMPARE(bindings[14].conflictKey, QStringLiteral("RETURN"));
        // The delete setting names keys by their place; messages name the key a PC keyboard has.
        QCOMPARE(bindings.last().id, ID::clipboardDelete);
        QCOMPARE(bindings.last().displayChord, QStringLiteral("Backspace"));
        // The names swap on display: the default setting Delete reads Backspace above, and
        // Backspace with the command sign reads Ctrl+Delete here.
        s.store.setClipboardDeleteShortcutKey(QStringLiteral("⌘Backspace"));
        // The bindings are asked for again because the list taken earlier is a copy that does not
        // follow later changes.
        QCOMPARE(ShortcutRegistry::bindings(s.store).last().displayChord, QStringLiteral("Ctrl+Delete"));
    }

    void idMembers()
    {
        QCOMPARE(ShortcutBindingIDs::all().size(), 17);
        QCOMPARE(ShortcutBindingIDs::displayLabel(ID::hyperToggle), QStringLiteral("Fallback key"));
        QVERIFY(ShortcutBindingIDs::isAutoFixable(ID::optionLayerHelp));
        QVERIFY(ShortcutBindingIDs::isAutoFixable(ID::hyperToggle));
        // hyperLive takes its key from the same setting as optionLayerLive, so putting that one
        // key back clears a clash in both layers.
        QVERIFY(!ShortcutBindingIDs::isAutoFixable(ID::hyperLive));
        QVERIFY(!ShortcutBindingIDs::isAutoFixable(ID::quickAdd));
        QVERIFY(ShortcutBindingIDs::isAutoFixable(ID::tasksSnooze));
        QVERIFY(!ShortcutBindingIDs::isAutoFixable(ID::clipboardDelete));
        QVERIFY(ShortcutBindingIDs::isSectionNavigationShortcut(ID::hyperHelp));
        QVERIFY(!ShortcutBindingIDs::isSectionNavigationShortcut(ID::hyperToggle));
        QVERIFY(ShortcutBindingIDs::isOptionLayer(ID::optionLayerMirror));
        QVERIFY(!ShortcutBindingIDs::isOptionLayer(ID::hyperMirror));
    }

    void normalisation_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("normal");
        QTest::newRow("lower") << "l"
                               << "L";
        QTest::newRow("return glyph") << "↩"
                                      << "RETURN";
        // Blanks at the ends, a line break and letter case do not matter.
        QTest::newRow("return, blanks, any case") << " rEtUrn \n"
                                                  << "RETURN";
        QTest::newRow("space") << "space"
                               << "SPACE";
        QTest::newRow("blank") << "   "
                               << "";
        // A longer text is kept whole, not cut to its first character.
        QTest::newRow("several") << "ab"
                                 << "AB";
        // This character takes two UTF-16 units, so handling the text unit by unit could split it.
        QTest::newRow("emoji") << "🙂"
                               << "🙂";
    }
    void normalisation()
    {
        QFETCH(QString, key);
        // QTEST compares with the column of that name directly, so the expected value needs no
        // QFETCH.
        QTEST(ShortcutConflictAnalyzer::normalizeConflictKey(key), "normal");
    }

    void englishList_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"Live"} << "Live";
        QTest::newRow("two") << QStringList{"Clipboard", "Live"} << "Clipboard and Live";
        // From three items on, a comma also stands before the last "and"; with two there is none.
        QTest::newRow("three") << QStringList{"Clipboard", "Live", "Tasks"} << "Clipboard, Live, and Tasks";
    }
    void englishList()
    {
        QFETCH(QStringList, items);
        QTEST(ShortcutConflictAnalyzer::englishList(items), "text");
    }

    void defaultsGiveTwoNotes()
    {
        Settings s;
        const QList<ShortcutConflict> conflicts = ShortcutConflictAnalyzer::analyze(s.store);
        QCOMPARE(messages(conflicts),
                 (QStringList{"Quick Add uses Alt, Super, T; the Tasks tab uses double-Alt then T",
                              "Return opens task details in the list before Complete runs. Use C or D to complete "
                              "without opening details"}));
        QCOMPARE(conflicts[0].shortMessage, QStringLiteral("Different chords — Quick Add is Alt+Super, Tasks is double-Alt"));
        QVERIFY(ShortcutConflictAnalyzer::errorConflicts(s.store).isEmpty());
        // Neither note is an error, so the auto-fix has nothing to work on.
        QVERIFY(!ShortcutConflictAutoFix::canResolve(s.store));
        QCOMPARE(s.store.shortcutConflictErrorCount(), 0);
    }

    void duplicateSectionKeys()
    {
        Settings s;
        s.store.setLiveShortcutKey(QStringLiteral("l"));
        // The two keys differ only in case and count as the same. Both settings feed the
        // double-Alt chords and the Hyper chords, so one mistake gives two errors.
        s.store.setClipboardShortcutKey(QStringLiteral("L"));
        const QList<ShortcutConflict> errors = ShortcutConflictAnalyzer::errorConflicts(s.store);
        QCOMPARE(messages(errors), (QStringList{"Alt, Alt, l is assigned to Clipboard and Live",
                                                "Hyper+l is assigned to Clipboard and Live"}));
        QCOMPARE(errors[0].shortMessage, QStringLiteral("Used by Clipboard and Live"));
        QVERIFY(errors[0].id.startsWith(QStringLiteral("2|optionLayerClipboard,optionLayerLive|")));
        QVERIFY(ShortcutConflictAutoFix::resolve(s.store));
        // Both sides of the clash go back to their defaults, L and C, not just one of them.
        QCOMPARE(s.store.liveShortcutKey(), QStringLiteral("L"));
        QCOMPARE(s.store.clipboardShortcutKey(), QStringLiteral("C"));
        QCOMPARE(s.store.shortcutHelpKey(), QStringLiteral("."));
    }

    void toggleAndLiveOnOneKey()
    {
        Settings s;
        // The spy is set up before the key changes, so it sees the count go from 0 to 2 and, after
        // the repair, from 2 to 0: two signals in all.
        QSignalSpy count(&s.store, &SettingsStore::shortcutConflictErrorCountChanged);
        s.store.setFallbackShortcutKey(QStringLiteral("L"));
        const QList<ShortcutConflict> errors = ShortcutConflictAnalyzer::errorConflicts(s.store);
        // The toggle has no double-Alt chord, so only the Hyper chord clashes. It is reported
        // twice for the same bindings, once in the general wording and once in a wording for this
        // pair.
        QCOMPARE(messages(errors), (QStringList{"Hyper+L is assigned to Live and Toggle panel",
                                                "Hyper+L is assigned to both Toggle and Live"}));
        QCOMPARE(errors[0].bindingIDs, errors[1].bindingIDs);
        QCOMPARE(s.store.shortcutConflictErrorCount(), 2);
        QCOMPARE(count.count(), 1);
        // The text names the other side. Beside the Live picker that is the toggle, under its
        // label "Fallback key"; with no binding given, it is Live.
        QCOMPARE(errors[1].inlineMessage(ID::hyperLive), QStringLiteral("Also used by Fallback key"));
        QCOMPARE(errors[1].inlineMessage(std::nullopt), QStringLiteral("Also used by Live"));
        QVERIFY(s.store.resolveShortcutConflicts());
        // Only the toggle had left its default, so Space comes back and Live keeps L.
        QCOMPARE(s.store.fallbackShortcutKey(), QStringLiteral("Space"));
        QCOMPARE(s.store.liveShortcutKey(), QStringLiteral("L"));
        QCOMPARE(s.store.shortcutConflictErrorCount(), 0);
        QCOMPARE(count.count(), 2);
    }

    void snoozeOnTheTasksKeyWarns()
    {
        Settings s;
        s.store.setSnoozeTaskShortcutKey(QStringLiteral("T"));
        const QList<ShortcutConflict> conflicts = ShortcutConflictAnalyzer::analyze(s.store);
        // The warning stands first because it sorts ahead of the two notes that the default
        // settings already give.
        QCOMPARE(conflicts.first().severity, Severity::warning);
        QCOMPARE(conflicts.first().message,
                 QStringLiteral("Snooze task uses T, which may fire the Tasks tab shortcut when the command strip is active"));
        QCOMPARE(conflicts.first().inlineMessage(ID::tasksSnooze), QStringLiteral("May clash with Tasks"));
        QVERIFY(ShortcutConflictAnalyzer::errorConflicts(s.store).isEmpty());
        // The auto-fix acts on errors only, so it reports false and a warning is left to the user.
        QVERIFY(!ShortcutConflictAutoFix::resolve(s.store));
    }

    void optionLayerOffDropsItsConflicts()
    {
        Settings s;
        // With the layer on, the missing permission, the snooze key and the Quick Add chord would
        // each be reported as well. They concern double-Alt chords, so this switch removes them
        // together.
        s.store.setOptionLayerShortcutsEnabled(false);
        s.store.setShortcutPermissionGranted(false);
        s.store.setSnoozeTaskShortcutKey(QStringLiteral("T"));
        // Only the Return note is left (it does not depend on the layer).
        QCOMPARE(ShortcutConflictAnalyzer::analyze(s.store).size(), 1);
    }

    void runtimeWarnings()
    {
        Settings s;
        s.store.setShortcutRegistrationWarnings({QStringLiteral("Hyper+C could not be registered")});
        s.store.setFallbackShortcutConflictWarning(QStringLiteral("Alt double-tap needs Input Monitoring permission. The fallback shortcut remains available"));
        s.store.setShortcutPermissionGranted(false);
        const QList<ShortcutConflict> conflicts = ShortcutConflictAnalyzer::analyze(s.store);
        QCOMPARE(conflicts[0].message, QStringLiteral("Hyper+C could not be registered"));
        QVERIFY(conflicts[0].bindingIDs.isEmpty());
        // Only the registration text counts as an error. The fallback warning and the missing
        // permission do not raise the count.
        QCOMPARE(s.store.shortcutConflictErrorCount(), 1);
        // The error names no binding, so there is no key to put back and the resolve call below
        // returns false.
        QVERIFY(ShortcutConflictAnalyzer::assignableErrorConflicts(s.store).isEmpty());
        QVERIFY(!s.store.resolveShortcutConflicts());
        const auto permission = std::find_if(conflicts.begin(), conflicts.end(), [](const ShortcutConflict& c) {
            return c.message == QStringLiteral("Input Monitoring permission is required for global double-tap Alt shortcuts");
        });
        QVERIFY(permission != conflicts.end());
        // One entry covers the six option-layer bindings, instead of one entry for each.
        QCOMPARE(permission->bindingIDs.size(), 6);
        // Six bindings below error: never shown beside a picker.
        QCOMPARE(ShortcutConflictAnalyzer::primaryConflict(ID::optionLayerLive, s.store), std::nullopt);
    }

    void sortIsStableBySeverityThenMessage()
    {
        const QList<ShortcutConflict> sorted = ShortcutConflictAnalyzer::sort(
            {ShortcutConflict(Severity::info, {}, "b"), ShortcutConflict(Severity::error, {}, "z"),
             ShortcutConflict(Severity::info, {}, "a"), ShortcutConflict(Severity::warning, {}, "m"),
             ShortcutConflict(Severity::error, {}, "c")});
        // Severity decides first, with errors before warnings before notes. The message decides
        // within a severity, so c comes before z and a before b.
        QCOMPARE(messages(sorted), (QStringList{"c", "z", "m", "a", "b"}));
    }

    void unavailableOptions()
    {
        Settings s;
        const QStringList candidates{"Space", "l", "C", "K", "T", ".", "return"};
        // Space is the toggle's own key, K is free, and Return is not part of a Hyper chord. The
        // small l is listed as the caller spelt it, although the setting holds L.
        QCOMPARE(ShortcutConflictAnalyzer::unavailableOptions(ID::hyperToggle, s.store, candidates),
                 (QSet<QString>{"l", "C", "T", "."}));
        // Live may keep its own letter, but Space is taken: the Live key also forms a Hyper chord,
        // which would meet the toggle's.
        QCOMPARE(ShortcutConflictAnalyzer::unavailableOptions(ID::optionLayerLive, s.store, candidates),
                 (QSet<QString>{"Space", "C", "T", "."}));
        QCOMPARE(ShortcutConflictAnalyzer::unavailableOptions(ID::tasksComplete, s.store, candidates), (QSet<QString>{}));
        // Without the fallback layer the toggle has no chord that could clash, so nothing is ruled
        // out.
        s.store.setFallbackShortcutEnabled(false);
        QCOMPARE(ShortcutConflictAnalyzer::unavailableOptions(ID::hyperToggle, s.store, candidates), (QSet<QString>{}));
    }

    void liveOnSpaceCannotBeFixed()
    {
        Settings s;
        s.store.setLiveShortcutKey(QStringLiteral("Space"));
        // This says only that some key in the clash could be put back. Whether that clears the
        // errors is known from the result of resolve().
        QVERIFY(ShortcutConflictAutoFix::canResolve(s.store));
        // Only the toggle's key is put back, which it already has: the clash stays.
        QVERIFY(!ShortcutConflictAutoFix::resolve(s.store));
        QCOMPARE(s.store.fallbackShortcutKey(), QStringLiteral("Space"));
        QCOMPARE(s.store.liveShortcutKey(), QStringLiteral("Space"));
        // Two errors remain, as many as when the toggle is moved onto the Live key.
        QCOMPARE(s.store.shortcutConflictErrorCount(), 2);
    }

    void hugeAndOddKeysStillAnswer()
    {
        Settings s;
        // Each key has 1,048,576 characters, and the two differ only in case, so they clash in
        // both layers.
        s.store.setLiveShortcutKey(QString(1 << 20, QLatin1Char('x')));
        s.store.setClipboardShortcutKey(QString(1 << 20, QLatin1Char('X')));
        const QList<ShortcutConflict> errors = ShortcutConflictAnalyzer::errorConflicts(s.store);
        QCOMPARE(errors.size(), 2);
        // The message has to shorten the key, since quoting it whole would take more than a
        // million characters.
        QVERIFY(errors[0].message.size() < 200);
        QVERIFY(ShortcutConflictAutoFix::resolve(s.store));
    }
};

QTEST_GUILESS_MAIN(TestShortcutConflicts)
#include "tst_shortcutconflicts.moc"
