// The Clipboard tab's layout and restore rules: the card metrics made from a pane (clamps, and
// lengths that are not numbers), the pane size with its fallbacks, the delete key's cap (shared
// with the shortcut help), and which clip a newly made tab shows in its preview.

#include "tst_clipboard_fixtures.h"

#include "features/clipboard/store/ClipboardCardMetrics.h"
#include "features/clipboard/store/ClipboardCommandStripPolicy.h"
#include "features/clipboard/store/ClipboardPaneGeometryPolicy.h"
#include "features/clipboard/store/ClipboardPreviewRestorePolicy.h"

#include <QtTest>
#include <limits>

using namespace ClipboardFixtures;

namespace {
// Checks the tab's sizing and restore rules as plain calculations, without making any widget. The
// table-driven tests feed pane sizes and key settings to the policies and compare the results
// exactly, including the limits and the values just outside them. The last test calls the restore
// policy directly with different pairs of overlay clip and history clip. The two constants stand
// for lengths that a layout cannot use as they are.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
} // namespace

class ClipboardTabLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void cardMetricsFollowThePane_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("cardHeight");
        // These rows fit a width of (pane − 40) / 3 and a height of pane − 92: (592 − 40) / 3 =
        // 184 and 260 − 92 = 168. Widths are then held between 148 and 190 and heights between 164
        // and 224.
        QTest::newRow("expanded pane") << 592.0 << 260.0 << 184.0 << 168.0;
        QTest::newRow("small pane") << 200.0 << 120.0 << 148.0 << 164.0;
        QTest::newRow("large pane") << 1000.0 << 1000.0 << 190.0 << 224.0;
        // Both lengths land exactly on the lower limits, 444 / 3 = 148 and 256 − 92 = 164. The
        // next row does the same for the upper ones, 570 / 3 = 190 and 316 − 92 = 224.
        QTest::newRow("narrowest three cards") << 484.0 << 256.0 << 148.0 << 164.0;
        QTest::newRow("widest three cards") << 610.0 << 316.0 << 190.0 << 224.0;
        // 560 / 3 is 186.67 and becomes 186. Rounding up would make three cards wider than the
        // space left for them.
        QTest::newRow("width rounded down") << 600.0 << 300.0 << 186.0 << 208.0;
        QTest::newRow("height below the chrome") << 592.0 << 40.0 << 184.0 << 164.0;
        QTest::newRow("negative") << -50.0 << -50.0 << 148.0 << 164.0;
        // A length that is not a number takes the lower limit, while an infinite one takes the
        // upper limit like any other pane that is too large.
        QTest::newRow("not numbers") << notANumber << notANumber << 148.0 << 164.0;
        QTest::newRow("infinite") << infinity << infinity << 190.0 << 224.0;
    }
    void cardMetricsFollowThePane()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, cardWidth);
        QFETCH(double, cardHeight);
        const ClipboardCardMetrics metrics = ClipboardCardMetrics::make(width, height);
        QCOMPARE(metrics.cardWidth, cardWidth);
        QCOMPARE(metrics.cardHeight, cardHeight);
        QCOMPARE(metrics.previewHeight, cardHeight);
        // Every other length is fixed, whatever the pane.
        ClipboardCardMetrics fixed = metrics;
        // Clearing the three lengths that follow the pane lets one comparison cover the rest. The
        // expected list is positional, so adding or reordering fields in the struct means changing
        // it as well.
        fixed.cardWidth = 0;
        fixed.cardHeight = 0;
        fixed.previewHeight = 0;
        const ClipboardCardMetrics expected{34, 8, 10, 0, 0, 0, 120, 120, 0, 0, 6, 4, 30};
        QCOMPARE(fixed, expected);
    }

    void theStandardCardIsTheExpandedPanes()
    {
        QCOMPARE(ClipboardCardMetrics::standard(), ClipboardCardMetrics::make(592, 260));
        // A pane of 600 gives cards 186 wide instead of 184. This shows that the comparison
        // notices a small difference, so the equality above carries weight.
        QVERIFY(ClipboardCardMetrics::make(592, 260) != ClipboardCardMetrics::make(600, 260));
    }

    void paneSizeFallsBackWhenTooSmall_data()
    {
        QTest::addColumn<QSizeF>("proposed");
        QTest::addColumn<QSizeF>("resolved");
        QTest::newRow("fits") << QSizeF(640, 300) << QSizeF(640, 300);
        // The minimums themselves are accepted. One less in either direction, 199 or 119, brings
        // in the fallback of 592 or 260 for that direction only, and the other length stays as
        // proposed.
        QTest::newRow("at the minimums") << QSizeF(200, 120) << QSizeF(200, 120);
        QTest::newRow("width below") << QSizeF(199, 120) << QSizeF(592, 120);
        QTest::newRow("height below") << QSizeF(200, 119) << QSizeF(200, 260);
        QTest::newRow("nothing yet") << QSizeF(0, 0) << QSizeF(592, 260);
        // Every ordered comparison with such a value is false, so a bare "less than the minimum"
        // test would let it through. The row demands the fallback for both lengths.
        QTest::newRow("not numbers") << QSizeF(notANumber, notANumber) << QSizeF(592, 260);
    }
    void paneSizeFallsBackWhenTooSmall()
    {
        QFETCH(QSizeF, proposed);
        QFETCH(QSizeF, resolved);
        QCOMPARE(ClipboardPaneGeometryPolicy::resolvedSize(proposed), resolved);
    }

    void deleteKeyCaps_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("cap");
        QTest::newRow("backward delete") << "Delete"
                                         << "⌫";
        // The setting's words and the drawn caps cross over: "Delete" is the backward key and
        // "Backspace" the forward one. A leading ⌘ is kept in front of the cap.
        QTest::newRow("forward delete") << "Backspace"
                                        << "⌦";
        QTest::newRow("command backward") << "⌘Delete"
                                          << "⌘⌫";
        QTest::newRow("command forward") << "⌘Backspace"
                                         << "⌘⌦";
        // Matching is case-sensitive, and a setting that is not recognised comes back unchanged,
        // as do "Ctrl+X" and the empty string.
        QTest::newRow("exact comparison") << "delete"
                                          << "delete";
        QTest::newRow("other value") << "Ctrl+X"
                                     << "Ctrl+X";
        QTest::newRow("empty") << ""
                               << "";
    }
    void deleteKeyCaps()
    {
        QFETCH(QString, setting);
        QFETCH(QString, cap);
        QCOMPARE(ClipboardCommandStripPolicy::deleteKeyLabel(setting), cap);
    }

    void theRestoredPreviewIsThePreviewedClip()
    {
        const ClipboardItem a = copiedText(1);
        const ClipboardItem b = copiedText(2);
        using Policy = ClipboardPreviewRestorePolicy;
        // Reduces a result to its id, with a null id for no clip, so that "nothing" can be
        // compared in the same way as a clip.
        auto id = [](const std::optional<ClipboardItem>& item) { return item ? item->id : QUuid(); };
        // The arguments are the previewed id, the overlay's clip and the history's clip. Without a
        // previewed id nothing is shown, although both clips are at hand.
        QCOMPARE(id(Policy::initialPresentedItem(std::nullopt, a, a)), QUuid());
        QCOMPARE(id(Policy::initialPresentedItem(a.id, a, std::nullopt)), a.id);
        // The overlay's clip is another one: the history's clip of that id.
        QCOMPARE(id(Policy::initialPresentedItem(a.id, b, a)), a.id);
        QCOMPARE(id(Policy::initialPresentedItem(a.id, std::nullopt, a)), a.id);
        // The clip left the history and the overlay shows another: nothing.
        QCOMPARE(id(Policy::initialPresentedItem(a.id, b, std::nullopt)), QUuid());
        // A history clip is checked against the id too, so b is not shown in place of a.
        QCOMPARE(id(Policy::initialPresentedItem(a.id, b, b)), QUuid());
    }
};

// The checks need only numbers, strings and clip values, so a core application without a GUI is
// enough.
QTEST_GUILESS_MAIN(ClipboardTabLayoutTest)
#include "tst_clipboard_tablayout.moc"
