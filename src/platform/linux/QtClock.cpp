/*
 * Gives UTC wall time and, apart from it, seconds since the clock object was built.
 */
#include "QtClock.h"

QtClock::QtClock() { m_elapsed.start(); }

QDateTime QtClock::now() const { return QDateTime::currentDateTimeUtc(); }

double QtClock::uptime() const { return double(m_elapsed.nsecsElapsed()) / 1e9; }

QtClock& QtClock::shared()
{
    static QtClock clock;
    return clock;
}
