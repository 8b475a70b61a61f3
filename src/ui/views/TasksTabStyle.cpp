/*
 * Translates the plain values QML can pass into the typed inputs of the policies that decide how
 * the task list looks and moves. Strings become enums first, flags are packed into a row state,
 * and the result goes back as a colour, a number, a text or a QVariantMap read by key. Curves
 * share one path: a MotionCurve is built here and turned into a map by IslandMotionEasing. A few
 * choices are made here rather than in a policy, such as the empty-state symbol and the accent
 * names. Nothing is stored between calls, so they need no particular order.
 */
#include "TasksTabStyle.h"

#include "IslandMotionEasing.h"
#include "IslandSystemColor.h"
#include "QuickTaskRowAppearancePolicy.h"
#include "TaskActionButtonMetrics.h"
#include "TaskDeleteDustOverlay.h"
#include "features/notch/MotionCurve.h"
#include "features/tasks/QuickTaskAccessibilitySettingsOpener.h"
#include "features/tasks/QuickTaskCompletionAnimationPolicy.h"
#include "features/tasks/QuickTaskListEmptyState.h"
#include "features/tasks/QuickTaskListSections.h"
#include "features/tasks/TaskCreateListLandingTransition.h"
#include "features/tasks/TaskDetailPanelTransition.h"

namespace {
// A raw value that is not recognised becomes Unscheduled, so a misspelt string in QML shows up as
// different colours and not as an error.
QuickTaskUrgency urgencyOf(const QString& raw)
{
    return QuickTaskUrgencies::fromRawValue(raw).value_or(QuickTaskUrgency::Unscheduled);
}

// Unrecognised filters count as Today. The rows and the empty state both convert through here, so
// they fall back to the same filter.
QuickTaskFilter filterOf(const QString& raw)
{
    return QuickTaskFilters::fromRawValue(raw).value_or(QuickTaskFilter::Today);
}

// Both arguments are plain doubles, response first and damping second; swapping them would still
// compile.
QVariantMap spring(double response, double damping)
{
    return IslandMotionEasing::describe(MotionCurve::springWith(response, damping));
}

QVariantMap easeOut(double seconds)
{
    return IslandMotionEasing::describe(MotionCurve::easeOut(seconds));
}

// No animation: a curve of no duration.
QVariantMap none()
{
    return IslandMotionEasing::describe(MotionCurve::easeOut(0));
}

// The spring flag wins, and easeOutSeconds is looked at only without it. Zero or negative seconds
// end in none(), so QML is given a zero-length curve to run instead of a special case.
QVariantMap mapOf(const QuickTaskCompletionAnimationPolicy::Animation& animation)
{
    if (animation.isSpring)
        return spring(animation.spring.response, animation.spring.dampingFraction);
    if (animation.easeOutSeconds > 0)
        return easeOut(animation.easeOutSeconds);
    return none();
}
} // namespace

TasksTabStyle::TasksTabStyle(QObject* parent)
    : QObject(parent)
{ }

QColor TasksTabStyle::rowBackground(const QString& urgency, const QString& filter, bool isArchived, bool isSelected, bool isHovered,
                                    bool isCompleting, bool isHighlighted) const
{
    // The row state is filled by position, and its last five members are all flags. Reordering
    // them in the policy would still compile here but would, for example, treat a hovered row as a
    // selected one.
    return QuickTaskRowAppearancePolicy::rowBackground(
        {urgencyOf(urgency), filterOf(filter), isArchived, isSelected, isHovered, isCompleting, isHighlighted});
}

QColor TasksTabStyle::rowBorder(const QString& urgency, const QString& filter, bool isSelected, bool isHovered) const
{
    // The three fixed false values stand for archived, completing and highlighted: a border never
    // reflects those states, whatever the row is doing.
    return QuickTaskRowAppearancePolicy::rowBorder({urgencyOf(urgency), filterOf(filter), false, isSelected, isHovered, false, false});
}

QColor TasksTabStyle::titleColor(const QString& filter, bool isArchived) const
{
    // Only the filter and the archived flag are filled in, so hover, selection and urgency cannot
    // affect the title's colour.
    QuickTaskRowAppearancePolicy::RowState row;
    row.filter = filterOf(filter);
    row.isArchived = isArchived;
    return QuickTaskRowAppearancePolicy::titleColor(row);
}

