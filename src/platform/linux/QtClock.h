#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>

// The real clock: QDateTime for wall time, QElapsedTimer (CLOCK_MONOTONIC) for uptime.
class QtClock final : public Clock {
public:
    QtClock();
    QDateTime now() const override;
    double uptime() const override;

    // One clock for the whole process.
    static QtClock& shared();

private:
    QElapsedTimer m_elapsed;
};
