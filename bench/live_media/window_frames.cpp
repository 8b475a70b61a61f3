// Counts the frames a process draws into its windows during a number of seconds, read from outside
// as X Damage events (damage within 2 ms of the previous counts as the same frame).
//   bench_window_frames <pid> <seconds>   prints "<frames> <windows>"
#include "../support/DamageWatch.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_window_frames <pid> <seconds>\n");
        return 2;
    }
    const pid_t pid = pid_t(std::strtol(argv[1], nullptr, 10));
    const double seconds = std::strtod(argv[2], nullptr);
    bench::DamageWatch frames(pid);
    const double start = bench::nowMs();
    bench::sleepMs(seconds * 1000);
    std::printf("%zu %d\n", frames.framesSince(start).size(), frames.windowCount());
    return 0;
}
