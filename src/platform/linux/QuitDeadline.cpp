#include "QuitDeadline.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {
std::atomic<bool> armed{false};
std::atomic<bool> flushed{false};
} // namespace

void QuitDeadline::arm(int boundMs)
{
    if (armed.exchange(true))
        return;
    std::thread([boundMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(boundMs));
        static const char message[] = "kalvor: quitting did not finish in time; ending now\n";
        [[maybe_unused]] auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(flushed.load() ? 0 : 1);
    }).detach();
}

bool QuitDeadline::isArmed()
{
    return armed.load();
}

void QuitDeadline::markFlushed()
{
    flushed.store(true);
}
