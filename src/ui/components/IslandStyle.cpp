/*
 * Answers style questions from QML by forwarding them to the type that owns the value and turning
 * the result into something QML can read: curves, shadows and transition steps become maps,
 * gradients become lists, outlines become SVG text. Font tokens, urgencies and chromes arrive as
 * strings and are matched to C++ values here, with a default for an unknown name instead of a
 * failure. Those strings and the map keys are an agreement with the QML side, so a renamed one has
 * to change in both places.
 */
#include "IslandStyle.h"

#include "ContinuousCornerPath.h"
#include "IslandColor.h"
#include "IslandFonts.h"
#include "IslandGlassSurfaceAppearance.h"
#include "IslandMotionEasing.h"
#include "IslandMotionTokens.h"
#include "IslandStateSwapTransition.h"
#include "IslandStateTransitionTokens.h"
#include "IslandSystemColor.h"
#include "IslandTypography.h"
#include "LiveSectionChromeStyle.h"
#include "LiveSectionRevealStyle.h"
#include "NotchIslandShellSolidColor.h"
#include "NotchShellChromeStyle.h"
#include "NotchTeaserGlowMotion.h"
#include "QuickTaskUrgencyChromeStyle.h"
#include "core/KeyNameFormatter.h"

#include <QHash>
#include <algorithm>

using C = IslandSystemColor;

namespace {
QuickTaskUrgency urgencyFrom(const QString& raw)
{
    // A string that fromRawValue does not recognise counts as Upcoming, so the urgency methods
    // below have no error case of their own.
    return QuickTaskUrgencies::fromRawValue(raw).value_or(QuickTaskUrgency::Upcoming);
}

// Keeps the order of the colours, which matters because the lists passed in are gradients and
// border colours. An empty list stays empty.
QVariantList colorList(const QList<QColor>& colors)
{
    QVariantList list;
    for (const QColor& color : colors)
        list << color;
    return list;
}

// Only a vertical offset is passed on; there is no "x" key for QML to read.
QVariantMap shadowMap(const IslandShadow& shadow)
{
    return {{QStringLiteral("color"), shadow.color},
            {QStringLiteral("radius"), shadow.radius},
            {QStringLiteral("y"), shadow.y}};
}

// Flattens one half of a transition. stateSwapTransition calls it once for the insertion and once
// for the removal, so both maps have the same keys.
QVariantMap stepMap(const IslandTransitionStep& step)
{
    return {{QStringLiteral("offsetX"), step.offsetX}, {QStringLiteral("offsetY"), step.offsetY}, {QStringLiteral("scale"), step.scale}, {QStringLiteral("anchorX"), step.anchorX}, {QStringLiteral("anchorY"), step.anchorY}, {QStringLiteral("fades"), step.fades}};
}
} // namespace

IslandStyle::IslandStyle(QObject* parent)
    : QObject(parent)
{
    // Runs in the constructor, so the fonts have been asked for before QML can request a family or
    // a font from this object.
    IslandFonts::ensureLoaded();
}

// The getters from here to shellFillGradient back CONSTANT properties. QML does not watch those
// for changes, so a value that began to vary while the program runs would stay stale in existing
// bindings.
QString IslandStyle::systemFamily() const { return IslandFonts::systemFamily(); }
QString IslandStyle::monospacedFamily() const { return IslandFonts::monospacedFamily(); }
QColor IslandStyle::textPrimary() const { return IslandColor::textPrimary(); }
QColor IslandStyle::textSecondary() const { return IslandColor::textSecondary(); }
QColor IslandStyle::textTertiary() const { return IslandColor::textTertiary(); }
QColor IslandStyle::textPlaceholder() const { return IslandColor::textPlaceholder(); }
QColor IslandStyle::border() const { return IslandColor::border(); }
QColor IslandStyle::strongBorder() const { return IslandColor::strongBorder(); }
QColor IslandStyle::cardFill() const { return IslandColor::cardFill(); }
QColor IslandStyle::elevatedFill() const { return IslandColor::elevatedFill(); }
QColor IslandStyle::baseFill() const { return IslandGlassSurfaceStyle::baseFill(); }
QColor IslandStyle::cyan() const { return C::cyan(); }
QColor IslandStyle::mint() const { return C::mint(); }
QColor IslandStyle::green() const { return C::green(); }
QColor IslandStyle::orange() const { return C::orange(); }
QColor IslandStyle::blue() const { return C::blue(); }
QColor IslandStyle::red() const { return C::red(); }
QColor IslandStyle::gray() const { return C::gray(); }
QColor IslandStyle::dueSoonAccent() const { return QuickTaskUrgencyChromeStyle::dueSoonAccent(); }
QColor IslandStyle::externalLaunchFill() const { return NotchIslandShellSolidColor::externalLaunchFill(); }
QColor IslandStyle::externalSettledTopSeal() const { return NotchIslandShellSolidColor::externalSettledTopSeal(); }
QColor IslandStyle::compactPillNotchBridge() const { return NotchIslandShellSolidColor::compactPillNotchBridge(); }
QColor IslandStyle::clipboardSelectionAccent() const { return ClipboardCardSelectionStyle::accent(); }
QColor IslandStyle::clipboardSelectionRing() const { return ClipboardCardSelectionStyle::ringColor(); }
QVariantList IslandStyle::shellFillGradient() const { return colorList(NotchShellChromeStyle::shellFillGradient()); }

