#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>

class Clock;
class LiveClock;
class Scheduler;

// Wakes a view at each instant one of the due texts it shows can change ("in 5m", "Due now",
// "2m late", and at midnight), and only while those texts are on screen: a hidden view wakes
// nothing. The clock behind it is made on the first showing from the owner's time sources, so
// virtual ones handed in before then are the ones it runs on.
class DueTimeFollower final : public QObject {
    Q_OBJECT

public:
    DueTimeFollower(std::function<Clock&()> clock, std::function<Scheduler&()> scheduler, QObject* parent);

    // Shown: ticks at the changes of these due times, and reads the time at once when it was not
    // running (a task may have fallen due while hidden). Not shown: nothing ticks.
    void follow(bool shown, const QList<QDateTime>& dues);
    // The owner's time sources changed: the next showing runs on the new ones.
    void forgetTimeSources();

signals:
    void ticked();

private:
    std::function<Clock&()> m_clock;
    std::function<Scheduler&()> m_scheduler;
    LiveClock* m_liveClock = nullptr;
};
