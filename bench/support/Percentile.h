#pragma once

// The p-th percentile (p from 0 to 100) of frame or latency samples, interpolated between the two
// nearest ranks; 0 for no samples. For the benchmarks that drive Qt Quick views in their own
// process.
#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

inline double interpolatedPercentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double rank = p / 100.0 * double(values.size() - 1);
    const size_t low = size_t(std::floor(rank));
    const size_t high = std::min(values.size() - 1, low + 1);
    return values[low] + (values[high] - values[low]) * (rank - double(low));
}

} // namespace bench
