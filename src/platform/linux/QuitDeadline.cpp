#include "QuitDeadline.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {
std::atomic<bool> armed{false};
std::atomic<bool> flushed{false};
std::atomic<bool> signalSeen{false};
std::atomic<int> signalPipe{-1};

[[noreturn]] void endNow()
{
    static const char message[] = "kalvor: quitting did not finish in time; ending now\n";
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(flushed.load() ? 0 : 1);
}
} // namespace

void QuitDeadline::arm(int boundMs)
{
    if (armed.exchange(true))
        return;
    std::thread([boundMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(boundMs));
        endNow();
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

void QuitDeadline::armOnSignal(int startBoundMs)
{
    int fds[2];
    if (signalPipe.load() >= 0 || ::pipe2(fds, O_CLOEXEC) != 0)
        return;
    signalPipe.store(fds[1]);
    std::thread([startBoundMs, readEnd = fds[0]] {
        char byte = 0;
        while (::read(readEnd, &byte, 1) < 0) {
        }
        // A busy GUI thread (a scene being built on a loaded machine) still reaches the quit and
        // gets the whole flush bound from there; only one that never gets there is ended here.
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(startBoundMs);
        while (Clock::now() < deadline) {
            if (armed.load())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!armed.load())
            endNow();
    }).detach();
}

void QuitDeadline::signalled(int signalNumber)
{
    // Asked again while already quitting: whatever holds the quit up, the process ends now.
    if (armed.load() || signalSeen.exchange(true))
        ::_exit(128 + signalNumber);
    const int pipe = signalPipe.load();
    if (pipe >= 0) {
        const char byte = char(signalNumber);
        [[maybe_unused]] auto written = ::write(pipe, &byte, 1);
    }
}
