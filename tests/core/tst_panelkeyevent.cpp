/*
 * Checks how a Qt key event becomes a panel key event: a layout-independent key code, the
 * modifiers that matter, and the original Qt key. Most keys are matched by their Qt key, but the
 * digit row goes by scan code, because Shift or the layout changes what Qt reports for it. The
 * remaining tests cover the helpers built on that result, which read modifiers, turn codes into
 * digits 1 to 9 and give some keys a display name.
 */
#include "core/PanelKeyEvent.h"

#include <QKeyEvent>
#include <QtTest>

// Qt Test stores table columns as QVariant, so the optional type has to be declared to the meta
// type system before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(std::optional<quint16>)

// The one translation from Qt's key events to the island's key codes and modifiers.
class PanelKeyEventTest : public QObject {
    Q_OBJECT
private slots:
    void translation_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("scanCode");
        // An empty optional means that the key has no panel code.
        QTest::addColumn<std::optional<quint16>>("code");
        // The modifiers expected after translation, which can be fewer than those sent, or more,
        // as for Backtab.
        QTest::addColumn<Qt::KeyboardModifiers>("significant");
        const Qt::KeyboardModifiers none;
        const auto code = [](quint16 c) { return std::optional<quint16>(c); };
        QTest::newRow("Return") << int(Qt::Key_Return) << none << 36u << code(PanelKeyCode::Return) << none;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 104u
                                      << code(PanelKeyCode::KeypadEnter) << none;
        // Key_Enter has two outcomes: with the keypad flag it is KeypadEnter, and with neither
        // flag nor scan code it counts as Return.
        QTest::newRow("Enter without the keypad flag") << int(Qt::Key_Enter) << none << 0u << code(PanelKeyCode::Return)
                                                       << none;
        QTest::newRow("Backspace is Delete") << int(Qt::Key_Backspace) << none << 22u << code(PanelKeyCode::Delete)
                                             << none;
        QTest::newRow("Delete is Forward Delete") << int(Qt::Key_Delete) << none << 119u
                                                  << code(PanelKeyCode::ForwardDelete) << none;
        // Qt reports Shift+Tab as a key of its own. The translation turns it back into Tab and
        // adds Shift, even when the event did not carry that flag.
        QTest::newRow("Backtab is Shift+Tab") << int(Qt::Key_Backtab) << none << 23u << code(PanelKeyCode::Tab)
                                              << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 9u << code(PanelKeyCode::Escape) << none;
        QTest::newRow("Space") << int(Qt::Key_Space) << none << 65u << code(PanelKeyCode::Space) << none;
        QTest::newRow("slash") << int(Qt::Key_Slash) << none << 61u << code(PanelKeyCode::Slash) << none;
        QTest::newRow("period") << int(Qt::Key_Period) << none << 60u << code(PanelKeyCode::Period) << none;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << 113u << code(PanelKeyCode::LeftArrow) << none;
        QTest::newRow("Up") << int(Qt::Key_Up) << none << 111u << code(PanelKeyCode::UpArrow) << none;
        QTest::newRow("letter by the layout") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier) << 54u
                                              << code(PanelKeyCode::C) << Qt::KeyboardModifiers(Qt::ControlModifier);
        // Letters follow the Qt key, so the active layout decides and the position on the keyboard
        // does not.
        QTest::newRow("Z on a layout where it sits elsewhere") << int(Qt::Key_Z) << none << 29u << code(PanelKeyCode::Z)
                                                               << none;
        // The rows with scan codes 10, 14 and 18 give digits 1, 5 and 9, so the digit is the scan
        // code less 9.
        QTest::newRow("digit by its key") << int(Qt::Key_5) << none << 14u << code(PanelKeyCode::Digit5) << none;
        // With Shift held Qt reports the exclamation mark, not 1. Scan code 10 still gives Digit1,
        // which keeps shortcuts with Shift and a digit working.
        QTest::newRow("Ctrl+Shift+1 gives the digit") << int(Qt::Key_Exclam)
                                                      << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                                      << 10u << code(PanelKeyCode::Digit1)
                                                      << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
        // Here the unshifted key already yields a symbol, so the Qt key alone would give no digit.
        QTest::newRow("a layout with shifted digits") << int(Qt::Key_Ampersand) << none << 10u
                                                      << code(PanelKeyCode::Digit1) << none;
        QTest::newRow("9 by its key") << int(Qt::Key_ParenLeft) << none << 18u << code(PanelKeyCode::Digit9) << none;
        // Key_3 from the keypad must not pass for the 3 of the digit row, so it gets no code at
        // all.
        QTest::newRow("keypad digit is no digit key") << int(Qt::Key_3)
                                                      << Qt::KeyboardModifiers(Qt::KeypadModifier) << 89u
                                                      << std::optional<quint16>() << none;
        // A scan code of 0 tells nothing about the position, so the Qt key is used as a fallback.
        QTest::newRow("synthetic digit without a scan code") << int(Qt::Key_7) << none << 0u
                                                             << code(PanelKeyCode::Digit7) << none;
        QTest::newRow("a key with no code") << int(Qt::Key_F5) << none << 71u << std::optional<quint16>() << none;
        QTest::newRow("Alt and Super are Option and Control")
            << int(Qt::Key_T) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::MetaModifier) << 28u
            << code(PanelKeyCode::T) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::MetaModifier);
        // These two flags say where a key sits or which layout group is active. Left in, they
        // would make an exact comparison of modifiers fail.
        QTest::newRow("keypad and group switch flags are dropped")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::KeypadModifier | Qt::GroupSwitchModifier) << 36u
            << code(PanelKeyCode::Return) << none;
    }
    void translation()
    {
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, scanCode);
        QFETCH(std::optional<quint16>, code);
        QFETCH(Qt::KeyboardModifiers, significant);
        // The three numbers after the modifiers are the native scan code, virtual key and
        // modifiers; the last two stay 0, so no row depends on them.
        const QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, scanCode, 0, 0);
        const PanelKeyEvent event = PanelKeyEvent::from(press);
        QCOMPARE(event.keyCode, code);
        QCOMPARE(event.modifiers, significant);
        // The Qt key is passed on unchanged even where the code differs from it: Key_Exclam stays
        // Key_Exclam beside Digit1.
        QCOMPARE(event.qtKey, qtKey);
        QVERIFY(!event.isAutoRepeat);
    }

    void modifiersReadAsTheIslandNamesThem()
    {
        // The last argument marks the press as an auto-repeat, which the translation has to carry
        // over.
        const PanelKeyEvent event = PanelKeyEvent::from(
            QKeyEvent(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier | Qt::MetaModifier, 10, 0, 0, QString(), true));
        QVERIFY(event.command());
        QVERIFY(event.control());
        QVERIFY(!event.option());
        QVERIFY(!event.shift());
        QVERIFY(event.isAutoRepeat);
        QCOMPARE(event.code(), quint16(PanelKeyCode::Digit1));
        // A default event holds no key code, and code() then returns the unknown value, so callers
        // can compare without unwrapping an optional.
        QCOMPARE(PanelKeyEvent{}.code(), PanelKeyEvent::unknownKeyCode);
    }

    void digits()
    {
        // Listed one by one, so the test does not assume that the codes are consecutive numbers.
        const quint16 codes[] = {PanelKeyCode::Digit1, PanelKeyCode::Digit2, PanelKeyCode::Digit3,
                                 PanelKeyCode::Digit4, PanelKeyCode::Digit5, PanelKeyCode::Digit6,
                                 PanelKeyCode::Digit7, PanelKeyCode::Digit8, PanelKeyCode::Digit9};
        // Index 0 holds Digit1, so the digit expected at index i is i + 1.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(PanelKeyEvent::digit(codes[i]), std::optional(i + 1));
        // Zero is left out on purpose of the 1 to 9 range: the result is empty, not 0.
        QCOMPARE(PanelKeyEvent::digit(PanelKeyCode::Digit0), std::nullopt);
        QCOMPARE(PanelKeyEvent::digit(PanelKeyCode::Return), std::nullopt);
    }

    void keyNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("S") << int(PanelKeyCode::S) << QStringLiteral("S");
        QTest::newRow("G") << int(PanelKeyCode::G) << QStringLiteral("G");
        QTest::newRow("C") << int(PanelKeyCode::C) << QStringLiteral("C");
        QTest::newRow("T") << int(PanelKeyCode::T) << QStringLiteral("T");
        QTest::newRow("L") << int(PanelKeyCode::L) << QStringLiteral("L");
        QTest::newRow("M") << int(PanelKeyCode::M) << QStringLiteral("M");
        QTest::newRow("period") << int(PanelKeyCode::Period) << QStringLiteral(".");
        QTest::newRow("Space") << int(PanelKeyCode::Space) << QStringLiteral("Space");
        // Return and keypad Enter have different codes but share one symbol.
        QTest::newRow("Return") << int(PanelKeyCode::Return) << QStringLiteral("↩");
        QTest::newRow("keypad Enter") << int(PanelKeyCode::KeypadEnter) << QStringLiteral("↩");
        // An empty string in this column means that no name is expected.
        QTest::newRow("A has none") << int(PanelKeyCode::A) << QString();
        QTest::newRow("slash has none") << int(PanelKeyCode::Slash) << QString();
        QTest::newRow("Escape has none") << int(PanelKeyCode::Escape) << QString();
        QTest::newRow("an unknown key has none") << int(PanelKeyEvent::unknownKeyCode) << QString();
    }

    void keyNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        // The column is an int, so the code is narrowed back to the 16 bits that keyName takes.
        const auto given = PanelKeyEvent::keyName(quint16(code));
        QCOMPARE(given.value_or(QString()), name);
        // value_or turns a missing name into an empty string, so the line above cannot tell the
        // two apart. This one requires a key without a name to give no value.
        QCOMPARE(given.has_value(), !name.isEmpty());
    }
};

QTEST_MAIN(PanelKeyEventTest)
#include "tst_panelkeyevent.moc"
