/*
 * Pins the arithmetic of two layout helpers. LiveLayoutBudget divides a height among the visible
 * calendar, media and tasks sections and picks their densities; LiveMediaLayoutMetrics takes a
 * media card's density and height and works out slot, picture and content sizes. The two meet in
 * mediaLayoutMetrics, which passes the media share on as the card's explicit height. All values
 * are computed from the inputs alone, so the tests need no set-up and no order.
 */
#include "features/media/LiveLayoutBudget.h"
#include "features/media/LiveMediaLayoutMetrics.h"

#include <QTest>
#include <limits>

using D = LiveMediaLayoutMetrics::Density;
Q_DECLARE_METATYPE(LiveMediaLayoutMetrics)
Q_DECLARE_METATYPE(LiveVisibleSections)

class LiveLayoutBudgetTest : public QObject {
    Q_OBJECT

private slots:
    void metrics_data()
    {
        QTest::addColumn<LiveMediaLayoutMetrics>("m");
        QTest::addColumn<double>("region");
        QTest::addColumn<double>("artwork");
        QTest::addColumn<double>("content");
        QTest::addColumn<bool>("fits");
        // Without an explicit height the card offers a slot of 58, less than the 85 its content
        // needs, so it does not fit.
        QTest::newRow("spacious, progress, own height") << LiveMediaLayoutMetrics{D::Spacious, true, std::nullopt, true} << 58.0 << 58.0
                                                        << 85.0 << false;
        // The slot grows with the card, but the picture stops at 96 and does not fill the 182.
        QTest::newRow("spacious at 276") << LiveMediaLayoutMetrics{D::Spacious, true, 276.0, true} << 182.0 << 96.0 << 96.0 << true;
        QTest::newRow("compact at 79") << LiveMediaLayoutMetrics{D::Compact, true, 79.0, false} << 38.0 << 38.0 << 38.0 << true;
        // Both panel rows lose 64 to the rest of the card: 120 - 64 = 56 and 130 - 64 = 66. The
        // first is below the 59 the content needs; in the second, content and slot are equal,
        // which counts as fitting.
        QTest::newRow("panel duo at 120") << LiveMediaLayoutMetrics{D::Duo, true, 120.0, false} << 56.0 << 56.0 << 59.0 << false;
        QTest::newRow("panel duo at 130") << LiveMediaLayoutMetrics{D::Duo, true, 130.0, false} << 66.0 << 66.0 << 66.0 << true;
        // The compact row at 79 loses 41 outside the slot. Here 30 - 41 would be negative, so slot
        // and picture stop at 0.
        QTest::newRow("play region gone") << LiveMediaLayoutMetrics{D::Compact, true, 30.0, false} << 0.0 << 0.0 << 43.0 << false;
    }
    void metrics()
    {
        QFETCH(LiveMediaLayoutMetrics, m);
        QTEST(m.layoutBodySlotHeight(), "region");
        QTEST(m.artworkSize(), "artwork");
        QFETCH(double, content);
        // Compares with a tolerance, since a scaled height can differ in its last digits. The
        // message prints the computed value, which QVERIFY alone would not show.
        QVERIFY2(qAbs(m.bodyContentHeight() - content) < 1e-9, qPrintable(QString::number(m.bodyContentHeight())));
        QTEST(m.bodyContentFits(), "fits");
    }

