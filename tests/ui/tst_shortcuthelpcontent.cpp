// What the shortcut help sheet lists for the current settings, in the desktop's key names.
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "views/ShortcutHelpContent.h"

#include <QtTest>

namespace {
// Keeps the list's order, so a comparison against the result checks the order of the sections as
// well as which ones are there. An empty list gives an empty result.
QStringList ids(const QList<ShortcutHelpContent::Section>& sections)
{
    QStringList result;
    for (const auto& s : sections)
        result << s.id;
    return result;
}
QStringList rowIds(const ShortcutHelpContent::Section& section)
{
    QStringList result;
    for (const auto& r : section.rows)
        result << r.id;
    return result;
}
// Returns the first section with this id, or nullptr when none matches. The pointer refers into
// the caller's list, so that list must outlive it and stay unmodified while it is used.
const ShortcutHelpContent::Section* find(const QList<ShortcutHelpContent::Section>& sections, const QString& id)
{
    for (const auto& s : sections)
        if (s.id == id)
            return &s;
    return nullptr;
}
} // namespace

// Each test changes settings through m_settings, asks ShortcutHelpContent for the sections and
// compares ids or key caps. Tests that set nothing on a switch or key rely on the defaults that a
// fresh store yields.
class TestShortcutHelpContent : public QObject {
    Q_OBJECT

    std::unique_ptr<InMemoryKeyValueStore> m_defaults;
    std::unique_ptr<PermissionsOnboardingDefaults> m_onboarding;
    std::unique_ptr<SettingsStore> m_settings;

private slots:
    // Qt Test runs this before every test function and every data row, so a switch or key set by
    // one case never reaches the next. The order matters: the onboarding defaults take the store
    // by reference, and the settings take both.
    void init()
    {
        m_defaults = std::make_unique<InMemoryKeyValueStore>();
        m_onboarding = std::make_unique<PermissionsOnboardingDefaults>(*m_defaults, QDir::tempPath());
        m_settings = std::make_unique<SettingsStore>(*m_defaults, *m_onboarding);
    }

    // Each row gives the two switches, then the expected section ids per column and the row ids of
    // "while-open". Quick tasks govern "anywhere" on the left, the clipboard switch governs
    // "clipboard" on the right.
    void sectionsFollowTheSwitches_data()
    {
        QTest::addColumn<bool>("quickTasks");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("right");
        QTest::addColumn<QStringList>("whileOpen");
        QTest::newRow("everything on") << true << true << QStringList{"open", "go", "anywhere"}
                                       << QStringList{"clipboard", "while-open"} << QStringList{"arrows", "esc"};
        QTest::newRow("quick tasks off") << false << true << QStringList{"open", "go"}
                                         << QStringList{"clipboard", "while-open"} << QStringList{"arrows", "esc"};
        // The only combination that lists "space": it needs quick tasks on and the clipboard off.
        // Turning either switch the other way leaves just "arrows" and "esc".
        QTest::newRow("clipboard off") << true << false << QStringList{"open", "go", "anywhere"}
                                       << QStringList{"while-open"} << QStringList{"arrows", "space", "esc"};
        QTest::newRow("both off") << false << false << QStringList{"open", "go"} << QStringList{"while-open"}
                                  << QStringList{"arrows", "esc"};
    }
    void sectionsFollowTheSwitches()
    {
        QFETCH(bool, quickTasks);
        QFETCH(bool, clipboard);
        QFETCH(QStringList, left);
        QFETCH(QStringList, right);
        QFETCH(QStringList, whileOpen);
        m_settings->setQuickTasksEnabled(quickTasks);
        m_settings->setClipboardEnabled(clipboard);
        const auto sections = ShortcutHelpContent::sections(*m_settings);
        const auto [l, r] = ShortcutHelpContent::columnSections(sections);
        QCOMPARE(ids(l), left);
        QCOMPARE(ids(r), right);
        // A failed QCOMPARE returns from the test, so the check of the right column above has
        // already confirmed "while-open" before this result is dereferenced.
        QCOMPARE(rowIds(*find(sections, QStringLiteral("while-open"))), whileOpen);
    }

