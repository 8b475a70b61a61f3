/*
 * Checks the arithmetic that turns a screen description and stored settings into notch rectangles,
 * panel sizes and window frames, and the rules that decide when a fullscreen application pushes
 * the island down. Screens come from NotchTestScreens, and y grows upwards, so a frame's top is y
 * plus height. A slot ending in _data fills a table, and Qt Test runs the slot of the same name
 * once per row. The slots share no state, so they can run in any order.
 */
#include "NotchTestScreens.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/CompactTaskPillNotchPolicy.h"
#include "features/notch/ExternalFullscreenContextDetector.h"
#include "features/notch/NotchMetricsSettings.h"
#include "features/notch/NotchPresentationMetrics.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

using Detector = ExternalFullscreenContextDetector;
using Snapshot = ExternalFullscreenContextDetector::WindowSnapshot;

// Table cells travel through QVariant, so the two types used as columns are made known to the
// meta-type system. The macro has to stand outside any namespace and before the first addColumn
// with that type.
Q_DECLARE_METATYPE(NotchGeometry)
Q_DECLARE_METATYPE(Snapshot)

class NotchGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void estimatedNotch_data()
    {
        QTest::addColumn<NotchGeometry>("geometry");
        QTest::addColumn<bool>("hasNotch");
        QTest::addColumn<ScreenRect>("notch");
        QTest::addColumn<double>("clearance");

        // The rectangle is centred on the screen and hangs from its top. On the 1512 x 982 screen
        // an inset of 38 gives x = 756 - 105 = 651 and y = 982 - 38 = 944.
        QTest::newRow("inset 38") << NotchTestScreens::notched(38) << true << ScreenRect{651, 944, 210, 38} << 38.0;
        // The height never goes below 34.
        QTest::newRow("inset 24") << NotchTestScreens::notched(24) << true << ScreenRect{651, 948, 210, 34} << 34.0;
        // An area beside the notch is enough to count as a notch, even without a top inset. The
        // size is then 180 x 32, so x = 960 - 90 = 870 and y = 1080 - 32 = 1048.
        NotchGeometry auxiliary = NotchTestScreens::external();
        auxiliary.auxiliaryTopRightArea = ScreenRect{1100, 1050, 820, 30};
        QTest::newRow("auxiliary area only") << auxiliary << true << ScreenRect{870, 1048, 180, 32} << 32.0;
        QTest::newRow("plain monitor") << NotchTestScreens::external() << false << ScreenRect{870, 1048, 180, 32}
                                       << 0.0;
        // NaN counts as no notch, yet the estimate stays finite: x = 756 - 90 = 666 and y = 982 -
        // 32 = 950. The clearance follows hasHardwareNotch and not the rectangle, so it is 0.
        QTest::newRow("NaN inset") << NotchTestScreens::notched(qQNaN()) << false << ScreenRect{666, 950, 180, 32}
                                   << 0.0;
    }
    void estimatedNotch()
    {
        QFETCH(NotchGeometry, geometry);
        QFETCH(bool, hasNotch);
        QFETCH(ScreenRect, notch);
        QFETCH(double, clearance);
        QCOMPARE(geometry.hasHardwareNotch(), hasNotch);
        QCOMPARE(geometry.estimatedNotchRect(), notch);
        QCOMPARE(CompactTaskPillNotchPolicy::clearance(geometry), clearance);
    }

    // The sizes follow from the 210 x 34 notch: the collapsed island is 52 pt wider and 12 pt
    // taller (262 x 46), and the exclusion width adds 28 pt to the notch (238).
    void notchedScreenMetrics()
    {
        const NotchGeometry screen = NotchTestScreens::notched(34);
        const NotchMetricsSettings settings;
        const auto collapsed = NotchPresentationMetrics::make(screen, settings, false, 60);
        QVERIFY(collapsed.hasHardwareNotch);
        QCOMPARE(collapsed.dismissTargetSize, QSizeF(212, 36));
        QCOMPARE(collapsed.notchExclusionWidth, 238.0);
        QCOMPARE(collapsed.headerNotchGap, 238.0);
        QCOMPARE(collapsed.collapsedSize, QSizeF(262, 46));
        QCOMPARE(collapsed.teaserSize, QSizeF(262, 46));
        QCOMPARE(collapsed.collapsedCornerRadius, 15.0);
        QCOMPARE(collapsed.teaserCornerRadius, 15.0);
        QCOMPARE(collapsed.expandedSize, QSizeF(580, 380));
        QCOMPARE(collapsed.quickTaskSuccessSize, QSizeF(278, 58));
        QCOMPARE(collapsed.quickTaskReminderSize, QSizeF(334, 100));
        // The inset argument is ignored on a notched screen: the window is not lowered.
        QCOMPARE(collapsed.externalTopInset, 0.0);
        QCOMPARE(collapsed.topInsetFor(PanelState::Expanded), 0.0);
        QCOMPARE(collapsed.windowFrame, (ScreenRect{625, 936, 262, 46}));

        // Open, the window gains 12 pt of padding left, right and below: 580 x 380 becomes 604 x
        // 392, with y = 982 - 392 = 590. The launch host frame keeps that y and is 12 pt taller,
        // so its top lies at 994, above the screen's edge.
        const auto expanded = NotchPresentationMetrics::make(screen, settings, true, 60);
        QCOMPARE(expanded.windowFrame, (ScreenRect{454, 590, 604, 392}));
        QCOMPARE(expanded.externalLaunchHostWindowFrame(), (ScreenRect{454, 590, 604, 404}));
    }

    void screenWithoutNotchMetrics()
    {
        // The screen starts at x = 1920, which exposes a frame computed from the screen's size
        // without its origin.
        const NotchGeometry screen = NotchTestScreens::bare(1920);
        const NotchMetricsSettings settings;
        const auto collapsed = NotchPresentationMetrics::make(screen, settings, false, 72);
        QVERIFY(!collapsed.hasHardwareNotch);
        QCOMPARE(collapsed.collapsedSize, QSizeF(220, 28));
        QCOMPARE(collapsed.teaserSize, QSizeF(210, 36));
        QCOMPARE(collapsed.dismissTargetSize, QSizeF(210, 36));
        QCOMPARE(collapsed.collapsedCornerRadius, 11.0);
        QCOMPARE(collapsed.teaserCornerRadius, 11.0);
        QCOMPARE(collapsed.expandedCornerRadius, 28.0);
        QCOMPARE(collapsed.notchExclusionWidth, 28.0);
        QCOMPARE(collapsed.quickTaskSuccessSize, QSizeF(286, 58));
        QCOMPARE(collapsed.quickTaskReminderSize, QSizeF(342, 100));
        QCOMPARE(collapsed.externalTopInset, 72.0);
        QCOMPARE(collapsed.topInsetFor(PanelState::Collapsed), 72.0);
        // As wide as the panel and as tall as the panel plus the inset, even when collapsed,
        // centred on the second monitor with its top on the screen's top.
        QCOMPARE(collapsed.windowFrame, (ScreenRect{2590, 628, 580, 452}));
        // The inset is added to the padded panel: 380 + 12 + 72 = 464, so y = 1080 - 464 = 616,
        // and x = 2880 - 302 = 2578. The collapsed frame has no padding: 380 + 72 = 452.
        const auto expanded = NotchPresentationMetrics::make(screen, settings, true, 72);
        QCOMPARE(expanded.windowFrame, (ScreenRect{2578, 616, 604, 464}));
        QCOMPARE(expanded.externalLaunchHostWindowFrame(), (ScreenRect{2578, 616, 604, 476}));
    }

    // The fallback takes no screen. Its frame sits at the origin with exactly the expanded size,
    // unpadded, and it reports a hardware notch, so a reader of the metrics gets usable sizes
    // before a screen is known.
    void fallbackBeforeAnyScreen()
    {
        const auto m = NotchPresentationMetrics::fallback();
        QCOMPARE(m.screenFrame, ScreenRect{});
        QCOMPARE(m.windowFrame, (ScreenRect{0, 0, 620, 360}));
        QCOMPARE(m.expandedSize, QSizeF(620, 360));
        QCOMPARE(m.dismissTargetSize, QSizeF(210, 34));
        QCOMPARE(m.quickTaskReminderSize, QSizeF(334, 100));
        QCOMPARE(m.notchExclusionWidth, 254.0);
        QVERIFY(m.hasHardwareNotch);
        QVERIFY(!m.passiveTeaserUsesLaunchHost);
        QCOMPARE(m.compactTaskPillSize(PanelState::Collapsed), m.quickTaskSuccessSize);
        QCOMPARE(m.compactTaskPillSize(PanelState::TaskReminder), m.quickTaskReminderSize);
    }

    // Separate calls with the same input have to compare equal, while one flag or half a point in
    // the nested frame has to make a difference. A field missing from the comparison would hide a
    // change from code that skips equal metrics.
    void equalityCoversEveryField()
    {
        const auto base = NotchPresentationMetrics::make(NotchTestScreens::external(), {}, false, 0);
        QCOMPARE(base, NotchPresentationMetrics::make(NotchTestScreens::external(), {}, false, 0));
        auto changed = base;
        changed.passiveTeaserUsesLaunchHost = true;
        QVERIFY(changed != base);
        changed = base;
        changed.windowFrame.y += 0.5;
        QVERIFY(changed != base);
    }

    void pillMetricsLeaveRoomForTheNotch()
    {
        // The clearance is added to the height of both pills: 58 + 38 = 96 and 100 + 38 = 138. The
        // window takes the size of the pill being made, so x = 756 - 139 = 617 and y = 982 - 96 =
        // 886.
        const NotchGeometry notched = NotchTestScreens::notched(38);
        const auto success = NotchPresentationMetrics::makeQuickTaskSuccess(notched, {}, QStringLiteral("Buy milk"));
        QCOMPARE(success.compactPillNotchClearance, 38.0);
        QCOMPARE(success.quickTaskSuccessSize, QSizeF(278, 96));
        QCOMPARE(success.quickTaskReminderSize, QSizeF(334, 138));
        QCOMPARE(success.windowFrame, (ScreenRect{617, 886, 278, 96}));

        // Without a notch the height stays 100, and short text leaves the width at its lower limit
        // of 342: x = 960 - 171 = 789 and y = 1080 - 100 = 980.
        const auto reminder = NotchPresentationMetrics::makeTaskReminder(NotchTestScreens::external(), {},
                                                                         QStringLiteral("Call"), QStringLiteral("Now"));
        QCOMPARE(reminder.compactPillNotchClearance, 0.0);
        QCOMPARE(reminder.quickTaskReminderSize, QSizeF(342, 100));
        QCOMPARE(reminder.quickTaskSuccessSize, QSizeF(286, 58));
        QCOMPARE(reminder.windowFrame, (ScreenRect{789, 980, 342, 100}));
        // Everything else is the collapsed metrics of the screen.
        QCOMPARE(reminder.expandedSize, QSizeF(580, 380));
        QCOMPARE(reminder.externalTopInset, 0.0);
    }

    void pillWidthFollowsTheTextUpToTheLimit()
    {
        const QString longTitle(400, QLatin1Char('W'));
        const auto reminder = NotchPresentationMetrics::makeTaskReminder(NotchTestScreens::external(), {}, longTitle,
                                                                         QStringLiteral("in 5 min"));
        QCOMPARE(reminder.quickTaskReminderSize.width(), 520.0);
        const auto success = NotchPresentationMetrics::makeQuickTaskSuccess(NotchTestScreens::external(), {}, longTitle);
        QCOMPARE(success.quickTaskSuccessSize.width(), 520.0);
        // Text width depends on the machine's font, so the middle case is checked as a range
        // between the two limits and as a whole number of points, which std::ceil leaves
        // unchanged.
        const QString mid(20, QLatin1Char('W'));
        const double width =
            NotchPresentationMetrics::makeTaskReminder(NotchTestScreens::external(), {}, mid, {}).quickTaskReminderSize.width();
        QVERIFY2(width > 342 && width < 520, qPrintable(QString::number(width)));
        QCOMPARE(width, std::ceil(width));
    }

    // Broken stored values must never become a window frame.
    void unsafeSettingsNeverReachTheFrame_data()
    {
        // Unusable widths are replaced by the default of 580 and not clamped to the nearest limit:
        // 1e12 gives 580, just as -300 does.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expectedWidth");
        QTest::newRow("NaN") << qQNaN() << 580.0;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 580.0;
        QTest::newRow("negative") << -300.0 << 580.0;
        QTest::newRow("zero") << 0.0 << 580.0;
        QTest::newRow("huge") << 1e12 << 580.0;
        QTest::newRow("largest double") << 1e308 << 580.0;
        QTest::newRow("ordinary") << 640.0 << 640.0;
    }
    void unsafeSettingsNeverReachTheFrame()
    {
        QFETCH(double, value);
        QFETCH(double, expectedWidth);
        // The value takes the whole route through a SettingsStore, so the test holds no matter
        // which step on the way turns it down.
        QTemporaryDir folder;
        InMemoryKeyValueStore defaults;
        PermissionsOnboardingDefaults onboarding(defaults, folder.path());
        SettingsStore store(defaults, onboarding);
        store.setPanelWidth(value);
        store.setExpandedPanelHeight(value);
        store.setCollapsedCornerRadius(value);
        store.setExternalTeaserWidth(value);
        const NotchMetricsSettings settings = NotchMetricsSettings::from(store);
        QCOMPARE(settings.panelWidth, expectedWidth);
        QVERIFY(settings.collapsedCornerRadius >= 0 && std::isfinite(settings.collapsedCornerRadius));
        for (bool expanded : {false, true}) {
            for (const NotchGeometry& screen : {NotchTestScreens::notched(), NotchTestScreens::external()}) {
                // The inset is NaN too: a value passed in by the caller has to be filtered just
                // like the stored ones.
                const auto m = NotchPresentationMetrics::make(screen, settings, expanded, qQNaN());
                // Infinity would pass the greater-than-zero tests that follow, so finiteness is
                // checked separately.
                for (double v : {m.windowFrame.x, m.windowFrame.y, m.windowFrame.width, m.windowFrame.height,
                                 m.externalTopInset})
                    QVERIFY(std::isfinite(v));
                QVERIFY(m.windowFrame.width > 0 && m.windowFrame.height > 0);
                QVERIFY(m.teaserSize.width() > 0 && m.expandedSize.height() > 0);
                QVERIFY(m.windowFrame.width <= screen.screenFrame.width);
                QVERIFY(m.windowFrame.height <= screen.screenFrame.height);
                QVERIFY(m.teaserSize.width() <= m.expandedSize.width());
                QVERIFY(m.teaserSize.height() <= m.expandedSize.height());
            }
        }
    }

    // Every geometry setting the file can hold at once, absurd or merely too big for the screen:
    // the island stays within the screen and the sizes that do not fit take their defaults.
    void geometryStaysWithinTheScreen_data()
    {
        // 700 fits the 1920 pt screen but not the 580 pt panel, so the teaser falls back to 210.
        // 300 fits the panel both as a width and as a height, against 380, and is kept.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expectedTeaserWidth");
        QTest::newRow("largest double") << 1e308 << 210.0;
        QTest::newRow("wider than the screen") << 5000.0 << 210.0;
        QTest::newRow("wider than the panel") << 700.0 << 210.0;
        QTest::newRow("negative") << -1.0 << 210.0;
        QTest::newRow("fits") << 300.0 << 300.0;
    }
    void geometryStaysWithinTheScreen()
    {
        QFETCH(double, value);
        QFETCH(double, expectedTeaserWidth);
        // The fields are set directly, past SettingsStore, so make itself has to cope with them.
        NotchMetricsSettings stored;
        stored.externalTeaserWidth = value;
        stored.externalTeaserHeight = value;
        stored.collapsedPanelWidth = value;
        stored.nonNotchedCollapsedPanelHeight = value;
        for (bool expanded : {false, true}) {
            for (const NotchGeometry& screen : {NotchTestScreens::notched(), NotchTestScreens::external()}) {
                const auto m = NotchPresentationMetrics::make(screen, stored, expanded, 0);
                QCOMPARE(m.expandedSize, QSizeF(580, 380));
                if (!screen.hasHardwareNotch())
                    QCOMPARE(m.teaserSize.width(), expectedTeaserWidth);
                QVERIFY(m.collapsedSize.width() <= m.expandedSize.width());
                QVERIFY(m.collapsedSize.height() <= m.expandedSize.height());
                // Both sides are checked, because a centred frame that is too wide sticks out on
                // the left as well.
                QVERIFY(m.windowFrame.x >= screen.screenFrame.x);
                QVERIFY(m.windowFrame.x + m.windowFrame.width <= screen.screenFrame.x + screen.screenFrame.width);
                QVERIFY(m.windowFrame.height <= screen.screenFrame.height);
            }
        }
    }

    void clampedClearance_data()
    {
        // The clearance is held between 52 and 96. NaN lies on neither side and becomes 72, the
        // same value the default settings give.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("below") << 40.0 << 52.0;
        QTest::newRow("above") << 120.0 << 96.0;
        QTest::newRow("inside") << 72.0 << 72.0;
        QTest::newRow("NaN") << qQNaN() << 72.0;
    }
    void clampedClearance()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(Detector::clampedClearance(value), expected);
    }

    void coversScreen_data()
    {
        // The top edge may fall 8 pt short but not 9; the 91 percent row ends at 982.8, about 97
        // pt short. The last row shares no more than an edge with the screen.
        QTest::addColumn<ScreenRect>("bounds");
        QTest::addColumn<bool>("covers");
        QTest::newRow("exactly the screen") << ScreenRect{0, 0, 1920, 1080} << true;
        QTest::newRow("larger than the screen") << ScreenRect{-20, -20, 1960, 1120} << true;
        QTest::newRow("91 percent") << ScreenRect{0, 0, 1920, 1080 * 0.91} << false;
        QTest::newRow("top 9 pt short") << ScreenRect{0, 0, 1920, 1071} << false;
        QTest::newRow("top 8 pt short") << ScreenRect{0, 0, 1920, 1072} << true;
        QTest::newRow("left 9 pt short") << ScreenRect{9, 0, 1911, 1080} << false;
        QTest::newRow("elsewhere") << ScreenRect{3000, 0, 1920, 1080} << false;
        QTest::newRow("touching only") << ScreenRect{1920, 0, 100, 1080} << false;
    }
    void coversScreen()
    {
        QFETCH(ScreenRect, bounds);
        QFETCH(bool, covers);
        QCOMPARE(Detector::coversScreen(bounds, ScreenRect{0, 0, 1920, 1080}), covers);
        // A screen of zero width is not covered by any of the bounds, even those that enclose it.
        QVERIFY(!Detector::coversScreen(bounds, ScreenRect{0, 0, 0, 1080}));
    }

    void fullscreenContextNeedsAnOpaqueNormalWindowOfTheFrontmostApp_data()
    {
        QTest::addColumn<Snapshot>("window");
        QTest::addColumn<bool>("fullscreen");
        const ScreenRect whole{0, 0, 1920, 1080};
        // The test asks about application 42. Each later row breaks one condition: alpha, layer,
        // owner or size.
        QTest::newRow("frontmost, normal, opaque") << Snapshot{42, whole, 0, 1} << true;
        QTest::newRow("alpha 0.01") << Snapshot{42, whole, 0, 0.01} << false;
        QTest::newRow("layer 3") << Snapshot{42, whole, 3, 1} << false;
        QTest::newRow("other application") << Snapshot{7, whole, 0, 1} << false;
        QTest::newRow("91 percent") << Snapshot{42, {0, 0, 1920, 1080 * 0.91}, 0, 1} << false;
    }
    void fullscreenContextNeedsAnOpaqueNormalWindowOfTheFrontmostApp()
    {
        QFETCH(Snapshot, window);
        QFETCH(bool, fullscreen);
        const NotchGeometry screen = NotchTestScreens::bare();
        QCOMPARE(Detector::isFullscreenLikeContext(screen, 42, {window}), fullscreen);
        NotchMetricsSettings settings;
        // 40 lies below the permitted range, so a fullscreen window gives the clamped 52. Without
        // one the setting plays no part and the inset is 0.
        settings.externalFullscreenChromeClearance = 40;
        QCOMPARE(Detector::topInset(screen, settings, 42, [&] { return QList<Snapshot>{window}; }),
                 fullscreen ? 52.0 : 0.0);
    }

    void windowListIsOnlyAskedForAfterTheCheapTests()
    {
        // topInset takes the window list as a callable, so it can leave the query out when an
        // earlier test already settles the answer. The counter shows whether it did.
        int queries = 0;
        const QList<Snapshot> covering{Snapshot{42, {0, 0, 1920, 1080}, 0, 1}};
        const auto provider = [&] {
            ++queries;
            return covering;
        };
        const NotchMetricsSettings settings;
        // Top panel visible (work area 25 pt below the top).
        QCOMPARE(Detector::topInset(NotchTestScreens::external(0, 25), settings, 42, provider), 0.0);
        // No frontmost application.
        QCOMPARE(Detector::topInset(NotchTestScreens::bare(), settings, std::nullopt, provider), 0.0);
        // A notched screen never moves the island down.
        NotchGeometry notched = NotchTestScreens::notched();
        // With the visible frame equal to the full frame no top panel stands in the way, so the
        // notch alone has to prevent the query.
        notched.visibleFrame = notched.screenFrame;
        QCOMPARE(Detector::topInset(notched, settings, 42, provider), 0.0);
        QCOMPARE(queries, 0);
        // A panel of 2 pt or less counts as hidden.
        QCOMPARE(Detector::topInset(NotchTestScreens::external(0, 2), settings, 42, provider), 72.0);
        QCOMPARE(queries, 1);
    }
};

// Q_OBJECT is used in a .cpp, so the generated .moc has to be included after the class.
QTEST_MAIN(NotchGeometryTest)
#include "tst_notchgeometry.moc"
