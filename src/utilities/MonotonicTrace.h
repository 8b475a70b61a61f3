#pragma once

#include <cstdio>
#include <cstdlib>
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

// A trace switched on by its environment variable, read once: `Names::variable` and the lines'
// `Names::prefix`. Costs one branch per mark while it is off.
template<typename Names>
struct SwitchedTrace {
    static bool enabled()
    {
        static const bool on = std::getenv(Names::variable) != nullptr;
        return on;
    }
    static double nowMs() { return MonotonicTrace::nowMs(); }
    static void mark(const char* step)
    {
        if (enabled())
            MonotonicTrace::write(Names::prefix, step);
    }
};