    void metricsEdgeCases()
    {
        const LiveMediaLayoutMetrics compact120{D::Compact, true, 120.0, false};
        QCOMPARE(compact120.compactPanelContentScale(), 1.28);
        // 43 * 1.28 = 55.04, where 43 is the content height seen in the smallest compact row
        // above.
        QVERIFY(qAbs(compact120.scaledCompactColumnHeight() - 55.04) < 1e-9);
        QVERIFY(compact120.bodyContentFits());
        const LiveMediaLayoutMetrics panel150{D::Duo, true, 150.0, false};
        // The slot is 150 - 64 = 86, and the scale is that slot over 72.
        QCOMPARE(panel150.duoPanelContentScale(), 86.0 / 72);
        QCOMPARE(panel150.scaledDuoControlHeight(), 36.0);
        const LiveMediaLayoutMetrics condensed{D::Duo, true, std::nullopt, true};
        QVERIFY(condensed.usesCondensedDuoLayout());
        QCOMPARE(condensed.cardPadding(), 8.0);
        QCOMPARE(condensed.footerBandHeight(), 21.0);
        QCOMPARE(condensed.controlHeight(), 24.0);
        // The same solo card with an explicit height is not condensed. The outer parentheses keep
        // the commas inside the braces from splitting the macro's arguments.
        QVERIFY(!(LiveMediaLayoutMetrics{D::Duo, true, 148.0, true}.usesCondensedDuoLayout()));
        const LiveMediaLayoutMetrics duoPlain{D::Duo, false, 200.0, true};
        // With the second field false the footer takes no height at all, and the picture stays at
        // 58 although the card is 200 high.
        QCOMPARE(duoPlain.footerBandHeight(), 0.0);
        QCOMPARE(duoPlain.artworkSize(), 58.0);
    }

    void budget_data()
    {
        QTest::addColumn<LiveVisibleSections>("sections");
        QTest::addColumn<double>("height");
        QTest::addColumn<QList<double>>("expected"); // calendar, media, tasks, rows, spacing
        auto s = [](bool c, bool m, bool t) { return LiveVisibleSections{c, m, t}; };
        QTest::newRow("calendar alone 300") << s(1, 0, 0) << 300.0 << QList<double>{276, 0, 0, 0, 0};
        // A single section gets the height less 24. Here that would be 76, so the calendar's
        // minimum of 104 applies.
        QTest::newRow("calendar alone 100") << s(1, 0, 0) << 100.0 << QList<double>{104, 0, 0, 0, 0};
        QTest::newRow("tasks alone 300") << s(0, 0, 1) << 300.0 << QList<double>{0, 0, 276, 3, 0};
        QTest::newRow("calendar and media 300") << s(1, 1, 0) << 300.0 << QList<double>{145, 145, 0, 0, 10};
        // An even split would be (230 - 10) / 2 = 110. The calendar does not go below 111 beside
        // one other section, so media gets the remaining 109.
        QTest::newRow("calendar and media 230") << s(1, 1, 0) << 230.0 << QList<double>{111, 109, 0, 0, 10};
        QTest::newRow("calendar and tasks 240") << s(1, 0, 1) << 240.0 << QList<double>{124, 0, 110, 3, 6};
        // Minimums win over the total: 111 + 6 + 60 = 177, more than the 150 available. Callers
        // cannot assume that the sections fit.
        QTest::newRow("calendar and tasks 150") << s(1, 0, 1) << 150.0 << QList<double>{111, 0, 60, 1, 6};
        QTest::newRow("media and tasks 240") << s(0, 1, 1) << 240.0 << QList<double>{0, 117, 117, 3, 6};
        // Media keeps its 79 and tasks get what is left, 120 - 79 - 6 = 35. One row is still
        // reported.
        QTest::newRow("media and tasks 120") << s(0, 1, 1) << 120.0 << QList<double>{0, 79, 35, 1, 6};
        // Two gaps of 6 apply: 224 + 79 + 85 + 12 = 400.
        QTest::newRow("all three 400") << s(1, 1, 1) << 400.0 << QList<double>{224, 79, 85, 2, 6};
        QTest::newRow("all three 260") << s(1, 1, 1) << 260.0 << QList<double>{109, 79, 60, 1, 6};
        // The calendar has reached 104, so the sum is 255 and exceeds the height by 5.
        QTest::newRow("all three 250") << s(1, 1, 1) << 250.0 << QList<double>{104, 79, 60, 1, 6};
        QTest::newRow("none") << s(0, 0, 0) << 300.0 << QList<double>{0, 0, 0, 0, 0};
        // NaN gives the same result as a height that is too small, not a NaN that would spread
        // through the layout.
        QTest::newRow("NaN height") << s(1, 0, 0) << std::numeric_limits<double>::quiet_NaN() << QList<double>{104, 0, 0, 0, 0};
    }
    void budget()
    {
        QFETCH(LiveVisibleSections, sections);
        QFETCH(double, height);
        QFETCH(QList<double>, expected);
        // The cinema flag must not change any of these numbers, so each row runs with both values.
        for (bool cinema : {false, true}) {
            const LiveLayoutBudget b{sections, height, cinema};
            QCOMPARE(b.calendarHeight(), expected[0]);
            QCOMPARE(b.mediaHeight(), expected[1]);
            QCOMPARE(b.resolvedTasksHeight(0), expected[2]);
            // The task height is the same for 0 and 9 tasks: the space depends on the layout, not
            // on the list.
            QCOMPARE(b.resolvedTasksHeight(9), expected[2]);
            QCOMPARE(double(b.visibleTaskRows(0)), expected[3]);
            QCOMPARE(b.sectionSpacing(), expected[4]);
        }
    }

