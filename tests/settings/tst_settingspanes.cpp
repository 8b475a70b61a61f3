/*
 * Tests the settings panes on in-memory stores, a hand-moved clock and a fake permission probe.
 * Some tests feed plain values to the formatting and text helpers, others build row lists straight
 * from a store and a SettingsPaneInputs, and the later ones work a SettingsSplitModel and then
 * read back the store and the rows. The model gets its store, clock and callbacks through
 * SettingsServices, so a test fills in the hooks, calls setServices, picks a section or puts the
 * model on screen, and only then looks up a row's index.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "core/ShortcutConflictAnalyzer.h"
#include "features/settings/SettingRowFormat.h"
#include "features/settings/SettingsPaneContent.h"
#include "features/settings/SettingsPanelSection.h"
#include "features/settings/SettingsServices.h"
#include "features/settings/SettingsSplitModel.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Members are built in the order written: onboarding takes standard and the folder path, store
// takes defaults and onboarding, services takes store and time. Moving one above what it uses
// would hand over an object not yet built. Destruction runs backwards, so whatever services was
// given outlives it.
struct Fixture {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults onboarding{standard, folder.path()};
    SettingsStore store{defaults, onboarding};
    VirtualTime time;
    FakePermissionProbe permissions;
    // One VirtualTime fills both time arguments, so a single advance() drives what the model
    // schedules through the services.
    SettingsServices services{store, time, time};
    // The probe is handed over as a pointer, so a test can change permissions.granted later and
    // the next poll sees it.
    Fixture() { services.permissions = &permissions; }
};

// Flattens rows to kind:title strings, so that one list comparison checks kind, wording and order
// together. A row without a title leaves the bare kind and colon, as in "snooze:".
QStringList titles(const QList<SettingsRow>& rows)
{
    QStringList result;
    for (const SettingsRow& row : rows)
        result << SettingsRow::kindName(row.kind) + QLatin1Char(':') + row.title;
    return result;
}

// Gives the first row with this key, or null when there is none, which the tests also use to show
// that a row is absent. The pointer goes into the list passed in, so that list must stay alive and
// unchanged while the row is read.
const SettingsRow* rowWithKey(const QList<SettingsRow>& rows, const QString& key)
{
    for (const SettingsRow& row : rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

// Finds the position of the first row with this key in the section the model shows now, or -1.
// Select the section before calling this: an index means nothing in another section's list.
int indexOfKey(SettingsSplitModel& model, const QString& key)
{
    const QList<SettingsRow>& rows = model.rows()->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].key == key)
            return i;
    }
    return -1;
}

} // namespace

// Qt Test runs each _data slot before the slot of the same name and then runs that slot once per
// data row, so the slot names must pair up and the QFETCH names must match the columns. Tests that
// need a store build their own Fixture, so no setting carries over from one run to the next.
class TestSettingsPanes : public QObject {
    Q_OBJECT

private slots:
    // The parser may neither trim nor fold case: a lower-case title, a leading blank and an empty
    // text must all give no section. The long row holds 1 << 20 = 1048576 letters A, the first
    // letter of About, and has to be refused too.
    void sectionsParseOnlyTheirExactTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("section"); // -1: none
        QTest::newRow("General") << "General" << int(SettingsPanelSection::General);
        QTest::newRow("Shortcuts") << "Shortcuts" << int(SettingsPanelSection::Shortcut);
        QTest::newRow("About") << "About" << int(SettingsPanelSection::About);
        QTest::newRow("lower case") << "shortcuts" << -1;
        QTest::newRow("blank around") << " About" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('A')) << -1;
    }
    void sectionsParseOnlyTheirExactTitle()
    {
        QFETCH(QString, text);
        QFETCH(int, section);
        const auto parsed = SettingsPanelSections::fromRawValue(text);
        // Turning an empty result into -1 lets one comparison cover the accepted and the refused
        // texts.
        QCOMPARE(parsed ? int(*parsed) : -1, section);
    }

    // Both lists are gathered in the order of allCases(), so adding, moving or renaming a section
    // fails here until the lists are brought in line. Title and enumerator can differ: Shortcut
    // has the title "Shortcuts".
    void sectionsKeepTheirOrderAndSymbols()
    {
        QStringList titles;
        QStringList symbols;
        for (SettingsPanelSection section : SettingsPanelSections::allCases()) {
            titles << SettingsPanelSections::title(section);
            symbols << SettingsPanelSections::symbolName(section);
        }
        QCOMPARE(titles, QStringList({"General", "Live", "Clipboard", "Tasks", "Shortcuts", "Permissions", "About"}));
        QCOMPARE(symbols, QStringList({"switch.2", "waveform.path", "doc.on.clipboard", "checklist", "keyboard", "lock.shield", "info.circle"}));
    }

    // The height shares what is left of the pane after taking off 12 twice among seven rows, held
    // between 24 and 30. A pane of 200 gives 176 / 7, about 25.1. One of 150 gives 126 / 7 = 18
    // and is raised to 24; one of 300 gives 276 / 7, about 39.4, and is lowered to 30.
    void islandSidebarRowsFitThePane_data()
    {
        QTest::addColumn<double>("paneHeight");
        QTest::addColumn<double>("rowHeight");
        QTest::newRow("200") << 200.0 << (200.0 - 12 - 12) / 7;
        QTest::newRow("150: lower bound") << 150.0 << 24.0;
        QTest::newRow("300: upper bound") << 300.0 << 30.0;
        QTest::newRow("negative") << -50.0 << 24.0;
        // NaN compares false with every number, so a plain clamp can pass it through unchanged.
        // The layout still needs a usable height, and the lower bound is the one expected.
        QTest::newRow("NaN") << std::nan("") << 24.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 30.0;
        QTest::newRow("huge") << 1e300 << 30.0;
    }
    void islandSidebarRowsFitThePane()
    {
        QFETCH(double, paneHeight);
        QFETCH(double, rowHeight);
        // QCOMPARE allows doubles a small relative difference, so the division by seven need not
        // agree to the last bit.
        QCOMPARE(SettingsIslandSidebarLayout::rowHeight(paneHeight), rowHeight);
    }

    // Each value passes two steps: displayedValue brings it into the range, then formattedValue
    // turns it into text. The second step sees only the number and the suffix, not the bounds, so
    // NaN and infinity must be gone by then.
    void sliderValuesReadAsWritten_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("text");
        QTest::newRow("minutes") << 15.0 << 0.0 << 60.0 << "m"
                                 << "15m";
        // 2.5 tells rounding away from zero from rounding to even, which would give 2m. The 2.49
        // row below makes sure that the value is not simply rounded up.
        QTest::newRow("half rounds away from zero") << 2.5 << 0.0 << 60.0 << "m"
                                                    << "3m";
        QTest::newRow("below half") << 2.49 << 0.0 << 60.0 << "m"
                                    << "2m";
        QTest::newRow("seconds keep two decimals") << 0.25 << 0.0 << 2.0 << "s"
                                                   << "0.25s";
        // The minimum is 1 here so that a NaN shown as 0 is caught; with a minimum of 0 the two
        // results would look the same.
        QTest::newRow("NaN shows the lower bound") << std::nan("") << 1.0 << 90.0 << "d"
                                                   << "1d";
        QTest::newRow("infinite clamps") << std::numeric_limits<double>::infinity() << 1.0 << 90.0 << "d"
                                         << "90d";
        QTest::newRow("1e300 clamps") << 1e300 << 0.0 << 60.0 << "m"
                                      << "60m";
        QTest::newRow("negative clamps") << -4.0 << 0.0 << 60.0 << "m"
                                         << "0m";
        // The maximum of 1e6 keeps clamping out of the way, so this row is about the digits alone:
        // a locale's thousands separator, as in 12,345, must not appear.
        QTest::newRow("no grouping") << 12345.0 << 0.0 << 1e6 << "d"
                                     << "12345d";
    }
    void sliderValuesReadAsWritten()
    {
        QFETCH(double, value);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, suffix);
        QFETCH(QString, text);
        QCOMPARE(SettingSliderFormat::formattedValue(SettingSliderFormat::displayedValue(value, minimum, maximum), suffix), text);
    }

    // Control characters are dropped, not turned into blanks, so "A\nB\tC" becomes "ABC". A text
    // that is too long keeps its first 64 characters and gets an ellipsis (U+2026) after them, so
    // 100 letters come out as 64 and the mark.
    void keyValuesShowOnOneBoundedLine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "T"
                               << "T";
        QTest::newRow("control characters") << "A\nB\tC"
                                            << "ABC";
        QTest::newRow("long") << QString(100, QLatin1Char('x')) << QString(64, QLatin1Char('x')) + QChar(0x2026);
        // Each emoji takes two UTF-16 units, so this text has 63 + 4 = 67 units. A cut at 64 would
        // fall in the middle of the first emoji and leave half a surrogate pair; the cut has to
        // step back to 63 before the ellipsis is added.
        QTest::newRow("emoji kept whole") << QString(63, QLatin1Char('x')) + QStringLiteral("😀😀") << QString(63, QLatin1Char('x')) + QChar(0x2026);
    }
    void keyValuesShowOnOneBoundedLine()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(SettingOptionLabel::singleLine(value), shown);
    }

    // Subtitle and button must switch together, and both go by the trimmed version. "  \n" has
    // nothing left after trimming and counts as no update, while "  2.1 " is shown as 2.1 without
    // its blanks.
    void updateRowFollowsTheAvailableVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("button");
        QTest::newRow("none") << ""
                              << ""
                              << "Check for Updates";
        QTest::newRow("blank") << "  \n"
                               << ""
                               << "Check for Updates";
        QTest::newRow("padded") << "  2.1 "
                                << "Version 2.1 is available"
                                << "Update Now";
    }
    void updateRowFollowsTheAvailableVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, subtitle);
        QFETCH(QString, button);
        QCOMPARE(SettingsPaneContent::updateSubtitle(version), subtitle);
        QCOMPARE(SettingsPaneContent::updateButtonTitle(version), button);
    }

    // A blank build drops the brackets along with the number. With both parts blank a dash is
    // shown, so the row never has an empty value.
    void versionSummaryNamesTheBuild()
    {
        QCOMPARE(SettingsPaneContent::versionSummary("1.4.2", "57"), QString("1.4.2 (build 57)"));
        QCOMPARE(SettingsPaneContent::versionSummary(" ", ""), QString("—"));
        QCOMPARE(SettingsPaneContent::versionSummary("1.0", " "), QString("1.0"));
    }

    // The entries are kind:title as titles() makes them, so a new row has to be entered here at
    // its exact place. The lists hold for a fresh store and the inputs set in the test: Customize
    // keys, for example, is a lone disclosure because the customization rows are not asked for.
    void panesListTheirRowsInOrder_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("General") << int(SettingsPanelSection::General)
                                 << QStringList{"caption:Kalvor opens from the notch on your display", "toggle:Open at Login",
                                                "toggle:Open on hover", "toggle:Keep window open", "toggle:External hover glow",
                                                "header:Updates", "action:Kalvor 1.2"};
        QTest::newRow("Live") << int(SettingsPanelSection::Live)
                              << QStringList{"guarded:Calendar", "guarded:Now playing", "guarded:Upcoming tasks"};
        QTest::newRow("Clipboard") << int(SettingsPanelSection::Clipboard) << QStringList{"toggle:Capture history", "picker:Delete item"};
        QTest::newRow("Tasks") << int(SettingsPanelSection::Tasks)
                               << QStringList{"toggle:Enable Quick Tasks", "picker:Quick Add Task",
                                              "caption:Works from any app. Select text first to use it as the task title.",
                                              "header:Snooze", "snooze:", "picker:Default snooze", "header:Tasks tab shortcuts",
                                              "picker:Complete task", "picker:Snooze task", "header:Reminders", "toggle:Due reminders",
                                              "slider:Reminder lead time", "slider:Auto-archive completed"};
        QTest::newRow("Shortcuts") << int(SettingsPanelSection::Shortcut)
                                   << QStringList{"toggle:Focused command mode", "toggle:Always display command strip",
                                                  "action:Shortcut guide", "disclosure:Customize keys", "action:Input Monitoring",
                                                  "toggle:Fallback shortcuts", "picker:Fallback key", "readonly:Show command strip"};
        QTest::newRow("Permissions") << int(SettingsPanelSection::Permissions)
                                     << QStringList{"header:Essentials", "action:Input Monitoring", "action:Accessibility", "header:Setup",
                                                    "action:Permissions guide",
                                                    "footnote:Calendar, Mirror, and media controls ask when you use those features"};
        QTest::newRow("About") << int(SettingsPanelSection::About)
                               << QStringList{"aboutHeader:Kalvor", "header:Version", "readonly:Kalvor", "header:Need a hand?",
                                              "action:Email Support", "header:Around the web", "action:Support page", "action:Website",
                                              "action:Privacy"};
    }
    void panesListTheirRowsInOrder()
    {
        QFETCH(int, section);
        QFETCH(QStringList, rows);
        Fixture f;
        SettingsPaneInputs in;
        // The version ends up in the title "Kalvor 1.2" of the General pane. The addresses and the
        // mail flag bring in the help and web rows of About, which are left out when the inputs
        // are empty.
        in.shortVersion = "1.2";
        in.websiteUrl = "https://kalvor.example";
        in.supportPageUrl = "https://kalvor.example/support";
        in.privacyUrl = "https://kalvor.example/privacy";
        in.hasSupportMail = true;
        QCOMPARE(titles(SettingsPaneContent::rows(SettingsPanelSection(section), f.store, in)), rows);
    }

    // rows() builds its list from the store and inputs as they are at the call, so a change to
    // either shows only in a list built afterwards. That is why the Live rows are fetched a second
    // time once the switch has been turned off.
    void conditionalRowsFollowTheirConditions()
    {
        Fixture f;
        SettingsPaneInputs in;
        // Calendar access only while the switch is on and access is denied.
        in.calendarAccessDenied = true;
        auto live = SettingsPaneContent::rows(SettingsPanelSection::Live, f.store, in);
        QVERIFY(rowWithKey(live, "openCalendarSettings"));
        QCOMPARE(rowWithKey(live, "openCalendarSettings")->subtitle, QString("Allow Kalvor to read events in Settings"));
        // Access stays denied in the inputs, so the row can only go because of the switch. The
        // guarded setter accepts the change since Calendar is not the last Live section of a fresh
        // store.
        f.store.setCalendarIntegrationEnabled(false);
        live = SettingsPaneContent::rows(SettingsPanelSection::Live, f.store, in);
        QVERIFY(!rowWithKey(live, "openCalendarSettings"));
        // The resolve card only with error conflicts; the customisation rows only while open.
        in.errorConflicts = {ShortcutConflict(ShortcutConflictSeverity::error,
                                              {ShortcutBindingID::optionLayerLive, ShortcutBindingID::optionLayerTasks},
                                              "Alt, Alt, L is used twice")};
        in.showsShortcutCustomization = true;
        // A fresh store lists the Input Monitoring action in this pane; with the permission
        // granted there is nothing left to ask for and the row must go.
        f.store.setShortcutPermissionGranted(true);
        const auto shortcuts = SettingsPaneContent::rows(SettingsPanelSection::Shortcut, f.store, in);
        QCOMPARE(shortcuts.first().kind, SettingsRow::Kind::ResolveCard);
        QVERIFY(!rowWithKey(shortcuts, "openInputMonitoringSettings"));
        QVERIFY(rowWithKey(shortcuts, "liveShortcutKey"));
        QCOMPARE(rowWithKey(shortcuts, "liveShortcutKey")->prefix, QString("Alt, Alt, "));
        QCOMPARE(rowWithKey(shortcuts, "fallbackShortcutEnabled")->subtitle,
                 QString("Use Hyper+Space to toggle, or Hyper+section key to navigate directly"));
        // A build without addresses leaves out the rows it cannot serve, and their headers.
        const auto about = SettingsPaneContent::rows(SettingsPanelSection::About, f.store, SettingsPaneInputs());
        QCOMPARE(titles(about), QStringList({"aboutHeader:Kalvor", "header:Version", "readonly:Kalvor"}));
    }

    // The two accent columns are the same severity on the two surfaces: the second argument of
    // accentOpacity is false for the window and true for the island, where the accent is weaker at
    // each severity.
    void conflictMarksFollowTheSeverity_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<double>("windowAccent");
        QTest::addColumn<double>("islandAccent");
        QTest::newRow("info") << int(ShortcutConflictSeverity::info) << "info.circle.fill"
                              << "cyan" << 0.7 << 0.55;
        QTest::newRow("warning") << int(ShortcutConflictSeverity::warning) << "exclamationmark.triangle.fill"
                                 << "orange" << 0.85 << 0.72;
        QTest::newRow("error") << int(ShortcutConflictSeverity::error) << "xmark.octagon.fill"
                               << "red" << 0.85 << 0.72;
    }
    void conflictMarksFollowTheSeverity()
    {
        QFETCH(int, severity);
        QFETCH(QString, symbol);
        QFETCH(QString, tint);
        QFETCH(double, windowAccent);
        QFETCH(double, islandAccent);
        const auto s = ShortcutConflictSeverity(severity);
        QCOMPARE(SettingConflictStyle::symbol(s), symbol);
        QCOMPARE(SettingConflictStyle::tint(s), tint);
        QCOMPARE(SettingConflictStyle::accentOpacity(s, false), windowAccent);
        QCOMPARE(SettingConflictStyle::accentOpacity(s, true), islandAccent);
        // Rows carry their severity as a name in conflictSeverity, so turning a severity into its
        // name and back must give the same one.
        QVERIFY(SettingConflictStyle::severityFromName(SettingConflictStyle::severityName(s)) == s);
        // The lookup is case-sensitive: "error" is the name in use, so "Error" must find nothing.
        QVERIFY(!SettingConflictStyle::severityFromName("Error"));
    }

    // With a fix on offer, the detail is the message of the first conflict that the fix can mend;
    // otherwise it is that of the first conflict in the list. For hyperOnly, quickAdd, layer this
    // gives "layer clash" with the fix and "hyper clash" without it. When none can be mended, as
    // with quickAdd and hyperOnly, it falls back to the first, "quick add clash".
    void theConflictCardSaysWhatNeedsAFix_data()
    {
        using ID = ShortcutBindingID;
        const ShortcutConflict hyperOnly(ShortcutConflictSeverity::error, {ID::hyperLive, ID::hyperMirror}, "hyper clash");
        const ShortcutConflict quickAdd(ShortcutConflictSeverity::error, {ID::quickAdd, ID::clipboardDelete}, "quick add clash");
        const ShortcutConflict layer(ShortcutConflictSeverity::error, {ID::optionLayerLive, ID::optionLayerTasks}, "layer clash");
        QTest::addColumn<QList<ShortcutConflict>>("conflicts");
        QTest::addColumn<bool>("canAutoFix");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        // An empty list must still give a text, so the detail has a general sentence to fall back
        // on. The headline counts 0 like a plural and leaves out the number only for exactly one
        // conflict.
        QTest::newRow("none") << QList<ShortcutConflict>() << true << "0 shortcut issues need a fix"
                              << "Some shortcuts share the same key";
        QTest::newRow("one") << QList{layer} << true << "Shortcuts need a fix"
                             << "layer clash";
        QTest::newRow("fixable third") << QList{hyperOnly, quickAdd, layer} << true << "3 shortcut issues need a fix"
                                       << "layer clash";
        QTest::newRow("no fix offered") << QList{hyperOnly, quickAdd, layer} << false << "3 shortcut issues need a fix"
                                        << "hyper clash";
        QTest::newRow("none fixable") << QList{quickAdd, hyperOnly} << true << "2 shortcut issues need a fix"
                                      << "quick add clash";
    }
    void theConflictCardSaysWhatNeedsAFix()
    {
        QFETCH(QList<ShortcutConflict>, conflicts);
        QFETCH(bool, canAutoFix);
        QFETCH(QString, headline);
        QFETCH(QString, detail);
        QCOMPARE(ConflictCardText::headline(conflicts.size()), headline);
        QCOMPARE(ConflictCardText::detail(conflicts, canAutoFix), detail);
    }

    // With Clipboard and Mirror on C, exactly their two pickers are marked, each naming the other,
    // and the card offers the fix; with the clash mended no mark and no card are left.
    void onlyTheClashingPickersAreMarked()
    {
        Fixture f;
        f.store.setMirrorShortcutKey("C");
        SettingsPaneInputs in;
        in.showsShortcutCustomization = true;
        // The inputs are a snapshot: rows() takes the conflict list and the fix flag from them and
        // does not work them out from the store. After a key change analyse() must therefore run
        // again before the rows are rebuilt, or the card would still show the old clash.
        const auto analyse = [&] {
            in.errorConflicts = ShortcutConflictAnalyzer::errorConflicts(f.store);
            in.canAutoFixConflicts = !ShortcutConflictAnalyzer::assignableErrorConflicts(f.store).isEmpty();
            // The pane asks by a binding's raw name while the analyzer wants an id, so the closure
            // searches the ids for that name and gives nullopt when none has it. It reads the
            // store when it is called, through a reference to f, so f must outlive the inputs.
            in.primaryConflict = [&f](const QString& binding) -> std::optional<ShortcutConflict> {
                for (ShortcutBindingID id : ShortcutBindingIDs::all()) {
                    if (ShortcutBindingIDs::rawValue(id) == binding)
                        return ShortcutConflictAnalyzer::primaryConflict(id, f.store);
                }
                return std::nullopt;
            };
        };
        analyse();
        auto rows = SettingsPaneContent::rows(SettingsPanelSection::Shortcut, f.store, in);
        // The Alt-layer clash, which the fix can mend, and the same clash of the two Hyper chords.
        QCOMPARE(in.errorConflicts.size(), 2);
        QCOMPARE(rows.first().kind, SettingsRow::Kind::ResolveCard);
        QCOMPARE(rows.first().title, QString("2 shortcut issues need a fix"));
        // The expected text comes from the conflicts the fix can mend, not from
        // errorConflicts.first(), because with a fix on offer the card describes what the button
        // will change.
        QCOMPARE(rows.first().subtitle, ShortcutConflictAnalyzer::assignableErrorConflicts(f.store).first().message);
        QCOMPARE(rows.first().buttonTitle, QString("Fix for me"));
        // Tasks keeps its note that quick add is another chord (info); only the clash is an error.
        QStringList marked;
        // Gathers each marked row as key=severity:message, so a missing mark, an extra one and a
        // wrong text all fail the same comparison.
        for (const SettingsRow& row : rows) {
            if (!row.conflictSeverity.isEmpty())
                marked << row.key + "=" + row.conflictSeverity + ":" + row.conflictMessage;
        }
        QCOMPARE(marked, QStringList({"clipboardShortcutKey=error:Also used by Mirror",
                                      "tasksShortcutKey=info:Different chords — Quick Add is Alt+Super, Tasks is double-Alt",
                                      "mirrorShortcutKey=error:Also used by Clipboard"}));

        // Mirror's one key is part of both its Alt-layer chord and its Hyper chord, so this single
        // change ends both errors.
        f.store.setMirrorShortcutKey("M");
        analyse();
        rows = SettingsPaneContent::rows(SettingsPanelSection::Shortcut, f.store, in);
        QVERIFY(!rowWithKey(rows, "resolveConflicts"));
        // The Tasks row is let through because its info note is about the Quick Add chord and has
        // nothing to do with Mirror's key.
        for (const SettingsRow& row : rows)
            QVERIFY2(row.conflictSeverity.isEmpty() || row.key == "tasksShortcutKey", qPrintable(row.key));
    }

    // A picker keeps the stored key and the readable key apart: selection stays "⌘Delete" as the
    // store has it, while selectionLabel and optionLabels are for display only. The unavailable
    // list holds plain keys without the "(in use)" mark, and its order need not be the one that
    // inUseOptions gave.
    void pickersShowKeysAsPeopleReadThemAndMarkKeysInUse()
    {
        Fixture f;
        SettingsPaneInputs in;
        // This hook's text would show up in the labels if the picker used it, so the exact labels
        // below prove that it does not.
        in.keyDisplayName = [](const QString& key) { return "not for this picker " + key; };
        // The hook is asked by binding name, "clipboardDelete", and not by the row's key,
        // "clipboardDeleteShortcutKey". Other bindings get an empty list.
        in.inUseOptions = [](const QString& binding) { return binding == "clipboardDelete" ? QStringList{"Backspace", "Delete"} : QStringList(); };
        f.store.setClipboardDeleteShortcutKey("⌘Delete");
        const auto rows = SettingsPaneContent::rows(SettingsPanelSection::Clipboard, f.store, in);
        const SettingsRow* picker = rowWithKey(rows, "clipboardDeleteShortcutKey");
        QVERIFY(picker);
        QCOMPARE(picker->selection, QString("⌘Delete"));
        // The stored values name keys by their place; the picker names the keys a PC keyboard has.
        QCOMPARE(picker->selectionLabel, QString("Ctrl+Backspace"));
        QCOMPARE(picker->optionLabels,
                 QStringList({"Backspace (in use)", "Delete (in use)", "Ctrl+Backspace", "Ctrl+Delete"}));
        QCOMPARE(picker->unavailable, QStringList({"Delete", "Backspace"}));
    }

    // Counts through the 16 combinations of four switches, one bit each: bits = 5 turns on
    // calendar and tasks and leaves the other two off. Upcoming tasks fills the Live pane only
    // while Quick Tasks is on as well, so with calendar and now playing off, both remaining bits
    // are needed. That skips 0, 4 and 8 and leaves 13 rows.
    void liveGuardsAgreeWithTheStore_data()
    {
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<bool>("nowPlaying");
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<bool>("quickTasks");
        for (int bits = 0; bits < 16; ++bits) {
            const bool c = bits & 1, n = bits & 2, t = bits & 4, q = bits & 8;
            if (!c && !n && !(t && q))
                continue; // Live always keeps a section
            QTest::addRow("c%d n%d t%d q%d", c, n, t, q) << c << n << t << q;
        }
    }
    void liveGuardsAgreeWithTheStore()
    {
        QFETCH(bool, calendar);
        QFETCH(bool, nowPlaying);
        QFETCH(bool, tasks);
        QFETCH(bool, quickTasks);
        Fixture f;
        // The starting state is written with the assign methods, since a guarded setter may refuse
        // a step that would leave Live without a section for a moment.
        f.store.setQuickTasksEnabled(quickTasks);
        f.store.assignCalendarIntegrationEnabled(calendar);
        f.store.assignNowPlayingIntegrationEnabled(nowPlaying);
        f.store.assignShowUpcomingTasksInLive(tasks);
        const bool canCalendar = SettingsPaneContent::canDisableCalendar(f.store);
        const bool canNowPlaying = SettingsPaneContent::canDisableNowPlaying(f.store);
        // What the row allows is what the store's guarded setter accepts.
        Fixture g;
        // A second fixture takes the same state because trying a setter can change the store,
        // while f must stay as it was for the last comparison.
        g.store.setQuickTasksEnabled(quickTasks);
        g.store.assignCalendarIntegrationEnabled(calendar);
        g.store.assignNowPlayingIntegrationEnabled(nowPlaying);
        g.store.assignShowUpcomingTasksInLive(tasks);
        QCOMPARE(g.store.setCalendarIntegrationEnabled(false), canCalendar);
        // If the switch-off was accepted, Calendar is now off. It is put back so that the answer
        // for Now playing belongs to the same starting state.
        g.store.assignCalendarIntegrationEnabled(calendar);
        QCOMPARE(g.store.setNowPlayingIntegrationEnabled(false), canNowPlaying);
        // The upcoming row is stricter than the store: with Quick Tasks off it cannot be switched at all.
        QCOMPARE(SettingsPaneContent::canDisableUpcomingTasks(f.store), quickTasks && (calendar || nowPlaying));
    }

    // Follows a refusal through the model: the store keeps its value, and the row shows why. Both
    // are checked, since a row that merely looked switched off would not agree with the store.
    void aRefusedGuardedSwitchStaysOnAndSaysWhy()
    {
        Fixture f;
        SettingsSplitModel model;
        model.setServices(&f.services);
        model.selectSection("Live");
        // Upcoming tasks goes off first so that only two sections are left. With three on,
        // switching off Now playing after Calendar would be accepted and no message would appear.
        f.store.setShowUpcomingTasksInLive(false);
        QVERIFY(f.store.setCalendarIntegrationEnabled(true));
        // Calendar and Now playing on, tasks off: Calendar may go, then Now playing may not.
        model.setToggle(indexOfKey(model, "calendarIntegrationEnabled"), false);
        QVERIFY(!f.store.calendarIntegrationEnabled());
        const int nowPlaying = indexOfKey(model, "nowPlayingIntegrationEnabled");
        model.setToggle(nowPlaying, false);
        QVERIFY(f.store.nowPlayingIntegrationEnabled());
        // The pointer leads into the model's own rows, so it is read before the next change; the
        // checks after a further setToggle fetch the row again.
        const SettingsRow* row = model.rows()->row(nowPlaying);
        QVERIFY(row->showsBlockedMessage);
        QCOMPARE(row->blockedMessage, QString("Live needs at least one section. Enable Calendar or Upcoming tasks first"));
        // The message stays through a second refusal and goes with the next accepted change.
        model.setToggle(nowPlaying, false);
        QVERIFY(model.rows()->row(nowPlaying)->showsBlockedMessage);
        // Now playing is already on, so the value stays the same, yet asking for it counts as
        // accepted and clears the message.
        model.setToggle(nowPlaying, true);
        QVERIFY(!model.rows()->row(nowPlaying)->showsBlockedMessage);
    }

    void theSnoozeMessageFollowsRefusedAndAcceptedPresses()
    {
        Fixture f;
        SettingsSplitModel model;
        model.setServices(&f.services);
        model.selectSection("Tasks");
        // Leaves 1h as the last enabled preset. These presses are accepted, so no message may show
        // yet.
        for (const QString& option : QStringList{"20m", "2h", "Tomorrow"})
            model.toggleSnoozePreset(option, false);
        QCOMPARE(model.snoozePresetBlockedMessage(), QString());
        // Refused, because no preset would be left: 1h stays enabled and the message appears. It
        // goes again with the accepted press on 2h.
        model.toggleSnoozePreset("1h", false);
        QVERIFY(f.store.isSnoozePresetEnabled("1h"));
        QCOMPARE(model.snoozePresetBlockedMessage(), QString("Keep at least one snooze preset"));
        model.toggleSnoozePreset("2h", true);
        QCOMPARE(model.snoozePresetBlockedMessage(), QString());
        // The default-snooze picker offers enabled presets only, so its options must follow each
        // accepted press: after 2h is back they are 1h and 2h.
        QCOMPARE(model.rows()->row(indexOfKey(model, "defaultTaskSnoozeOptionRawValue"))->options, QStringList({"1h", "2h"}));
    }

    // Two presses that must be refused come before the first check, so one comparison with the
    // store's default key covers both. The accepted D then proves that the picker does write, and
    // that the refusals were not just a picker that does nothing.
    void pickersWriteOnlyFreeListedOptions()
    {
        Fixture f;
        // The hook goes by the binding "tasksComplete", while the row is found under
        // "completeTaskShortcutKey". With the names mixed up, C would count as free.
        f.services.inUseOptions = [](const QString& binding) { return binding == "tasksComplete" ? QStringList{"C"} : QStringList(); };
        SettingsSplitModel model;
        model.setServices(&f.services);
        model.selectSection("Tasks");
        const int picker = indexOfKey(model, "completeTaskShortcutKey");
        model.choose(picker, "C"); // in use
        model.choose(picker, "X"); // not an option
        QCOMPARE(f.store.completeTaskShortcutKey(), QString("↩"));
        model.choose(picker, "D");
        QCOMPARE(f.store.completeTaskShortcutKey(), QString("D"));
    }

    // Showing a value and storing it are separate. The store holds NaN, the row shows it as the
    // lower bound, "0m", and merely opening the pane must not write that back. Only a move writes,
    // and it writes the clamped value: 500 becomes 60.
    void slidersStoreClampedValuesAndKeepHandEditedOnes()
    {
        Fixture f;
        f.store.setTaskReminderLeadMinutes(std::nan(""));
        SettingsSplitModel model;
        model.setServices(&f.services);
        model.selectSection("Tasks");
        const int slider = indexOfKey(model, "taskReminderLeadMinutes");
        QCOMPARE(model.rows()->row(slider)->valueText, QString("0m"));
        QVERIFY(std::isnan(f.store.taskReminderLeadMinutes())); // untouched until moved
        model.slide(slider, 500);
        QCOMPARE(f.store.taskReminderLeadMinutes(), 60.0);
    }

    // The count is taken after the first selection, so it leaves out the rebuild that selection
    // may need. Selecting Tasks again and changing a value must not add to it, while the last
    // check makes sure that the row still follows the store.
    void changingTheSelectedSectionAgainRebuildsNothing()
    {
        Fixture f;
        SettingsSplitModel model;
        model.setServices(&f.services);
        model.selectSection("Tasks");
        const int resets = model.rows()->resetCount();
        model.selectSection("Tasks");
        f.store.setTaskRemindersEnabled(false); // a value changes in place
        QCOMPARE(model.rows()->resetCount(), resets);
        QVERIFY(!model.rows()->row(indexOfKey(model, "taskRemindersEnabled"))->isOn);
    }

    // The poll needs two things at once: the model on screen and Permissions as its section. The
    // test takes away one at a time, and the count of 0 at the end shows that no scheduled call
    // was left behind on the clock.
    void thePermissionPollLivesOnlyWithAVisiblePermissionsPane()
    {
        Fixture f;
        SettingsSplitModel model;
        model.setServices(&f.services);
        model.selectSection("Permissions");
        QVERIFY(!model.isPollingPermissions()); // not on screen
        model.setOnScreen(true);
        QVERIFY(model.isPollingPermissions());
        f.permissions.granted = false;
        // Time moves only here, so the model can learn of the changed probe only through a poll
        // that comes due within these 0.75 seconds.
        f.time.advance(0.75);
        QVERIFY(!model.inputMonitoringGranted());
        // Row 1 is the Input Monitoring action, right after the Essentials header at row 0. A row
        // added above it would shift this index.
        QCOMPARE(model.rows()->row(1)->buttonTitle, QString("Enable"));
        model.selectSection("General");
        QVERIFY(!model.isPollingPermissions());
        model.selectSection("Permissions");
        QVERIFY(model.isPollingPermissions());
        model.setOnScreen(false);
        QVERIFY(!model.isPollingPermissions());
        QCOMPARE(f.time.pendingCount(), 0);
    }

    // Here wanted is what the user asks for and reached is the state the system ends up in. The
    // store must take reached: in "could not register", true is asked for, false comes back, and
    // the preference has to read false.
    void openAtLoginNeverShowsAFailureAsSuccess_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("reached");
        QTest::newRow("registered") << true << true;
        QTest::newRow("could not register") << true << false;
        QTest::newRow("removed") << false << false;
        QTest::newRow("could not remove") << false << true;
    }
    void openAtLoginNeverShowsAFailureAsSuccess()
    {
        QFETCH(bool, wanted);
        QFETCH(bool, reached);
        Fixture f;
        // Starts from the opposite of wanted, so that the toggle asks for a real change.
        f.store.setOpenAtLogin(!wanted);
        // The hook ignores its argument and returns the state reached, not whether the call
        // succeeded: "removed" returns false although it went as wanted.
        f.services.applyOpenAtLogin = [reached](bool) { return reached; };
        SettingsSplitModel model;
        model.setServices(&f.services);
        // No section is selected first, because a new model shows General, where this row is.
        model.setToggle(indexOfKey(model, "openAtLogin"), wanted);
        QCOMPARE(f.store.openAtLogin(), reached);
    }

    // The system's answer has three states, and only "enabled" may change the preference. With 0 a
    // preference that is on stays on, and with -1, where the system gives no answer, it stays as
    // it was.
    void theLoginItemStatusOnlySwitchesThePreferenceOn_data()
    {
        QTest::addColumn<int>("system"); // -1 unknown, 0 not registered, 1 enabled
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("enabled turns it on") << 1 << false << true;
        QTest::newRow("not registered leaves it") << 0 << true << true;
        QTest::newRow("failing leaves it") << -1 << false << false;
    }
    void theLoginItemStatusOnlySwitchesThePreferenceOn()
    {
        QFETCH(int, system);
        QFETCH(bool, before);
        QFETCH(bool, after);
        Fixture f;
        f.store.setOpenAtLogin(before);
        // Maps the data column to the optional that the services expect: -1 becomes nullopt, 0
        // false and 1 true.
        f.services.openAtLoginSystemEnabled = [system]() -> std::optional<bool> {
            return system < 0 ? std::nullopt : std::optional<bool>(system == 1);
        };
        SettingsSplitModel model;
        model.setServices(&f.services);
        model.setOnScreen(true); // General is shown
        QCOMPARE(f.store.openAtLogin(), after);
    }

    void copiedMeansCopiedAndASecondCopyRestartsTheFeedback()
    {
        Fixture f;
        f.services.supportMailAddress = "help@kalvor.example";
        bool refuse = true;
        QString copied;
        // The hook reports whether the text was really copied. It captures refuse and copied by
        // reference, so the test can change its answer halfway without setting the services again.
        f.services.copyText = [&](const QString& text) {
            if (refuse)
                return false;
            copied = text;
            return true;
        };
        SettingsSplitModel model;
        model.setServices(&f.services);
        model.setOnScreen(true);
        model.selectSection("About");
        const int mail = indexOfKey(model, "supportMail");
        // The first press is refused, so neither the flag nor the button may claim a copy.
        model.act(mail);
        QVERIFY(!model.supportMailCopied());
        QCOMPARE(model.rows()->row(mail)->buttonTitle, QString("Write"));
        refuse = false;
        model.act(mail);
        QVERIFY(model.supportMailCopied());
        // The copied text may hold more than the address, so it is searched and not compared as a
        // whole.
        QVERIFY(copied.contains("help@kalvor.example"));
        QVERIFY(!copied.contains("arm64"));
        QCOMPARE(model.rows()->row(mail)->buttonTitle, QString("Copied"));
        // The second copy comes 1.0 s after the first. The feedback must still show 1.0 s after
        // that second copy and be gone 1.6 s after it, so it lasts somewhere between the two. Had
        // the second press not restarted it, the first one's feedback would have ended by 1.6 s
        // and the check at 2.0 s would fail.
        f.time.advance(1.0);
        model.act(mail);
        f.time.advance(1.0);
        QVERIFY(model.supportMailCopied());
        f.time.advance(0.6);
        QVERIFY(!model.supportMailCopied());
        QCOMPARE(model.rows()->row(mail)->buttonTitle, QString("Write"));
    }

    // A changed shortcut setting opens the key rows when the Alt layer clashes, on a surface on
    // screen; a surface still hidden (a window made ahead) keeps them closed, as a new one has.
    void aShortcutChangeOpensTheKeyRowsOnlyOnScreen()
    {
        Fixture f;
        // Reports a clash for the Alt layer whatever the keys are, so the difference between the
        // two models can only come from being on screen.
        f.services.hasAssignableLayerErrorConflict = [](const QString& binding) { return binding == QLatin1String("optionLayer"); };
        SettingsSplitModel shown;
        SettingsSplitModel hidden;
        shown.setServices(&f.services);
        hidden.setServices(&f.services);
        shown.setOnScreen(true);
        // Picks a key that is not the current one: K if Live is on L, otherwise L. Setting the
        // same key again would be no change for the models to react to.
        f.store.setLiveShortcutKey(f.store.liveShortcutKey() == QLatin1String("L") ? QStringLiteral("K") : QStringLiteral("L"));
        QVERIFY(shown.showsShortcutCustomization());
        QVERIFY(!hidden.showsShortcutCustomization());
    }

    // Both models take their services from one object, so a single post on its notifier has to
    // move the window and the island alike.
    void bothSurfacesFollowTheOpenSectionRequest()
    {
        Fixture f;
        SettingsSplitModel window;
        SettingsSplitModel island;
        island.setIsland(true);
        window.setServices(&f.services);
        island.setServices(&f.services);
        f.services.notifier().post("Shortcuts");
        QCOMPARE(window.selectedSection(), QString("Shortcuts"));
        QCOMPARE(island.selectedSection(), QString("Shortcuts"));
        // Requests go by the exact title, as in sectionsParseOnlyTheirExactTitle: the lower-case
        // name and the one with a trailing blank are ignored, and the section stays where it was.
        f.services.notifier().post("shortcuts");
        f.services.notifier().post("About ");
        QCOMPARE(window.selectedSection(), QString("Shortcuts"));
    }
};

// Runs on a QCoreApplication, so these tests must do without windows, a screen or the system
// clipboard; copying goes through the copyText hook instead.
QTEST_GUILESS_MAIN(TestSettingsPanes)
#include "tst_settingspanes.moc"