QColor TasksTabStyle::accessoryColor(const QString& urgency, const QString& filter, bool isArchived) const
{
    QuickTaskRowAppearancePolicy::RowState row;
    row.urgency = urgencyOf(urgency);
    row.filter = filterOf(filter);
    row.isArchived = isArchived;
    return QuickTaskRowAppearancePolicy::accessoryColor(row);
}

QColor TasksTabStyle::completingLayer(bool isCompleting) const
{
    return QuickTaskRowAppearancePolicy::completingLayer(isCompleting);
}

QColor TasksTabStyle::highlightLayer(bool isHighlighted) const
{
    return QuickTaskRowAppearancePolicy::highlightLayer(isHighlighted);
}

QVariantMap TasksTabStyle::checkbox(const QString& filter, bool isCompleted, bool isHovered) const
{
    // The filter first selects a checkbox style, then the style and the two flags select the look.
    // The keys below are looked up by name at run time, so renaming one leaves QML reading
    // undefined without a build error.
    const auto look = QuickTaskRowAppearancePolicy::checkbox(QuickTaskRowAppearancePolicy::checkboxStyle(filterOf(filter)), isCompleted, isHovered);
    return {{QStringLiteral("fill"), look.fill},
            {QStringLiteral("outline"), look.outline},
            {QStringLiteral("outlineWidth"), look.outlineWidth},
            {QStringLiteral("showsCheckmark"), look.showsCheckmark},
            {QStringLiteral("checkmark"), look.checkmark},
            {QStringLiteral("checkmarkPointSize"), look.checkmarkPointSize}};
}

double TasksTabStyle::checkboxScale(bool isCompleting, bool isReopening, bool reduceMotion) const
{
    return QuickTaskCompletionAnimationPolicy::checkboxScale(isCompleting, isReopening, reduceMotion);
}

QVariantMap TasksTabStyle::checkboxAnimation(bool reduceMotion) const
{
    // The policy's animation is its own type; mapOf() turns it into the curve map that QML takes,
    // as it does for the row below.
    return mapOf(QuickTaskCompletionAnimationPolicy::checkboxAnimation(reduceMotion));
}

QVariantMap TasksTabStyle::rowAnimation(bool reduceMotion) const
{
    return mapOf(QuickTaskCompletionAnimationPolicy::rowAnimation(reduceMotion));
}

double TasksTabStyle::rowExitOffset(bool isCompleting, bool reduceMotion) const
{
    return QuickTaskCompletionAnimationPolicy::rowExitOffset(isCompleting, reduceMotion);
}

double TasksTabStyle::rowExitOpacity(bool isCompleting, bool reduceMotion) const
{
    return QuickTaskCompletionAnimationPolicy::rowExitOpacity(isCompleting, reduceMotion);
}

QColor TasksTabStyle::chipOutline(bool isSelected, bool isHovered) const
{
    return QuickTaskRowAppearancePolicy::chipOutline(isSelected, isHovered);
}

QVariantMap TasksTabStyle::scrollAnimation(bool reduceMotion) const
{
    // Reduce Motion makes the list jump to the selection, unlike the detail panel below, which
    // keeps a short fade.
    return reduceMotion ? none() : spring(0.14, 0.96);
}

QVariantMap TasksTabStyle::detailFadeInAnimation(bool reduceMotion) const
{
    return reduceMotion ? easeOut(TaskDetailPanelTransition::reducedFadeSeconds())
                        : spring(TaskDetailPanelTransition::fadeInResponse(), TaskDetailPanelTransition::fadeInDampingFraction());
}

QVariantMap TasksTabStyle::detailFadeOutAnimation(bool reduceMotion) const
{
    // Both cases ease out; Reduce Motion changes only how long the fade lasts.
    return easeOut(TaskDetailPanelTransition::fadeOutSeconds(reduceMotion));
}

QColor TasksTabStyle::detailBackdrop() const
{
    return TaskDetailPanelTransition::backdropColor();
}

QString TasksTabStyle::emptyTitle(const QString& filter, bool hasTasks, const QString& searchQuery) const
{
    // The policy takes a task count, but QML only says whether there are tasks, so a list of seven
    // is passed as 1. Only the difference between zero and non-zero may matter to the text.
    return QuickTaskListEmptyState::title(filterOf(filter), hasTasks ? 1 : 0, searchQuery);
}