    void keysShowAsTheyAreMeant()
    {
        m_settings->setLiveShortcutKey(QStringLiteral("l"));
        m_settings->setClipboardDeleteShortcutKey(QStringLiteral("⌘Backspace"));
        const auto sections = ShortcutHelpContent::sections(*m_settings);
        const auto* open = find(sections, QStringLiteral("open"));
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro arguments at the comma inside the braces.
        QCOMPARE(open->rows[0].keys, (QStringList{"Alt", "Alt"}));
        QCOMPARE(open->rows[0].join, ShortcutHelpContent::KeyJoin::Comma);
        // The fallback key is shown as stored beside "Hyper".
        QCOMPARE(open->rows[1].keys, (QStringList{"Hyper", "Space"}));
        // The key was stored as lower-case "l" but its cap is upper case.
        QCOMPARE(find(sections, QStringLiteral("go"))->rows[0].keys, QStringList{"L"});
        const auto* anywhere = find(sections, QStringLiteral("anywhere"));
        QCOMPARE(anywhere->rows[0].keys, (QStringList{"Alt", "Super", "T"})); // the chord actually grabbed
        const auto* clipboard = find(sections, QStringLiteral("clipboard"));
        QCOMPARE(clipboard->rows[4].id, QStringLiteral("clip-delete"));
        // The stored "⌘Backspace" becomes one cap: ⌘ turns into "Ctrl+" and Backspace into ⌦. The
        // digit row below instead has Ctrl as a separate cap.
        QCOMPARE(clipboard->rows[4].keys, QStringList{"Ctrl+⌦"});
        QCOMPARE(clipboard->rows[6].keys, (QStringList{"Ctrl", "1–9"}));
    }

    void fallbackOffLeavesOnlyTheAltDoubleTap()
    {
        m_settings->setFallbackShortcutEnabled(false);
        // The section list is a temporary here; rowIds copies the ids out before the full
        // expression ends, so the pointer from find must not be kept beyond it.
        QCOMPARE(rowIds(*find(ShortcutHelpContent::sections(*m_settings), QStringLiteral("open"))),
                 QStringList{"open-option"});
    }

    // The label swaps only the key name and keeps a ⌘ prefix, so "⌘Delete" gives "⌘⌫". Turning ⌘
    // into "Ctrl+" is not part of deleteKeyLabel's result.
    void deleteKeyLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("delete") << "Delete"
                                << "⌫";
        QTest::newRow("backspace") << "Backspace"
                                   << "⌦";
        QTest::newRow("command delete") << "⌘Delete"
                                        << "⌘⌫";
        QTest::newRow("command backspace") << "⌘Backspace"
                                           << "⌘⌦";
        // Matching is case-sensitive: "delete" comes back unchanged, just like a key with no
        // symbol of its own.
        QTest::newRow("lower case") << "delete"
                                    << "delete";
        QTest::newRow("other") << "X"
                               << "X";
    }
    void deleteKeyLabels()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(ShortcutHelpContent::deleteKeyLabel(key), label);
    }

    void unknownSectionsAreShownNowhere()
    {
        // columnSections places sections by known id, so "stray" is dropped from both columns
        // while "go" still lands on the left, even though neither has rows.
        QList<ShortcutHelpContent::Section> sections{{"stray", "Stray", {}}, {"go", "Go", {}}};
        const auto [left, right] = ShortcutHelpContent::columnSections(sections);
        QCOMPARE(ids(left), QStringList{"go"});
        QVERIFY(right.isEmpty());
        QCOMPARE(ShortcutHelpContent::dismissHint(QStringLiteral(".")), QStringLiteral("Esc or . closes"));
    }

    void handEditedLongKeysAreCut()
    {
        // 1 << 20 makes a key of 1,048,576 characters, far beyond what a cap can show. The cut cap
        // must stay under 30 characters, including the ellipsis that marks it.
        m_settings->setFallbackShortcutKey(QString(1 << 20, QLatin1Char('k')));
        m_settings->setQuickAddTaskShortcutKey(QString(1 << 20, QLatin1Char('q')));
        const auto sections = ShortcutHelpContent::sections(*m_settings);
        const QString toggleCap = find(sections, "open")->rows[1].keys[1];
        QVERIFY(toggleCap.size() < 30);
        QVERIFY(toggleCap.endsWith(QStringLiteral("…")));
        QVERIFY(find(sections, "anywhere")->rows[0].keys[2].size() < 30);
        // The fixed words "Esc or " and " closes" take 14 characters, so a hint under 60 leaves at
        // most 45 for the key.
        QVERIFY(ShortcutHelpContent::dismissHint(QString(1 << 20, QLatin1Char('.'))).size() < 60);
    }
};

// Runs the tests with a QCoreApplication and no GUI, so the help content has to be built without
// needing a display.
QTEST_GUILESS_MAIN(TestShortcutHelpContent)
#include "tst_shortcuthelpcontent.moc"