QFont IslandStyle::font(const QString& token) const
{
    // Built on the first call and kept for the life of the program. The lookup is exact and
    // case-sensitive: "Title" is not "title" and would end in the fallback.
    static const QHash<QString, IslandFontToken> tokens{
        {QStringLiteral("title"), IslandTypography::title},
        {QStringLiteral("contentTitle"), IslandTypography::contentTitle},
        {QStringLiteral("body"), IslandTypography::body},
        {QStringLiteral("bodyMedium"), IslandTypography::bodyMedium},
        {QStringLiteral("bodySemibold"), IslandTypography::bodySemibold},
        {QStringLiteral("small"), IslandTypography::small},
        {QStringLiteral("smallSemibold"), IslandTypography::smallSemibold},
        {QStringLiteral("caption"), IslandTypography::caption},
        {QStringLiteral("captionSemibold"), IslandTypography::captionSemibold},
        {QStringLiteral("captionTabular"), IslandTypography::captionTabular},
        {QStringLiteral("micro"), IslandTypography::micro},
        {QStringLiteral("microSemibold"), IslandTypography::microSemibold},
        {QStringLiteral("sectionLabel"), IslandTypography::sectionLabel},
        {QStringLiteral("monoMicro"), IslandTypography::monoMicro},
    };
    // An unknown token gives the body font, so a misspelt name in QML shows as body text and
    // raises no error.
    return tokens.value(token, IslandTypography::body).font();
}

QFont IslandStyle::systemFont(double size, int weight) const
{
    // The last argument selects the family: false for the system one here, true for the monospaced
    // one in monospacedFont.
    return IslandFonts::font(size, weight, false);
}

QFont IslandStyle::monospacedFont(double size, int weight) const
{
    return IslandFonts::font(size, weight, true);
}

