#pragma once

#include <QString>
#include <optional>

// A new instance started by the Accessibility relaunch waits for the old one to finish its saves
// before it loads anything, since two instances must never share the data folder. It waits only
// for a Kalvor of the same user: a process whose /proc/<pid>/exe is our own executable.
struct RelaunchWait {
    static constexpr double boundSeconds = 10;

    // The process to wait for, from the "--relaunched-after" value; none for text, a number that
    // is not above 1, our own pid, or a process that is not this executable (or not readable).
    static std::optional<qint64> predecessor(const QString& pidText, qint64 ownPid, const QString& ownExecutable,
                                             const QString& procRoot = QStringLiteral("/proc"));
    // Waits until the process is gone, at most `bound` seconds; false when it is still there.
    static bool waitForExit(qint64 pid, double bound = boundSeconds, const QString& procRoot = QStringLiteral("/proc"));
};
