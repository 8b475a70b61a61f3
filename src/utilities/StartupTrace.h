#pragma once

#include <QElapsedTimer>
#include <QTextStream>
#include <cstdlib>

// Marks along the start-up, written to stderr as "startup-trace <ms since the process started>
// <step>" when KALVOR_STARTUP_TRACE is set, so a slow start can be taken apart step by step
// without a profiler. Costs one branch per mark otherwise.
class StartupTrace {
public:
    static void begin()
    {
        clock().start();
        enabled() = std::getenv("KALVOR_STARTUP_TRACE") != nullptr;
    }
    static void mark(const char* step)
    {
        if (!enabled() || !clock().isValid())
            return;
        QTextStream(stderr) << "startup-trace " << QString::number(clock().nsecsElapsed() / 1e6, 'f', 2) << ' ' << step << Qt::endl;
    }

private:
    static QElapsedTimer& clock()
    {
        static QElapsedTimer timer;
        return timer;
    }
    static bool& enabled()
    {
        static bool on = false;
        return on;
    }
};
