/*
 * Feeds the shortcut recognizer scripted Alt presses, Alt releases and clock ticks, then compares
 * the sessions it opened and the state it ended in with a table. The recognizer takes the time
 * from the event and the settings as an argument, so no real clock or keyboard is involved. A
 * second group of tests covers the reducer, which turns raw key and button events into the Alt
 * changes the recognizer works on. Stores are built afresh inside the tests, so a setting changed
 * in one row does not reach the next.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/AltTapReducer.h"
#include "features/notch/SmartShortcutRecognizer.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <QTemporaryDir>
#include <QtTest>

// Each step of a script: "d" Alt down, "u" Alt up with Super up, "c" Alt up with Super down, "t"
// a tick; each followed by its time in seconds ("d0 u0.1 d0.2 u0.35").
namespace {
// The recognizer is returned together with the count, so a test can read its fields after the last
// step or feed it one more event.
struct Outcome {
    int sessions = 0;
    SmartShortcutRecognizer recognizer;
};

// Starts from a default recognizer and plays the steps in order. The first character picks the
// event and the rest is parsed as the time, so "u1.35" is a release at 1.35 s. A letter outside
// the four cases feeds nothing and leaves the action empty.
Outcome run(const QString& script, SettingsStore& settings)
{
    Outcome outcome;
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const double time = step.mid(1).toDouble();
        std::optional<ShortcutAction> action;
        switch (step.at(0).toLatin1()) {
        case 'd':
            action = outcome.recognizer.handle(SmartShortcutRecognizer::FlagsChanged{true, false, time}, settings);
            break;
        case 'u':
            action = outcome.recognizer.handle(SmartShortcutRecognizer::FlagsChanged{false, false, time}, settings);
            break;
        case 'c':
            action = outcome.recognizer.handle(SmartShortcutRecognizer::FlagsChanged{false, true, time}, settings);
            break;
        case 't':
            action = outcome.recognizer.handle(SmartShortcutRecognizer::Tick{time}, settings);
            break;
        }
        // An event may yield no action at all, and actions of another kind do not count as a
        // session.
        if (action && action->kind == ShortcutAction::Kind::PresentCommandSession)
            ++outcome.sessions;
    }
    return outcome;
}
} // namespace

class TestSmartShortcutRecognizer : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    InMemoryKeyValueStore m_defaults;
    InMemoryKeyValueStore m_standard;

private slots:
    void stateTable_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<bool>("optionWasDown");
        QTest::addColumn<double>("lastOptionUpTime"); // -1: absent
        QTest::addColumn<double>("armedAt");          // -1: absent
        QTest::newRow("idle, up stays idle") << "u1" << 0 << false << -1.0 << -1.0;
        QTest::newRow("idle to holding") << "d1" << 0 << true << -1.0 << -1.0;
        QTest::newRow("holding, down stays") << "d1 d1.1" << 0 << true << -1.0 << -1.0;
        QTest::newRow("holding to first tap") << "d1 u1.1" << 0 << false << 1.1 << -1.0;
        QTest::newRow("holding, chord release to idle") << "d1 c1.1" << 0 << false << -1.0 << -1.0;
        QTest::newRow("first tap, up stays") << "d1 u1.1 u1.2" << 0 << false << 1.1 << -1.0;
        QTest::newRow("first tap to holding second") << "d1 u1.1 d1.2" << 0 << true << 1.1 << -1.0;
        // The interval runs from release to release: 1.35 − 1.1 = 0.25 s. Completing the pair
        // clears the first tap's time and arms the layer at the second release.
        QTest::newRow("double tap 0.25 s") << "d1 u1.1 d1.2 u1.35" << 1 << false << -1.0 << 1.35;
        QTest::newRow("double tap exactly 0.32 s") << "d1 u1.1 d1.2 u1.42" << 1 << false << -1.0 << 1.42;
        // The releases are 1.6 − 1.1 = 0.5 s apart, too far for a pair. The late release is kept
        // as a first tap, so a third tap soon after could still complete one.
        QTest::newRow("0.5 s: a new first tap") << "d1 u1.1 d1.4 u1.6" << 0 << false << 1.6 << -1.0;
        // A release with Super down drops the earlier tap as well, not just the current press.
        QTest::newRow("chord cancels a first tap") << "d1 u1.1 d1.2 c1.3" << 0 << false << -1.0 << -1.0;
        QTest::newRow("tick within the layer keeps it") << "d1 u1.1 d1.2 u1.3 t2.5" << 1 << false << -1.0 << 1.3;
        // Armed at 1.2, the tick comes 2.4 − 1.2 = 1.2 s later, and the limit itself still keeps
        // the layer. In the next row the gap is 2.6 − 1.3 = 1.3 s and the layer is cleared.
        QTest::newRow("tick exactly 1.2 s keeps it") << "d0.8 u0.9 d1 u1.2 t2.4" << 1 << false << -1.0 << 1.2;
        QTest::newRow("tick after 1.2 s clears it") << "d1 u1.1 d1.2 u1.3 t2.6" << 1 << false << -1.0 << -1.0;
        // Alt is still down when the tick arrives, yet optionWasDown must go back to false: expiry
        // resets the press in progress along with the layer.
        QTest::newRow("tick clears a half tap too") << "d1 u1.1 d1.2 u1.3 d2 t2.6" << 1 << false << -1.0 << -1.0;
        // Releases at 1.1 and 1.3 make one pair, 1.5 and 1.7 the other. The release at 1.5 is just
        // 0.2 s after 1.3 but must not pair with it, or there would be three sessions.
        QTest::newRow("four taps: two sessions") << "d1 u1.1 d1.2 u1.3 d1.4 u1.5 d1.6 u1.7" << 2 << false << -1.0 << 1.7;
    }
    void stateTable()
    {
        QFETCH(QString, script);
        InMemoryKeyValueStore defaults, standard;
        PermissionsOnboardingDefaults onboarding(standard, m_folder.path());
        SettingsStore settings(defaults, onboarding);
        const Outcome outcome = run(script, settings);
        QTEST(outcome.sessions, "sessions");
        QTEST(outcome.recognizer.optionWasDown, "optionWasDown");
        // The table cannot hold an empty optional, so −1 stands for it; no script uses a negative
        // time.
        QTEST(outcome.recognizer.lastOptionUpTime.value_or(-1.0), "lastOptionUpTime");
        QTEST(outcome.recognizer.armedAt.value_or(-1.0), "armedAt");
    }

    // The script stops with Alt held in a second tap. The release at 1.3 would come 0.2 s after
    // the one at 1.1 and open a session, but with the layer switched off it must yield nothing and
    // wipe the half-finished tap.
    void layerSwitchedOffClearsEveryField()
    {
        InMemoryKeyValueStore defaults, standard;
        PermissionsOnboardingDefaults onboarding(standard, m_folder.path());
        SettingsStore settings(defaults, onboarding);
        Outcome outcome = run(QStringLiteral("d1 u1.1 d1.2"), settings);
        settings.setOptionLayerShortcutsEnabled(false);
        QVERIFY(!outcome.recognizer.handle(SmartShortcutRecognizer::FlagsChanged{false, false, 1.3}, settings));
        QCOMPARE(outcome.recognizer, SmartShortcutRecognizer{});
    }

    // The hint is wanted when the strip is set to display permanently, or when it has not been
    // shown before.
    void visualHint_data()
    {
        QTest::addColumn<bool>("alwaysDisplay");
        QTest::addColumn<bool>("hintShown");
        QTest::addColumn<bool>("hint");
        QTest::newRow("always, shown") << true << true << true;
        QTest::newRow("not always, not shown") << false << false << true;
        QTest::newRow("not always, shown") << false << true << false;
    }
    void visualHint()
    {
        QFETCH(bool, alwaysDisplay);
        QFETCH(bool, hintShown);
        InMemoryKeyValueStore defaults, standard;
        PermissionsOnboardingDefaults onboarding(standard, m_folder.path());
        SettingsStore settings(defaults, onboarding);
        settings.setAlwaysDisplayCommandStrip(alwaysDisplay);
        settings.setHasShownCommandStripHint(hintShown);
        SmartShortcutRecognizer recognizer;
        // A complete double tap, with releases at 1.1 and 1.3, because the hint flag travels on
        // the session action.
        recognizer.handleFlagsChanged(true, false, 1, settings);
        recognizer.handleFlagsChanged(false, false, 1.1, settings);
        recognizer.handleFlagsChanged(true, false, 1.2, settings);
        const auto action = recognizer.handleFlagsChanged(false, false, 1.3, settings);
        QVERIFY(action);
        QTEST(action->showVisualHint, "hint");
    }

    void reducerTurnsChordsIntoCommandReleases_data()
    {
        using Key = KeyTapSource::Key;
        QTest::addColumn<QList<int>>("events"); // key*10 + down; 9: a button
        QTest::addColumn<bool>("commandDown");
        // Key and direction are packed into one integer, decoded below by event / 10 and event %
        // 10. A key event ends in 0 or 1, so 9 is free to mean a button.
        const int altDown = int(Key::Alt) * 10 + 1, altUp = int(Key::Alt) * 10;
        const int otherDown = int(Key::Other) * 10 + 1, otherUp = int(Key::Other) * 10;
        const int superDown = int(Key::Super) * 10 + 1, superUp = int(Key::Super) * 10;
        QTest::newRow("lone Alt") << QList<int>{altDown, altUp} << false;
        QTest::newRow("Alt+Tab") << QList<int>{altDown, otherDown, otherUp, altUp} << true;
        QTest::newRow("Alt+click") << QList<int>{altDown, 9, altUp} << true;
        QTest::newRow("Super held") << QList<int>{superDown, altDown, altUp} << true;
        // Super is already up again when Alt is released, so the reducer has to remember the chord
        // for as long as Alt is held.
        QTest::newRow("Super pressed and released while Alt held") << QList<int>{altDown, superDown, superUp, altUp} << true;
        QTest::newRow("key released before Alt went down") << QList<int>{otherDown, otherUp, altDown, altUp} << false;
    }
    void reducerTurnsChordsIntoCommandReleases()
    {
        QFETCH(QList<int>, events);
        AltTapReducer reducer;
        std::optional<AltTapReducer::Change> last;
        quint32 time = 100;
        for (int event : events) {
            time += 10;
            if (event == 9) {
                reducer.button(time);
                continue;
            }
            // A key event may produce no change, so the last reported one is kept; it must be the
            // Alt release, which the checks after the loop confirm.
            if (const auto change = reducer.key(KeyTapSource::Key(event / 10), event % 10 == 1, time))
                last = change;
        }
        QVERIFY(last);
        QVERIFY(!last->optionDown);
        QTEST(last->commandDown, "commandDown");
    }

    // Event times are 32-bit milliseconds, which wrap after about 49 days. The first time lies 256
    // ms before the wrap and the second 256 ms after it, so the difference must be 512 ms, or
    // 0x200. Rounding absorbs the error of subtracting doubles.
    void reducerTimesSurviveTheWrapAround()
    {
        AltTapReducer reducer;
        const double before = reducer.seconds(0xFFFFFF00u);
        const double after = reducer.seconds(0x00000100u);
        QCOMPARE(qRound((after - before) * 1000), 0x200);
        // An event a little older than the last one moves back, not forward by 49 days.
        QVERIFY(reducer.seconds(0x000000F0u) < after);
    }
};

QTEST_GUILESS_MAIN(TestSmartShortcutRecognizer)
#include "tst_smartshortcutrecognizer.moc"
