/*
 * Builds one live clock on the first showing and reuses it: later calls hand it new due times or
 * switch it off and on.
 */
#include "DueTimeFollower.h"

#include "features/live/LiveClock.h"

DueTimeFollower::DueTimeFollower(std::function<Clock&()> clock, std::function<Scheduler&()> scheduler, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_scheduler(std::move(scheduler))
{ }

void DueTimeFollower::follow(bool shown, const QList<QDateTime>& dues)
{
    if (!shown) {
        if (m_liveClock)
            m_liveClock->setActive(false);
        return;
    }
    if (!m_liveClock) {
        m_liveClock = new LiveClock(m_clock(), m_scheduler(), this);
        connect(m_liveClock, &LiveClock::nowChanged, this, &DueTimeFollower::ticked);
    }
    m_liveClock->setShownInstants({}, dues);
    m_liveClock->setActive(true);
}

void DueTimeFollower::forgetTimeSources()
{
    // The clock was built on the old sources; the null pointer makes the next showing ask for them
    // again.
    delete m_liveClock;
    m_liveClock = nullptr;
}
