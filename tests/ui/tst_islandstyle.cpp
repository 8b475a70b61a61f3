// The island's style tokens: hover and motion tokens, transitions, typography measures, glass
// surfaces and their shared pictures, urgency colours, shell chrome, key names and the shapes the views draw.
#include "components/ContinuousCornerPath.h"
#include "components/IslandContentTransition.h"
#include "components/IslandGlassSurface.h"
#include "components/IslandGlassSurfaceAppearance.h"
#include "components/IslandMotionEasing.h"
#include "components/IslandMotionTokens.h"
#include "components/IslandRectangularGlow.h"
#include "components/IslandStateTransitionTokens.h"
#include "components/IslandSystemColor.h"
#include "components/LivePanelBodyTypography.h"
#include "components/LiveSectionChromeStyle.h"
#include "components/NotchShellAtmosphere.h"
#include "components/NotchShellChromeStyle.h"
#include "components/PanelTabPresentation.h"
#include "components/QuickTaskUrgencyChromeStyle.h"
#include "core/KeyNameFormatter.h"

#include <QtTest>

using C = IslandSystemColor;

namespace {
// 16-bit storage moves a channel by less than 0.00001, far inside this tolerance, while one step
// of an 8-bit channel, about 0.004, would still fail. Use it for alphas read back from a QColor;
// values kept as plain doubles can mostly be compared with QCOMPARE.
bool near(double a, double b)
{
    // Colour channels are stored with 16 bits.
    return std::abs(a - b) < 1e-4;
}
PanelContentMode tab(PanelTab t)
{
    return PanelContentMode::forTab(t);
}
} // namespace

