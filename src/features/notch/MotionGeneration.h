#pragma once

#include <QtGlobal>

// A counter that makes stale asynchronous steps harmless: each operation that starts or ends a
// motion takes the next value and hands it to the steps it schedules; a step only acts while its
// value is still the current one. Starts at 0, never resets, only grows.
class MotionGeneration {
public:
    qint64 current() const { return m_value; }
    // Advances by one and returns the new value. Overflow would take 2^63 operations; it is
    // treated as a program fault rather than silently wrapping onto an old generation.
    qint64 next();
    bool isCurrent(qint64 generation) const { return generation == m_value; }

private:
    qint64 m_value = 0;
};