QString TasksTabStyle::emptySubtitle(const QString& filter, bool hasTasks, const QString& searchQuery, int autoArchiveDays,
                                     const QString& quickAddShortcutText) const
{
    // Zero is a real setting and stays distinct from none: -1 becomes nullopt, while 0 is passed
    // on as 0 days.
    const std::optional<qint64> days = autoArchiveDays >= 0 ? std::optional<qint64>(autoArchiveDays) : std::nullopt;
    return QuickTaskListEmptyState::subtitle(filterOf(filter), hasTasks ? 1 : 0, searchQuery, days,
                                             quickAddShortcutText.isEmpty() ? QuickTaskListEmptyState::defaultQuickAddShortcutText()
                                                                            : quickAddShortcutText);
}

QString TasksTabStyle::emptySymbol(const QString& filter, const QString& searchQuery) const
{
    return emptySymbolFor(QuickTaskListSections::isSearch(searchQuery), filterOf(filter) == QuickTaskFilter::Completed);
}

double TasksTabStyle::emptyIconPointSize(double iconSide) const
{
    return emptyIconPointSizeFor(iconSide);
}

// The order matters: a search within the Completed filter shows the magnifying glass, not the
// check mark.
QString TasksTabStyle::emptySymbolFor(bool isSearchActive, bool isCompletedFilter)
{
    if (isSearchActive)
        return QStringLiteral("magnifyingglass");
    if (isCompletedFilter)
        return QStringLiteral("checkmark.circle");
    return QStringLiteral("checklist.checked");
}

// The size moves in steps instead of scaling: 66 and above gives 34, 48 up to just under 66 gives
// 26, and anything smaller gives 20. A side of 60 therefore gets 26.
double TasksTabStyle::emptyIconPointSizeFor(double iconSide)
{
    if (iconSide >= 66)
        return 34;
    if (iconSide >= 48)
        return 26;
    return 20;
}

double TasksTabStyle::actionIconPointSize(double height) const
{
    return TaskActionButtonMetrics::iconPointSize(height);
}

double TasksTabStyle::actionFillOpacity(bool prominent, bool hovered) const
{
    return TaskActionButtonMetrics::fillOpacity(prominent, hovered);
}

double TasksTabStyle::actionBorderOpacity(bool prominent, bool hovered) const
{
    return TaskActionButtonMetrics::borderOpacity(prominent, hovered);
}

// The match is exact and case-sensitive. Mint has no branch because it is the fallback, so "Green"
// or an empty name also comes out as mint.
QColor TasksTabStyle::accentNamed(const QString& name) const
{
    if (name == QLatin1String("green"))
        return IslandSystemColor::green();
    if (name == QLatin1String("red"))
        return IslandSystemColor::red();
    if (name == QLatin1String("gray"))
        return IslandSystemColor::gray();
    if (name == QLatin1String("orange"))
        return IslandSystemColor::orange();
    if (name == QLatin1String("cyan"))
        return IslandSystemColor::cyan();
    if (name == QLatin1String("white"))
        return IslandSystemColor::white();
    return IslandSystemColor::mint();
}

bool TasksTabStyle::canOpenAccessibilitySettings() const
{
    return QuickTaskAccessibilitySettingsOpener::canOpen();
}

void TasksTabStyle::openAccessibilitySettings() const
{
    QuickTaskAccessibilitySettingsOpener::open();
}

double TasksTabStyle::dustProgress(double elapsedSeconds) const
{
    return TaskDeleteDustOverlay::progressAt(elapsedSeconds);
}

QVariantMap TasksTabStyle::listLanding(bool reduceMotion, bool hasRows) const
{
    using T = TaskCreateListLandingTransition;
    // Reduce Motion is tested first, so hasRows then has no effect on the curve. Otherwise a list
    // with rows uses the transition's own spring, and an empty one uses the quicker-to-tune values
    // given here.
    const QVariantMap curve = reduceMotion ? easeOut(T::reducedSeconds)
                                           : (hasRows ? spring(T::springResponse, T::springDampingFraction) : spring(0.2, 0.9));
    // Scale, offset and curve are derived from the same two flags and have to be applied together
    // as one entrance.
    return {{QStringLiteral("scale"), T::insertionScale(reduceMotion, hasRows)},
            {QStringLiteral("offset"), T::insertionOffset(reduceMotion, hasRows)},
            {QStringLiteral("curve"), curve}};
}