QFont IslandStyle::trackedFont(double size, int weight, double letterSpacing) const
{
    QFont font = IslandFonts::font(size, weight, false);
    // AbsoluteSpacing makes letterSpacing an amount in pixels added to the natural gap, not a
    // percentage. Zero changes nothing and a negative value pulls the letters together.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QColor IslandStyle::withOpacity(const QColor& color, double opacity) const { return C::withOpacity(color, opacity); }
QColor IslandStyle::white(double opacity) const { return C::whiteAt(opacity); }
QColor IslandStyle::black(double opacity) const { return C::blackAt(opacity); }

QVariantMap IslandStyle::overlayAnimation(bool reduceMotion) const
{
    // The token type picks the curve for the Reduce Motion setting, and describe turns it into the
    // map that QML receives. The named animations below take the same two steps.
    return IslandMotionEasing::describe(IslandStateTransitionTokens::overlayAnimation(reduceMotion));
}

QVariantMap IslandStyle::contentSwitchAnimation(bool reduceMotion) const
{
    return IslandMotionEasing::describe(IslandStateTransitionTokens::contentSwitchAnimation(reduceMotion));
}

QVariantMap IslandStyle::stateSwapAnimation(bool reduceMotion) const
{
    return IslandMotionEasing::describe(IslandStateTransitionTokens::stateSwapAnimation(reduceMotion));
}

QVariantMap IslandStyle::teaserGlowAnimation(bool reduceMotion) const
{
    return IslandMotionEasing::describe(NotchTeaserGlowMotion::glowAnimation(reduceMotion));
}

QVariantMap IslandStyle::liveSectionRevealAnimation(bool reduceMotion) const
{
    return IslandMotionEasing::describe(LiveSectionRevealStyle::animation(reduceMotion));
}

QVariantMap IslandStyle::spring(double response, double dampingFraction) const
{
    // The numbers go through unchanged and there is no Reduce Motion flag, so the caller has to
    // choose another curve itself when motion is reduced.
    return IslandMotionEasing::describe(MotionCurve::springWith(response, dampingFraction));
}

QVariantMap IslandStyle::easeOut(double seconds) const
{
    return IslandMotionEasing::describe(MotionCurve::easeOut(seconds));
}

QVariantMap IslandStyle::easeInOut(double seconds) const
{
    return IslandMotionEasing::describe(MotionCurve::easeInOut(seconds));
}

QVariantMap IslandStyle::hoverAnimation() const
{
    // The numbers are fixed, so the curve is described once, on the first call. Later calls return
    // a copy of the stored map, which is cheap because Qt containers share their data until one is
    // changed.
    static const QVariantMap curve = IslandMotionEasing::describe(MotionCurve::springWith(0.22, 0.86));
    return curve;
}

QVariantMap IslandStyle::pressAnimation() const
{
    // Kept after the first call like the hover curve, but with a shorter response and less
    // damping, so a press reacts faster and bounces more.
    static const QVariantMap curve = IslandMotionEasing::describe(MotionCurve::springWith(0.16, 0.74));
    return curve;
}

double IslandStyle::hoverScale(bool isHovered, bool reduceMotion, bool prominent) const
{
    return IslandMotionTokens::effectiveHoverScale(isHovered, reduceMotion, prominent);
}

double IslandStyle::hoverOffset(bool isHovered, bool reduceMotion) const
{
    return IslandMotionTokens::effectiveHoverOffset(isHovered, reduceMotion);
}

QVariantMap IslandStyle::stateSwapTransition(bool reduceMotion) const
{
    const IslandTransition t = IslandStateSwapTransition::transition(reduceMotion);
    // Both halves are present for a plain fade too, so QML can read "insertion" and "removal"
    // without testing for them.
    return {{QStringLiteral("insertion"), stepMap(t.insertion)}, {QStringLiteral("removal"), stepMap(t.removal)}};
}

QColor IslandStyle::urgencyAccent(const QString& urgency) const
{
    // The string passes through urgencyFrom first, as in the other urgency methods, so one task
    // gets its accent, icon, text and fill from the same urgency.
    return QuickTaskUrgencyChromeStyle::accent(urgencyFrom(urgency));
}

QColor IslandStyle::urgencyDueIconColor(const QString& urgency) const
{
    return QuickTaskUrgencyChromeStyle::dueIconColor(urgencyFrom(urgency));
}

QColor IslandStyle::urgencyDueTextColor(const QString& urgency) const
{
    return QuickTaskUrgencyChromeStyle::dueTextColor(urgencyFrom(urgency));
}

QColor IslandStyle::urgencyLiveRowFill(const QString& urgency, bool isHovered) const
{
    return QuickTaskUrgencyChromeStyle::liveRowFill(urgencyFrom(urgency), isHovered);
}

QString IslandStyle::urgencyReminderSymbol(const QString& urgency) const
{
    return QuickTaskUrgencyChromeStyle::reminderSymbol(urgencyFrom(urgency));
}

QVariantMap IslandStyle::glassSurface(const QColor& accent, bool isHovered, bool isProminent, bool isSelected,
                                      bool showsGlow, const QString& chrome, bool usesOverlaySelectionRing) const
{
    // The arguments are gathered into one Flags value, and resolve works out from the whole
    // combination how strong the layers are.
    IslandGlassSurfaceAppearance::Flags flags;
    flags.accent = accent;
    flags.isHovered = isHovered;
    flags.isProminent = isProminent;
    flags.isSelected = isSelected;
    flags.showsGlow = showsGlow;
    // The comparison is exact, and anything other than "jewel" or "clipboard" becomes Standard.
    // That covers "standard" itself, an empty string and a misspelling such as "Jewel".
    flags.chromeStyle = chrome == QStringLiteral("jewel")       ? IslandGlassChromeStyle::Jewel
                        : chrome == QStringLiteral("clipboard") ? IslandGlassChromeStyle::Clipboard
                                                                : IslandGlassChromeStyle::Standard;
    flags.usesOverlaySelectionRing = usesOverlaySelectionRing;
    const IslandGlassSurfaceAppearance a = IslandGlassSurfaceAppearance::resolve(flags);
    // The two graphite fills and the inner highlight are read without the flags; the other entries
    // come from the resolved appearance. The border colours and the two shadows are converted by
    // the helpers above, so they arrive as a list and as nested maps.
    return {
        {QStringLiteral("elevatedFill"), a.elevatedFill},
        {QStringLiteral("topGraphiteFill"), IslandGlassSurfaceStyle::topGraphiteFill()},
        {QStringLiteral("bottomGraphiteFill"), IslandGlassSurfaceStyle::bottomGraphiteFill()},
        {QStringLiteral("accentWashOpacity"), a.accentWashOpacity},
        {QStringLiteral("cornerGlowOpacity"), a.cornerGlowOpacity},
        {QStringLiteral("jewelGlowOpacity"), a.jewelGlowOpacity},
        {QStringLiteral("borderColors"), colorList(a.borderColors)},
        {QStringLiteral("borderWidth"), a.borderWidth},
        {QStringLiteral("accentLineOpacity"), a.accentLineOpacity},
        {QStringLiteral("innerHighlight"), IslandGlassSurfaceStyle::innerHighlightColor()},
        {QStringLiteral("accentGlow"), shadowMap(a.accentGlow)},
        {QStringLiteral("dropShadow"), shadowMap(a.dropShadow)},
    };
}

QVariantList IslandStyle::jewelBorderGradient(double strength) const
{
    return colorList(NotchShellChromeStyle::jewelBorderGradient(strength));
}

double IslandStyle::topEdgeExclusionHeight(bool hasHardwareNotch) const
{
    return NotchShellChromeStyle::topEdgeExclusionHeight(hasHardwareNotch);
}

QString IslandStyle::roundedPath(double width, double height, double topRadius, double bottomRadius) const
{
    // The rectangle starts at 0, 0, so the path is in the item's own coordinates and needs no
    // shifting. The top and bottom pairs of corners can have different radii.
    return ContinuousCornerPath::svgPath(QRectF(0, 0, width, height), topRadius, bottomRadius);
}

QString IslandStyle::capsulePath(double width, double height) const
{
    return ContinuousCornerPath::capsuleSvgPath(QRectF(0, 0, width, height));
}

QString IslandStyle::ringPath(double width, double height, double radius, double lineWidth) const
{
    // The negated tests catch NaN as well as zero and negative sizes, and the result is an empty
    // path.
    if (!(width > 0) || !(height > 0))
        return {};
    QString path = ContinuousCornerPath::svgPath(QRectF(0, 0, width, height), radius, radius);
    // The inner outline is added only if some space is left inside the border. At 100 × 4 with a
    // line of 2, 4 > 4 is false, so the outer outline stands alone and fills solid.
    if (width > 2 * lineWidth && height > 2 * lineWidth) {
        // Taking the line width off the radius keeps the band evenly thick round the corners:
        // radius 12 with a line of 2 gives 10. A radius of 3 with a line of 5 stops at 0, which
        // gives square inner corners.
        const double inner = std::max(0.0, radius - lineWidth);
        // Both outlines have to be in one path, because the odd-even fill leaves the inner one
        // open only when they are filled together. For 100 × 40 with a line of 2, the inner
        // rectangle starts at 2, 2 and measures 96 × 36.
        path += QLatin1Char(' ')
                + ContinuousCornerPath::svgPath(QRectF(lineWidth, lineWidth, width - 2 * lineWidth, height - 2 * lineWidth),
                                                inner, inner);
    }
    return path;
}

QString IslandStyle::keyName(const QString& key) const
{
    return KeyNameFormatter::displayName(key);
}

double IslandStyle::liveSectionTracking(const QString& title) const
{
    return LiveSectionChromeStyle::headerTracking(title);
}
