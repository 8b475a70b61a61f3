#pragma once

#include <cstdio>
#include <ctime>

// One line of a trace, written to stderr as "<prefix> <monotonic ms> <step>". The clock is the
// system's monotonic one, which every process of the machine shares, so a harness can put its own
// times beside these and take a piece of work apart. Safe from any thread.
namespace MonotonicTrace {
inline double nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

inline void write(const char* prefix, const char* step)
{
    std::fprintf(stderr, "%s %.3f %s\n", prefix, nowMs(), step);
}
} // namespace MonotonicTrace
