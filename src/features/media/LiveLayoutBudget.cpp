/*
 * Splits one height among the visible sections and derives the card densities and task row count
 * from the same inputs. The per-section height methods return 0 for a hidden section, use the solo
 * height for a section that stands alone, and otherwise read their share from allocation(). That
 * call picks the three-section or the two-section split by the number of visible sections. Nothing
 * is cached, so each query recomputes from the fields and the answers agree as long as the fields
 * stay unchanged.
 */
#include "LiveLayoutBudget.h"

#include <algorithm>
#include <cmath>

namespace {
// A height that is not a finite number counts as 0.
double finiteOrZero(double value)
{
    // Comparisons with NaN are false, so without this a NaN would pass through std::min and
    // std::max into the section heights.
    return std::isfinite(value) ? value : 0;
}
} // namespace

double LiveLayoutBudget::sectionSpacing() const
{
    if (sections.visibleCount() < 2)
        return 0;
    // With tasks shown the gap is 6, for two or three sections; 10 is left for the calendar and
    // media pair.
    return sections.showsTasks ? 6 : 10;
}

double LiveLayoutBudget::soloFillHeight(double availableHeight)
{
    const double h = finiteOrZero(availableHeight);
    // The two limits meet at 150, where both give 138. Below that the fixed margin of 12 is the
    // tighter one, above it the 92 percent: 200 gives 184. The floor of 104 takes over under 116
    // and can exceed the height that was passed in.
    return std::max(std::min(h - 12, h * 0.92), 104.0);
}

double LiveLayoutBudget::taskHeight(int rows, LiveTasksLayoutMode mode)
{
    const int n = std::max(rows, 0);
    // Gaps lie between rows, so there is one fewer than there are rows, and none for zero or one
    // row.
    const int gaps = n >= 2 ? n - 1 : 0;
    // Fixed parts add up to 73, so three rows need 73 + 72 + 16 = 161.
    if (mode == LiveTasksLayoutMode::Expanded)
        return 35 + 6 + 24.0 * n + 8.0 * gaps + 14 + 18;
    // Fixed parts add up to 38, which gives 60, 85, 110 and 135 for one to four rows. tasksMinimum
    // and the literals 85 and 60 in baseCompactTripleAllocation match these sums and must change
    // with them.
    return 25 + 3 + 22.0 * n + 3.0 * gaps + 2 + 8;
}

LiveTasksLayoutMode LiveLayoutBudget::tasksLayoutMode() const
{
    return sections.isSoloTasks() ? LiveTasksLayoutMode::Expanded : LiveTasksLayoutMode::Standard;
}

LiveMediaLayoutMetrics::Density LiveLayoutBudget::mediaDensity() const
{
    // A hidden media section also gets Spacious, so callers that must know whether there is a card
    // should use mediaLayoutMetrics, which returns no value in that case.
    if (!sections.showsMedia || sections.isSoloMedia())
        return LiveMediaLayoutMetrics::Density::Spacious;
    return sections.visibleCount() == 3 ? LiveMediaLayoutMetrics::Density::Compact : LiveMediaLayoutMetrics::Density::Duo;
}

LiveSectionDensity LiveLayoutBudget::calendarDensity() const
{
    return sections.isSoloCalendar() ? LiveSectionDensity::Spacious : LiveSectionDensity::Compact;
}

std::optional<LiveMediaLayoutMetrics> LiveLayoutBudget::mediaLayoutMetrics() const
{
    if (!sections.showsMedia)
        return std::nullopt;
    // Initialized by position, so the order must match the fields of LiveMediaLayoutMetrics. The
    // progress footer is always budgeted for here.
    return LiveMediaLayoutMetrics{mediaDensity(), true, mediaHeight(), sections.isSoloMedia()};
}

LiveLayoutBudget::Allocation LiveLayoutBudget::allocation() const
{
    // With no section or a single one, the two-section path returns an allocation of zeros; solo
    // heights come from the per-section methods instead.
    return sections.visibleCount() == 3 ? compactTriple() : twoSectionAllocation();
}

double LiveLayoutBudget::calendarHeight() const
{
    if (!sections.showsCalendar)
        return 0;
    return sections.isSoloCalendar() ? soloSectionHeight() : allocation().calendar;
}

double LiveLayoutBudget::mediaHeight() const
{
    if (!sections.showsMedia)
        return 0;
    return sections.isSoloMedia() ? soloSectionHeight() : allocation().media;
}

double LiveLayoutBudget::tasksHeight() const
{
    if (!sections.showsTasks)
        return 0;
    return sections.isSoloTasks() ? soloSectionHeight() : allocation().tasks;
}

double LiveLayoutBudget::resolvedTasksHeight(int) const
{
    return tasksHeight();
}

int LiveLayoutBudget::soloTaskRows() const
{
    // Caps the list at three rows even if a fourth would fit. An available height of 200 gives a
    // solo height of 184, which holds three expanded rows (161) but not four (193).
    return std::min(maxTaskRowsThatFit(soloSectionHeight(), 0, 0, LiveTasksLayoutMode::Expanded), 3);
}

int LiveLayoutBudget::visibleTaskRows(int) const
{
    if (!sections.showsTasks)
        return 0;
    return sections.isSoloTasks() ? soloTaskRows() : allocation().visibleTaskRows;
}