// QtTest calls each private slot in turn and runs a slot once per row when a slot of the same name
// ending in _data exists. The tests share no members, but the picture counters they read are
// static and keep counting from one test to the next, so compare them only with a value taken
// earlier in the same test.
class TestIslandStyle : public QObject {
    Q_OBJECT

private slots:
    void hoverScaleAndOffset_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("prominent");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offset");
        QTest::newRow("hovered prominent") << true << false << true << 1.022 << -1.0;
        // Prominence changes the scale alone: the offset function does not even take it, so both
        // hovered rows expect -1.
        QTest::newRow("hovered plain") << true << false << false << 1.016 << -1.0;
        // Reduced motion wins over hover and prominence together, giving the same values as no
        // hover at all.
        QTest::newRow("reduce motion keeps still") << true << true << true << 1.0 << 0.0;
        QTest::newRow("not hovered") << false << false << true << 1.0 << 0.0;
    }
    void hoverScaleAndOffset()
    {
        QFETCH(bool, hovered);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, prominent);
        QFETCH(double, scale);
        QFETCH(double, offset);
        QCOMPARE(IslandMotionTokens::effectiveHoverScale(hovered, reduceMotion, prominent), scale);
        QCOMPARE(IslandMotionTokens::effectiveHoverOffset(hovered, reduceMotion), offset);
    }

    void reduceMotionTurnsSpringsIntoShortEaseOuts()
    {
        // The three tokens are functions of the reduce-motion flag with one signature, so a single
        // loop can hold them to the same rule: one shared ease-out when it is set, a spring when
        // it is not. Exact spring values are pinned below for two of them; stateSwapAnimation is
        // only required to be a spring.
        for (auto token : {&IslandStateTransitionTokens::overlayAnimation,
                           &IslandStateTransitionTokens::contentSwitchAnimation,
                           &IslandStateTransitionTokens::stateSwapAnimation}) {
            QCOMPARE(token(true), MotionCurve::easeOut(0.12));
            QCOMPARE(token(false).kind, MotionCurve::Kind::Spring);
        }
        QCOMPARE(IslandStateTransitionTokens::overlayAnimation(false), MotionCurve::springWith(0.2, 0.88));
        QCOMPARE(IslandStateTransitionTokens::contentSwitchAnimation(false), MotionCurve::springWith(0.24, 0.88));
    }

    // The direction is the sign of a step along a fixed order: 1 towards a later mode, -1 towards
    // an earlier one, 0 for the same mode. The rows place mirror before Live, Live before both
    // Tasks and settings, and Clipboard before Tasks. No row compares Clipboard with Live, so that
    // pair is not pinned here.
    void contentModeDirection_data()
    {
        QTest::addColumn<PanelContentMode>("from");
        QTest::addColumn<PanelContentMode>("to");
        QTest::addColumn<double>("direction");
        QTest::newRow("live to tasks") << tab(PanelTab::Live) << tab(PanelTab::Tasks) << 1.0;
        QTest::newRow("tasks to clipboard") << tab(PanelTab::Tasks) << tab(PanelTab::Clipboard) << -1.0;
        QTest::newRow("same tab") << tab(PanelTab::Clipboard) << tab(PanelTab::Clipboard) << 0.0;
        QTest::newRow("mirror to settings") << PanelContentMode::mirror() << PanelContentMode::settings() << 1.0;
        QTest::newRow("settings to mirror") << PanelContentMode::settings() << PanelContentMode::mirror() << -1.0;
        QTest::newRow("mirror to tasks") << PanelContentMode::mirror() << tab(PanelTab::Tasks) << 1.0;
        QTest::newRow("settings to live") << PanelContentMode::settings() << tab(PanelTab::Live) << -1.0;
        QTest::newRow("live to mirror") << tab(PanelTab::Live) << PanelContentMode::mirror() << -1.0;
        QTest::newRow("settings to settings") << PanelContentMode::settings() << PanelContentMode::settings() << 0.0;
    }
    void contentModeDirection()
    {
        QFETCH(PanelContentMode, from);
        QFETCH(PanelContentMode, to);
        QFETCH(double, direction);
        QCOMPARE(PanelTabPresentation::transitionDirection(from, to), direction);
    }

    // The last argument is reduce motion. With it off, a change of mode gives a pair of steps with
    // opposite signs, so the old content leaves the opposite way from where the new content
    // enters. With it on, both steps give way to a plain fade.
    void contentTransitionSlidesTowardsTheNewMode()
    {
        // The same mode remounts without a transition, even with motion on.
        QVERIFY(IslandContentTransition::directional(tab(PanelTab::Live), tab(PanelTab::Live), false).isIdentity());
        QVERIFY(IslandContentTransition::directional(PanelContentMode::settings(), PanelContentMode::settings(), false)
                    .isIdentity());
        const IslandTransition slide =
            IslandContentTransition::directional(tab(PanelTab::Live), PanelContentMode::settings(), false);
        // Removal is not the exact mirror of insertion: the second value is -3 against 4, so the
        // two must be checked separately.
        QCOMPARE(slide.insertion, IslandTransition::fadeStep(16, 4));
        QCOMPARE(slide.removal, IslandTransition::fadeStep(-16, -3));
        QCOMPARE(IslandContentTransition::directional(tab(PanelTab::Live), PanelContentMode::settings(), true),
                 IslandTransition::fade());
    }

    void previousModeIsAlignedOnlyWhenNotAlreadyOpening()
    {
        // Walks every listed state, so a state added to PanelStates::all is expected to align the
        // previous mode unless it is named as an opening state here.
        for (PanelState state : PanelStates::all) {
            const bool opening = state == PanelState::Expanding || state == PanelState::Expanded;
            QCOMPARE(IslandContentTransition::shouldAlignPreviousModeOnPresent(state), !opening);
        }
    }

    void liveChromeMeasures()
    {
        // The tracking drops from 1.25 to 1.0 between nine and ten characters. The accented string
        // with the flag is 12 UTF-16 units and 10 code points, so counting either would give 1.0;
        // only counting whole visible characters keeps it below ten.
        QCOMPARE(LiveSectionChromeStyle::headerTracking(QStringLiteral("NINECHARS")), 1.25);
        QCOMPARE(LiveSectionChromeStyle::headerTracking(QStringLiteral("TENCHARSXX")), 1.0);
        // Nine characters as the user sees them, although more code units.
        QCOMPARE(LiveSectionChromeStyle::headerTracking(QStringLiteral("CAFE\u0301 🇫🇷AB")), 1.25);
        // The region is what remains of the first height after the second: 90 - 50 = 40. For 40 -
        // 50 it stops at 0 and does not go negative.
        QCOMPARE(LiveSectionChromeStyle::panelPlayRegionHeight(40, 50), 0.0);
        QCOMPARE(LiveSectionChromeStyle::panelPlayRegionHeight(90, 50), 40.0);
        using D = LivePanelBodyTypography::Density;
        QCOMPARE(LivePanelBodyTypography::progressTimestampWidth(D::Compact, 1.1), 31.0);
        QCOMPARE(LivePanelBodyTypography::progressTimestampWidth(D::Spacious, 1.0), 34.0);
        QCOMPARE(LivePanelBodyTypography::progressTimestampFontSize(D::Compact), 9.0);
    }

    void standardSurfaceHoveredAndSelected()
    {
        // Fills follow selection first; border and shadows follow hover first.
        IslandGlassSurfaceAppearance::Flags f;
        // Both flags are set together because only then does each expected number show which of
        // the two took precedence.
        f.accent = C::cyan();
        f.isHovered = true;
        f.isSelected = true;
        const auto a = IslandGlassSurfaceAppearance::resolve(f);
        QVERIFY(near(a.elevatedFill.alphaF(), 0.34));
        QCOMPARE(a.accentWashOpacity, 0.075);
        QCOMPARE(a.cornerGlowOpacity, 0.095);
        // Only the first border colour is checked, since hover shows there; the whole list is
        // covered by the jewel test below.
        QVERIFY(near(a.borderColors.first().alphaF(), 0.36));
        QCOMPARE(a.borderWidth, 1.25);
        QVERIFY(near(a.accentGlow.color.alphaF(), 0.16));
        QCOMPARE(a.accentGlow.radius, 12.0);
        QCOMPARE(a.accentGlow.y, 5.0);
        QVERIFY(near(a.dropShadow.color.alphaF(), 0.32));
        QCOMPARE(a.dropShadow.radius, 14.0);
        QCOMPARE(a.dropShadow.y, 7.0);
    }

    void idleJewelSurface()
    {
        // Neither hover nor selection is set, so these are the resting values of the jewel style.
        IslandGlassSurfaceAppearance::Flags f;
        f.accent = C::cyan();
        f.chromeStyle = IslandGlassChromeStyle::Jewel;
        const auto a = IslandGlassSurfaceAppearance::resolve(f);
        QVERIFY(near(a.cornerGlowOpacity, 0.068));
        QCOMPARE(a.jewelGlowOpacity, 0.05);
        // Checked before the indexing: QCOMPARE leaves the test on a mismatch, so the three lines
        // below run only when there are three colours. Their alphas are not monotonic: the border
        // is faintest in the middle and strongest at the end.
        QCOMPARE(a.borderColors.size(), 3);
        QVERIFY(near(a.borderColors[0].alphaF(), 0.28));
        QVERIFY(near(a.borderColors[1].alphaF(), 0.14));
        QVERIFY(near(a.borderColors[2].alphaF(), 0.44));
        QCOMPARE(a.borderWidth, 1.1);
        QVERIFY(near(a.accentGlow.color.alphaF(), 0.08));
        QCOMPARE(a.accentGlow.radius, 8.0);
        QCOMPARE(a.accentGlow.y, 3.0);
    }

    void clipboardSurfaceWithOverlayRingStaysNeutral()
    {
        IslandGlassSurfaceAppearance::Flags f;
        f.accent = C::cyan();
        f.chromeStyle = IslandGlassChromeStyle::Clipboard;
        // With an overlay ring marking the selection, the surface must not mark it a second time.
        // Although isSelected is set, the accent glow stays fully off and the border keeps full
        // red, which shows it is not tinted with the cyan accent.
        f.usesOverlaySelectionRing = true;
        f.isSelected = true;
        const auto a = IslandGlassSurfaceAppearance::resolve(f);
        QVERIFY(near(a.elevatedFill.alphaF(), 0.292));
        QCOMPARE(a.accentWashOpacity, 0.042);
        QCOMPARE(a.cornerGlowOpacity, 0.058);
        QVERIFY(near(a.borderColors[0].alphaF(), 0.14));
        QCOMPARE(a.borderColors[0].red(), 255);
        // Zero survives the 16-bit storage exactly, so no tolerance is needed. The f suffix
        // matches the float that alphaF() returns.
        QCOMPARE(a.accentGlow.color.alphaF(), 0.0f);
    }

    // A surface is one picture per look and size, painted once and shared: the same look gives
    // the same picture without painting again; another flag paints another. The picture reaches
    // past the item by the glow's margin, where the accent glow shows below the card.
    void glassSurfacePicturesAreSharedAcrossSurfaces()
    {
        IslandGlassSurface::Look look;
        look.flags.accent = C::mint();
        look.flags.chromeStyle = IslandGlassChromeStyle::Jewel;
        look.flags.isProminent = true;
        look.cornerRadius = 13;
        const QSizeF size(91, 26);
        // The count of one new picture holds only while nothing earlier in this process has
        // painted the same look at 91 by 26 and scale 2. A new test should pick another size or
        // look.
        const int painted = IslandGlassSurface::picturesPainted();
        const QImage first = IslandGlassSurface::picture(look, size, 2);
        const QImage again = IslandGlassSurface::picture(look, size, 2);
        QCOMPARE(IslandGlassSurface::picturesPainted(), painted + 1);
        // QImage compares pixels, so equality alone would also hold for a picture painted twice;
        // the counter above is what proves the sharing.
        QCOMPARE(again, first);

        const double margin = IslandGlassSurface::glowMargin(IslandGlassSurfaceAppearance::resolve(look.flags));
        QVERIFY(margin > 0);
        // The margin is added on both sides before scaling, and the result is rounded up to whole
        // pixels. With a margin of 10, for example, the picture would be (91 + 20) * 2 = 222 by
        // (26 + 20) * 2 = 92.
        QCOMPARE(first.size(), QSize(int(std::ceil((size.width() + 2 * margin) * 2)), int(std::ceil((size.height() + 2 * margin) * 2))));
        // Inside: the card's dark fill, nearly opaque. Just below the bottom edge: the mint glow,
        // faint, and nothing at the picture's far corner.
        const QColor centre = first.pixelColor(first.width() / 2, first.height() / 2);
        QVERIFY2(centre.alphaF() > 0.8 && centre.lightnessF() < 0.2, qPrintable(centre.name(QColor::HexArgb)));
        // The card's bottom edge lies at margin + height inside the picture. The sample is taken 2
        // units below it, and the whole sum is multiplied by the scale of 2 to get a pixel row.
        const QColor glow = first.pixelColor(first.width() / 2, int((margin + size.height() + 2) * 2));
        QVERIFY2(glow.alpha() > 0 && glow.alphaF() < 0.2 && glow.green() > glow.red(), qPrintable(glow.name(QColor::HexArgb)));
        QCOMPARE(first.pixelColor(0, first.height() - 1).alpha(), 0);

        // The flags are part of what tells pictures apart, so changing one in place asks for a
        // second picture, while the image already held in first keeps its pixels for the
        // comparison.
        look.flags.isHovered = true;
        const QImage hovered = IslandGlassSurface::picture(look, size, 2);
        QCOMPARE(IslandGlassSurface::picturesPainted(), painted + 2);
        QVERIFY(hovered != first);

        // Clipboard cards at rest have no glow: the picture is the item's own size.
        IslandGlassSurface::Look card;
        card.flags.accent = C::cyan();
        card.flags.chromeStyle = IslandGlassChromeStyle::Clipboard;
        QCOMPARE(IslandGlassSurface::picture(card, QSizeF(40, 30), 1).size(), QSize(40, 30));
    }

    // A rectangular glow: full strength over the rectangle, fading to nothing at the glow's
    // reach, and the reach is the picture's margin. Spread holds full strength further out;
    // rounder outer corners are fainter along the diagonal. Pictures are shared by look and
    // size, and values that make no glow paint none.
    void rectangularGlowFadesOutToItsReach()
    {
        IslandRectangularGlow::Look look;
        look.glowRadius = 10;
        look.cornerRadius = 14; // the rectangle's own corners: 4
        look.color = QColor::fromRgbF(0, 1, 0, 0.5);
        const QSizeF size(40, 20);
        const int painted = IslandRectangularGlow::picturesPainted();
        const QImage image = IslandRectangularGlow::picture(look, size, 2);
        QCOMPARE(IslandRectangularGlow::picture(look, size, 2), image);
        QCOMPARE(IslandRectangularGlow::picturesPainted(), painted + 1);
        // The reach of 10 is added on each side: (40 + 20) * 2 = 120 and (20 + 20) * 2 = 80.
        QCOMPARE(image.size(), QSize(120, 80));

        // Takes picture coordinates in units, not pixels. With a margin of 10 the rectangle covers
        // x 10 to 50 and y 10 to 30, so its centre is (30, 20), which is pixel (60, 40).
        auto alphaAt = [](const QImage& picture, double x, double y) { return picture.pixelColor(int(x * 2), int(y * 2)).alphaF(); };
        // Half strength is 127.5 of 255, stored as 128. The green below is still 255 because
        // pixelColor() returns the colour without its alpha multiplied in.
        QCOMPARE(qRound(alphaAt(image, 30, 20) * 255), 128); // the centre, under the rectangle
        QCOMPARE(image.pixelColor(60, 40).green(), 255);     // the colour itself, at half strength
        QCOMPARE(image.pixelColor(60, 40).red(), 0);
        // Along the right edge's normal: falling all the way out, nothing past the reach.
        double before = 1;
        // Ten samples, one unit apart, from just outside the edge at 50 to just inside the reach
        // at 60. Equal neighbours are allowed, so a flat stretch passes but any rise fails.
        for (double x = 50.5; x < 60; x += 1) {
            const double alpha = alphaAt(image, x, 20);
            QVERIFY2(alpha <= before, qPrintable(QString::number(x)));
            before = alpha;
        }
        QVERIFY(alphaAt(image, 50.5, 20) > 0.4);
        // 59.9 maps to pixel column 119, the last one, so the fade is complete within the picture
        // and is not cut off at its border.
        QCOMPARE(alphaAt(image, 59.9, 20), 0.0);
        QCOMPARE(alphaAt(image, 0, 0), 0.0);

        IslandRectangularGlow::Look spread = look;
        spread.spread = 0.5;
        // The sample lies 4 units outside the right edge, within the fade, where a larger
        // full-strength part must show as a higher alpha.
        QVERIFY(alphaAt(IslandRectangularGlow::picture(spread, size, 2), 54, 20) > alphaAt(image, 54, 20));
        IslandRectangularGlow::Look square = look;
        // A corner radius equal to the glow radius leaves the rectangle itself with square
        // corners: 10 - 10 = 0, against 14 - 10 = 4 before. The sample is 2.5 units out both ways
        // from the corner at (50, 30), on the diagonal where the two shapes differ.
        square.cornerRadius = 10;
        QVERIFY(alphaAt(IslandRectangularGlow::picture(square, size, 2), 52.5, 32.5) > alphaAt(image, 52.5, 32.5));

        // A radius of zero, below zero or not a number must add no margin, so the picture keeps
        // the 40 by 20 size of the item, and even its centre stays transparent.
        for (double nonsense : {0.0, -3.0, std::nan("")}) {
            IslandRectangularGlow::Look none = look;
            none.glowRadius = nonsense;
            const QImage flat = IslandRectangularGlow::picture(none, size, 1);
            QCOMPARE(flat.size(), QSize(40, 20));
            QCOMPARE(flat.pixelColor(20, 10).alpha(), 0);
        }
        IslandRectangularGlow::Look huge = look;
        // 401 is 1 + 2 * 200, so the reach is capped at 200. Without a cap this radius would ask
        // for an image two billion pixels wide.
        huge.glowRadius = 1e9;
        QCOMPARE(IslandRectangularGlow::picture(huge, QSizeF(1, 1), 1).size(), QSize(401, 401));
    }

    void urgencyChrome_data()
    {
        QTest::addColumn<QuickTaskUrgency>("urgency");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("tintsRows");
        QTest::newRow("completed") << QuickTaskUrgency::Completed << C::green() << "clock" << false;
        QTest::newRow("overdue") << QuickTaskUrgency::Overdue << C::orange() << "exclamationmark" << true;
        // The expected accent comes from the style class itself, so this row ties the two
        // functions together but does not fix the colour's value.
        QTest::newRow("due soon") << QuickTaskUrgency::DueSoon << QuickTaskUrgencyChromeStyle::dueSoonAccent()
                                  << "clock.badge.exclamationmark" << true;
        // Due today has the same accent and symbol as the two rows below; only the row tint sets
        // it apart, which is why tintsRows is a column of its own.
        QTest::newRow("due today") << QuickTaskUrgency::DueToday << C::mint() << "clock" << true;
        QTest::newRow("upcoming") << QuickTaskUrgency::Upcoming << C::mint() << "clock" << false;
        QTest::newRow("unscheduled") << QuickTaskUrgency::Unscheduled << C::mint() << "clock" << false;
    }
    void urgencyChrome()
    {
        QFETCH(QuickTaskUrgency, urgency);
        QFETCH(QColor, accent);
        QFETCH(QString, symbol);
        QFETCH(bool, tintsRows);
        using S = QuickTaskUrgencyChromeStyle;
        QCOMPARE(S::accent(urgency), accent);
        QCOMPARE(S::reminderSymbol(urgency), symbol);
        // Whether a row is tinted depends on the urgency alone. Both hover states are tried so
        // that hovering cannot bring a tint to an untinted row or take it from a tinted one.
        for (bool hovered : {false, true}) {
            QCOMPARE(S::listRowFill(urgency, hovered).alphaF() > 0, tintsRows);
            QCOMPARE(S::liveRowFill(urgency, hovered).alphaF() > 0, tintsRows);
        }
        // Hover raises only the row tints.
        if (tintsRows)
            QVERIFY(S::listRowBorder(urgency, true).alphaF() > S::listRowBorder(urgency, false).alphaF());
    }

    void atmosphereByTab()
    {
        QCOMPARE(NotchShellAtmosphere::resolved(PanelTab::Clipboard, false, std::nullopt), std::nullopt);
        // Without a tab there is no atmosphere, even with the flag set that gives Live one below.
        QCOMPARE(NotchShellAtmosphere::resolved(std::nullopt, true, std::nullopt), std::nullopt);
        const auto live = NotchShellAtmosphere::resolved(PanelTab::Live, true, std::nullopt);
        // Ends the test here if there is no value, before the optional is dereferenced.
        QVERIFY(live);
        QCOMPARE(live->leadingOpacity, 0.038);
        QCOMPARE(live->trailingOpacity, 0.034);
        const QColor artwork = C::srgb(0.8, 0.2, 0.1);
        // The artwork colour replaces the trailing accent only; the leading one stays cyan. Both
        // opacities rise compared with no artwork: 0.038 to 0.042 and 0.034 to 0.048.
        const auto playing = NotchShellAtmosphere::resolved(PanelTab::Live, true, artwork);
        QCOMPARE(playing->leadingAccent, C::cyan());
        QCOMPARE(playing->trailingAccent, artwork);
        QCOMPARE(playing->leadingOpacity, 0.042);
        QCOMPARE(playing->trailingOpacity, 0.048);
        QCOMPARE(NotchShellAtmosphere::resolved(PanelTab::Tasks, true, std::nullopt),
                 NotchShellAtmosphere::resolved(PanelTab::Tasks, true, std::nullopt));
    }

    void jewelBorderStrengthIsClamped()
    {
        // Strength is limited to the range 0 to 1: 1.5 gives the gradient of 1, and -0.2 gives one
        // in which every colour is fully transparent.
        QCOMPARE(NotchShellChromeStyle::jewelBorderGradient(1.5), NotchShellChromeStyle::jewelBorderGradient(1));
        for (const QColor& c : NotchShellChromeStyle::jewelBorderGradient(-0.2))
            QCOMPARE(c.alphaF(), 0.0f);
        // Not a number compares false with both limits, so an ordinary clamp would pass it
        // through; it has to end as zero strength.
        for (const QColor& c : NotchShellChromeStyle::jewelBorderGradient(qQNaN()))
            QCOMPARE(c.alphaF(), 0.0f);
    }

    void keyNamesUseTheDesktopsWords_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("command glyph") << "⌘"
                                       << "Ctrl";
        QTest::newRow("option word") << "Option"
                                     << "Alt";
        // The control glyph becomes Super and not Ctrl, because the command glyph already maps to
        // Ctrl and the two must stay distinct in a shortcut.
        QTest::newRow("control glyph") << "⌃"
                                       << "Super";
        // Modifiers inside one cap are translated and joined with a plus, while a glyph that has
        // no desktop word, like the delete sign, is kept as it is.
        QTest::newRow("combined cap") << "⌘⌫"
                                      << "Ctrl+⌫";
        QTest::newRow("letter") << "L"
                                << "L";
        QTest::newRow("space") << "Space"
                               << "Space";
        QTest::newRow("arrow") << "←"
                               << "←";
        // An unknown name comes back unchanged, as do plain letters, arrows and the empty string
        // in the other rows.
        QTest::newRow("hyper") << "Hyper"
                               << "Hyper";
        QTest::newRow("empty") << ""
                               << "";
    }
    void keyNamesUseTheDesktopsWords()
    {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        QCOMPARE(KeyNameFormatter::displayName(key), shown);
    }

    void springEasingPeaksLikeTheSpring()
    {
        // An under-damped spring overshoots; its Qt easing must peak exactly as high.
        const MotionCurve spring = MotionCurve::springWith(0.2, 0.88);
        const double overshoot = IslandMotionEasing::peakOvershoot(spring);
        // An ideal spring with damping 0.88 peaks at exp(-pi * 0.88 / sqrt(1 - 0.88 * 0.88)),
        // about 0.003 above its target, so the bounds leave room on both sides while ruling out no
        // overshoot at all.
        QVERIFY(overshoot > 0.001 && overshoot < 0.05);
        const auto easing = IslandMotionEasing::easing(spring);
        QCOMPARE(easing.type, int(QEasingCurve::OutBack));
        QVERIFY(std::abs(IslandMotionEasing::backEasingPeak(easing.overshoot) - overshoot) < 1e-6);
        // The check above relies on the project's own peak formula; this one measures the curve Qt
        // really plays, so the two cannot agree on a shared mistake. The curve is sampled at 1001
        // points, and 1 is subtracted because the peak includes the target value itself.
        QEasingCurve qt(QEasingCurve::OutBack);
        qt.setOvershoot(easing.overshoot);
        double peak = 0;
        for (int i = 0; i <= 1000; ++i)
            peak = std::max(peak, qt.valueForProgress(i / 1000.0));
        QVERIFY(std::abs(peak - 1 - overshoot) < 1e-3);
        // A critically damped spring does not overshoot.
        QCOMPARE(IslandMotionEasing::easing(MotionCurve::springWith(0.3, 1.0)).type, int(QEasingCurve::OutCubic));
    }

    void timedCurvesKeepTheirDuration()
    {
        // Curves hold seconds and easings whole milliseconds: 0.12 becomes 120.
        QCOMPARE(IslandMotionEasing::easing(MotionCurve::easeOut(0.12)).durationMilliseconds, 120);
        QCOMPARE(IslandMotionEasing::easing(MotionCurve::easeInOut(0.34)).type, int(QEasingCurve::InOutQuad));
        // A broken duration still gives an animation that can run.
        QCOMPARE(IslandMotionEasing::easing(MotionCurve::easeOut(qQNaN())).durationMilliseconds, 1);
        // For a spring the broken value is its first parameter, from which the running time has to
        // be derived, so the one-millisecond minimum must hold on that path as well.
        QCOMPARE(IslandMotionEasing::easing(MotionCurve::springWith(qQNaN(), 0.9)).durationMilliseconds, 1);
    }

    void continuousCornersStayInsideTheRectangle_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::newRow("open island") << QRectF(0, 0, 580, 380) << 0.0 << 28.0;
        QTest::newRow("teaser, radius too large for its height") << QRectF(0, 0, 210, 36) << 0.0 << 15.0;
        // The radii use up the full height, 17 + 17 = 34, and leave 2 units of straight edge
        // across the width of 36.
        QTest::newRow("capsule") << QRectF(0, 0, 36, 34) << 17.0 << 17.0;
        // A negative radius must not push the outline outside the rectangle or pull it in; the
        // path still has to fill all 50 by 20.
        QTest::newRow("negative radius") << QRectF(0, 0, 50, 20) << -3.0 << -3.0;
        QTest::newRow("radius beyond both sides") << QRectF(0, 0, 10, 10) << 90.0 << 90.0;
    }
    void continuousCornersStayInsideTheRectangle()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, top);
        QFETCH(double, bottom);
        const QPainterPath path = ContinuousCornerPath::path(rect, top, bottom);
        // boundingRect() follows the curves themselves and not their control points, so it
        // measures what is really filled.
        const QRectF bounds = path.boundingRect();
        // The margin of a millionth absorbs rounding only. Together with the width and height
        // checks below, it pins the path's bounds to the rectangle on all four sides.
        QVERIFY(rect.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(bounds));
        // The path reaches every edge, so the shape fills its rectangle.
        QVERIFY(std::abs(bounds.width() - rect.width()) < 1e-6);
        QVERIFY(std::abs(bounds.height() - rect.height()) < 1e-6);
        // A rectangle without width gives an empty path, even though its height and radii are
        // positive.
        QVERIFY(ContinuousCornerPath::path(QRectF(0, 0, 0, 10), 3, 3).isEmpty());
    }
};

// Creates only a core application, so tests in this class can paint into a QImage but must not use
// windows or QPixmap, which need a GUI application.
QTEST_GUILESS_MAIN(TestIslandStyle)
#include "tst_islandstyle.moc"
