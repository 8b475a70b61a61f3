#pragma once

// The machine's load average, printed beside the benchmarks' figures (they swing with it).
#include <fstream>
#include <string>

namespace bench {

// The one-, five- and fifteen-minute load averages, as "0.52 0.61 0.70"; empty when unreadable.
inline std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen))
        return {};
    return one + " " + five + " " + fifteen;
}

// The one-minute load average; -1 when unreadable.
inline double loadAverageOneMinute()
{
    std::ifstream file("/proc/loadavg");
    double one = -1;
    return file >> one ? one : -1;
}

} // namespace bench
