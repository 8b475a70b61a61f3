/*
 * Finds the next moment for the tab's clock to move: it starts from the one-minute limit and lets
 * each candidate instant pull the result earlier. Countdown steps, urgency edges and local
 * midnight pass the same filter, so their order does not matter.
 */
#include "LiveClockPolicy.h"

#include <cmath>

std::optional<QDateTime> LiveClockPolicy::nextMinuteStep(const QDateTime& now, const QDateTime& target)
{
    if (!now.isValid() || !target.isValid())
        return std::nullopt;
    const qint64 diffMs = now.msecsTo(target);
    if (diffMs <= 0)
        return std::nullopt;
    // Largest k with 60000 k < diff.
    const qint64 k = (diffMs - 1) / 60000;
    // With 150000 ms left k is 2 and the step lies 30 s ahead. With exactly 120000 ms left the -1
    // makes k 1, so the step is 60 s ahead and not now itself.
    return target.addMSecs(-k * 60000);
}

QDateTime LiveClockPolicy::nextTick(const QDateTime& now, const QList<ShownEvent>& events, const QList<QDateTime>& taskDueDates,
                                    const QTimeZone& zone)
{
    QDateTime best = now.addMSecs(qint64(maximumIntervalSeconds * 1000));
    const auto consider = [&](const QDateTime& candidate) {
        // Strictly after now, or the clock would plan a tick for the moment it has just shown.
        if (candidate.isValid() && candidate > now && candidate < best)
            best = candidate;
    };
    const auto considerCountdown = [&](const QDateTime& target) {
        if (const auto step = nextMinuteStep(now, target))
            consider(*step);
    };
    for (const ShownEvent& event : events) {
        considerCountdown(event.start);
        considerCountdown(event.end);
        if (event.start.isValid())
            consider(event.start.addSecs(-qint64(startsSoonSeconds)));
    }
    for (const QDateTime& due : taskDueDates) {
        considerCountdown(due);
        if (due.isValid())
            consider(due.addSecs(-qint64(dueSoonSeconds)));
    }
    const QDateTime local = now.toTimeZone(zone.isValid() ? zone : QTimeZone::systemTimeZone());
    consider(QDateTime(local.date().addDays(1), QTime(0, 0), local.timeZone()));
    return best;
}
