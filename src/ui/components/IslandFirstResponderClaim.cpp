/*
 * Keeps one mutex-guarded counter for the whole process; a claim stands while it is above zero, so
 * each begin() needs its own end().
 */
#include "IslandFirstResponderClaim.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>

namespace {
QMutex& claimLock()
{
    static QMutex lock;
    return lock;
}
long long claimCount = 0;
} // namespace

void IslandFirstResponderClaim::begin()
{
    QMutexLocker locker(&claimLock());
    ++claimCount;
}

void IslandFirstResponderClaim::end()
{
    QMutexLocker locker(&claimLock());
    // An unmatched end() leaves 0 instead of -1, which would cancel out the next begin().
    claimCount = std::max(0LL, claimCount - 1);
}

bool IslandFirstResponderClaim::prefersOwnedTextField()
{
    QMutexLocker locker(&claimLock());
    return claimCount > 0;
}

long long IslandFirstResponderClaim::count()
{
    QMutexLocker locker(&claimLock());
    return claimCount;
}
