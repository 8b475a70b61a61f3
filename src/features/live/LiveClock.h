#pragma once

#include "LiveClockPolicy.h"
#include "platform/Scheduler.h"

#include <QDateTime>
#include <QObject>

class Clock;

// The Live tab's one shared "now". Tiles and rows read their time from it, never from the wall
// clock when they draw, so every phrase, tint and outline moves together. It ticks at the next
// instant a shown text can change (LiveClockPolicy) and runs only while the tab is on screen:
// a closed island wakes nothing for it.
class LiveClock final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)

public:
    LiveClock(Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);

    QDateTime now() const { return m_now; }
    bool isActive() const { return m_active; }
    // Starting reads the clock at once; stopping cancels the pending tick.
    void setActive(bool active);
    // What is shown; a change recomputes the next tick.
    void setShownInstants(const QList<LiveClockPolicy::ShownEvent>& events, const QList<QDateTime>& taskDueDates);
    void setZone(const QTimeZone& zone);
    // Reads the clock now (a wall-clock jump, a new opening) and plans the next tick.
    void refresh();
    QDateTime plannedTick() const { return m_planned; }

signals:
    void nowChanged();
    void isActiveChanged();

private:
    void schedule();

    Clock& m_clock;
    Scheduler& m_scheduler;
    QDateTime m_now;
    QDateTime m_planned;
    bool m_active = false;
    QList<LiveClockPolicy::ShownEvent> m_events;
    QList<QDateTime> m_dues;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    ScheduledTask m_tick;
};
