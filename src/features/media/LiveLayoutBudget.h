#pragma once

#include "LiveMediaLayoutMetrics.h"

#include "core/LiveVisibleSections.h"

#include <optional>
#include <utility>

enum class LiveTasksLayoutMode { Standard,
                                 Expanded };
// The calendar card's density.
enum class LiveSectionDensity { Spacious,
                                Compact };

// How the Live tab's height is divided among its sections (calendar, media, tasks, top to
// bottom), which densities the cards use and how many task rows are listed. A plain value, pure
// arithmetic; when the height cannot hold every minimum the minimums win.
struct LiveLayoutBudget {
    LiveVisibleSections sections;
    double availableHeight = 0;
    // Only the three-section layout reads it.
    bool prefersCinemaPresentation = false;

    struct Allocation {
        double calendar = 0;
        double media = 0;
        double tasks = 0;
        int visibleTaskRows = 0;
        bool operator==(const Allocation&) const = default;
    };

    static constexpr double calendarCompactRegionHeight = 111;
    static constexpr double threeSectionCalendarMinimum = 104;
    static constexpr double tasksMinimum = 60;
    static constexpr double cinemaGrowth = 26;

    double sectionSpacing() const;
    double soloSectionHeight() const { return soloFillHeight(availableHeight); }
    static double soloFillHeight(double availableHeight);

    double calendarHeight() const;
    double mediaHeight() const;
    double tasksHeight() const;
    // The count does not change the answer; kept for the callers that have one.
    double resolvedTasksHeight(int upcomingTaskCount) const;
    int visibleTaskRows(int upcomingTaskCount) const;
    LiveTasksLayoutMode tasksLayoutMode() const;
    double taskHeight(int rows) const { return taskHeight(rows, tasksLayoutMode()); }
    // The upcoming-tasks card's height for `rows` rows (a negative count counts as 0).
    static double taskHeight(int rows, LiveTasksLayoutMode mode);
    LiveMediaLayoutMetrics::Density mediaDensity() const;
    LiveSectionDensity calendarDensity() const;
    std::optional<LiveMediaLayoutMetrics> mediaLayoutMetrics() const;

    Allocation allocation() const;
    static std::pair<double, double> equalDuoSplit(double availableHeight, double firstMin, double secondMin);

    bool operator==(const LiveLayoutBudget&) const = default;

private:
    Allocation twoSectionAllocation() const;
    Allocation compactTriple() const;
    Allocation baseCompactTripleAllocation() const;
    Allocation maximizeTaskRows(double height, double minPartnerHeight, bool partnerIsCalendar) const;
    int maxTaskRowsThatFit(double height, double reservedForCalendar, double reservedForMedia,
                           std::optional<LiveTasksLayoutMode> mode) const;
    int soloTaskRows() const;
    static LiveMediaLayoutMetrics compactMediaMetrics(double height);
};