// Starts from equal halves and moves the border to respect the minimums. The results add up to the
// height, so the order of the checks decides who yields: the first minimum is tested last and
// wins. With minimums 111 and 120, a height of 235 gives 115 and 120, while 225 gives 111 and 114.
std::pair<double, double> LiveLayoutBudget::equalDuoSplit(double availableHeight, double firstMin, double secondMin)
{
    const double h = finiteOrZero(availableHeight);
    double first = std::max(h / 2, firstMin);
    double second = h - first;
    if (second < secondMin) {
        second = secondMin;
        first = h - secondMin;
    }
    if (first < firstMin) {
        first = firstMin;
        second = h - firstMin;
    }
    return {first, second};
}

LiveLayoutBudget::Allocation LiveLayoutBudget::twoSectionAllocation() const
{
    // The gap is taken off before splitting, so the shares cover the section heights alone.
    const double d = std::max(finiteOrZero(availableHeight) - sectionSpacing(), 0.0);
    const LiveVisibleSections& s = sections;
    if (s.visibleCount() != 2)
        return {};
    if (s.showsCalendar && s.showsMedia) {
        const auto [calendar, media] = equalDuoSplit(d, calendarCompactRegionHeight, LiveMediaLayoutMetrics::minimumDuoPlayingCardHeight);
        return {calendar, media, 0, 0};
    }
    if (s.showsCalendar && s.showsTasks)
        return maximizeTaskRows(d, calendarCompactRegionHeight, true);
    const auto [media, tasks] = equalDuoSplit(d, LiveMediaLayoutMetrics::minimumCompactPlayingCardHeight, tasksMinimum);
    // No mode is passed, so the fit uses tasksLayoutMode(), which is Standard for two sections. A
    // share of 100 holds two rows (85) but not three (110).
    return {0, media, tasks, maxTaskRowsThatFit(tasks, 0, 0, std::nullopt)};
}

LiveLayoutBudget::Allocation LiveLayoutBudget::maximizeTaskRows(double height, double minPartnerHeight, bool partnerIsCalendar) const
{
    auto make = [&](double tasks, double partner, int rows) {
        return partnerIsCalendar ? Allocation{partner, 0, tasks, rows} : Allocation{0, partner, tasks, rows};
    };
    // Tries the largest count first and stops at the first one that leaves the partner its
    // minimum. With a height of 200 and a partner minimum of 111, four and three rows leave 65 and
    // 90, two rows leave 115, so the tasks get 85 and the partner 115.
    for (int n = 4; n >= 1; --n) {
        const double r = taskHeight(n);
        if (height - r >= minPartnerHeight)
            return make(r, height - r, n);
    }
    const double r1 = taskHeight(1);
    // If even one row leaves too little, both keep their minimum and the sum may exceed the
    // height.
    return make(r1, std::max(height - r1, minPartnerHeight), 1);
}

int LiveLayoutBudget::maxTaskRowsThatFit(double height, double reservedForCalendar, double reservedForMedia,
                                         std::optional<LiveTasksLayoutMode> mode) const
{
    const double space = std::max(height - reservedForCalendar - reservedForMedia, 0.0);
    const LiveTasksLayoutMode used = mode.value_or(tasksLayoutMode());
    for (int n = 4; n >= 1; --n) {
        if (taskHeight(n, used) <= space)
            return n;
    }
    // At least one row is reported even when it does not fit, so a result of 1 is no proof of
    // enough space.
    return 1;
}

LiveMediaLayoutMetrics LiveLayoutBudget::compactMediaMetrics(double height)
{
    return {LiveMediaLayoutMetrics::Density::Compact, true, height, false};
}

LiveLayoutBudget::Allocation LiveLayoutBudget::baseCompactTripleAllocation() const
{
    // Takes off the two gaps of 6 between three sections.
    const double x = std::max(finiteOrZero(availableHeight) - 12, 0.0);
    // Prefers two task rows (85) and falls back to one (60). The media card is held at its minimum
    // and the calendar takes the rest. A height of 300 leaves 288, split into 124, 79 and 85. A
    // height of 270 leaves 258, where two rows would leave media only 69, so one row is used with
    // 119, 79 and 60.
    for (const auto& [tasks, rows] : {std::pair{85.0, 2}, std::pair{60.0, 1}}) {
        const double calendar = std::max(x - tasks - LiveMediaLayoutMetrics::minimumCompactPlayingCardHeight, threeSectionCalendarMinimum);
        const double media = x - calendar - tasks;
        if (media >= LiveMediaLayoutMetrics::minimumCompactPlayingCardHeight && compactMediaMetrics(media).bodyContentFits())
            return {calendar, media, tasks, rows};
    }
    // Reached when neither row count leaves media its minimum. For a height of 240 this gives 104,
    // 79 and 60, which is 243 against the 228 available.
    const double media = std::max(x - threeSectionCalendarMinimum - tasksMinimum, LiveMediaLayoutMetrics::minimumCompactPlayingCardHeight);
    const double calendar = std::max(x - media - tasksMinimum, threeSectionCalendarMinimum);
    return {calendar, media, tasksMinimum, 1};
}

LiveLayoutBudget::Allocation LiveLayoutBudget::compactTriple() const
{
    const Allocation base = baseCompactTripleAllocation();
    if (!prefersCinemaPresentation)
        return base;
    const double x = std::max(finiteOrZero(availableHeight) - 12, 0.0);
    const double grown = std::min(x - calendarCompactRegionHeight - base.tasks, base.media + cinemaGrowth);
    const double calendar = std::max(calendarCompactRegionHeight, base.calendar - (grown - base.media));
    const LiveMediaLayoutMetrics duo{LiveMediaLayoutMetrics::Density::Duo, true, grown, false};
    if (base.tasks + grown + calendar <= x && duo.bodyContentFits())
        return {calendar, grown, base.tasks, base.visibleTaskRows};
    return base;
}
