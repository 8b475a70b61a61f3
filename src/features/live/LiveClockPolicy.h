#pragma once

#include <QDateTime>
#include <QList>
#include <QTimeZone>

// When the Live tab's shared "now" must move next: the first instant after `now` at which a shown
// text, tint or outline can change. Event phrases count whole minutes back from each start and
// end, urgency flips at the starts-soon edge (start - 300 s) and the due-soon edge (due - 7200 s),
// day words change at local midnight, and the tab never waits more than a minute.
struct LiveClockPolicy {
    static constexpr double maximumIntervalSeconds = 60;
    static constexpr double startsSoonSeconds = 300;
    static constexpr double dueSoonSeconds = 7200;

    struct ShownEvent {
        QDateTime start;
        QDateTime end;
    };

    static QDateTime nextTick(const QDateTime& now, const QList<ShownEvent>& events, const QList<QDateTime>& taskDueDates,
                              const QTimeZone& zone);
    // The first whole-minute step before `target` that lies after `now`: target - 60 k for the
    // largest k with target - 60 k > now. None when target is not after now.
    static std::optional<QDateTime> nextMinuteStep(const QDateTime& now, const QDateTime& target);
};
