#pragma once

#include <QDateTime>

// Wall time and monotonic time. Policies take `now` as an argument; stores and monitors ask
// their Clock, so tests can hand them a virtual one.
class Clock {
public:
    virtual ~Clock() = default;
    // Current wall time in UTC.
    virtual QDateTime now() const = 0;
    // Monotonic seconds since an arbitrary origin; use it for debounces, dwell and grace.
    virtual double uptime() const = 0;
};