    void densitiesAndTaskHeights()
    {
        QCOMPARE(LiveLayoutBudget::taskHeight(1, LiveTasksLayoutMode::Standard), 60.0);
        // Each standard row after the first adds 25: 60 + 3 * 25 = 135.
        QCOMPARE(LiveLayoutBudget::taskHeight(4, LiveTasksLayoutMode::Standard), 135.0);
        QCOMPARE(LiveLayoutBudget::taskHeight(2, LiveTasksLayoutMode::Expanded), 129.0);
        // A negative count gives 38, not a value extrapolated below the one-row height.
        QCOMPARE(LiveLayoutBudget::taskHeight(-3, LiveTasksLayoutMode::Standard), 38.0);
        const LiveLayoutBudget all{{true, true, true}, 400, false};
        QCOMPARE(all.mediaDensity(), D::Compact);
        QCOMPARE(all.calendarDensity(), LiveSectionDensity::Compact);
        QCOMPARE(all.mediaLayoutMetrics()->explicitCardHeight, std::optional(79.0));
        const LiveLayoutBudget solo{{false, true, false}, 300, false};
        QCOMPARE(solo.mediaDensity(), D::Spacious);
        QVERIFY(solo.mediaLayoutMetrics()->isSoloCard);
        QCOMPARE((LiveLayoutBudget{{false, false, true}, 300, false}.tasksLayoutMode()), LiveTasksLayoutMode::Expanded);
        // No metrics exist when media is hidden, so callers must check the optional before using
        // it.
        QCOMPARE((LiveLayoutBudget{{true, false, true}, 300, false}.mediaLayoutMetrics()), std::nullopt);
    }

    void policyAgreesWithTheGuardedSwitches()
    {
        // The three bits run through all eight combinations. A section can be disabled when
        // another one is visible: with bits = 1 only the calendar shows, so it must stay, while
        // the other two may be switched off.
        for (int bits = 0; bits < 8; ++bits) {
            const LiveVisibleSections s{bool(bits & 1), bool(bits & 2), bool(bits & 4)};
            QCOMPARE(s.canDisableCalendar(), s.showsMedia || s.showsTasks);
            QCOMPARE(s.canDisableNowPlaying(), s.showsCalendar || s.showsTasks);
            QCOMPARE(s.canDisableTasksInLive(), s.showsCalendar || s.showsMedia);
            QCOMPARE(s.visibleCount(), int(s.showsCalendar) + int(s.showsMedia) + int(s.showsTasks));
        }
    }
};

QTEST_GUILESS_MAIN(LiveLayoutBudgetTest)
#include "tst_live_layout_budget.moc"
