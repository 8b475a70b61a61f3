#pragma once

// Helpers of the benchmarks that drive other programs on the test session's X server: start a
// program with a changed environment and its output on a pipe, wait for a line of its output
// (timed on the monotonic clock when the line is read, so every program pays the same pipe hop),
// read its CPU time and wake-ups from /proc, send keys and clicks through XTest, percentiles.
// Header-only and free of Qt, so a peer's figures are not coloured by the toolkit.
#include "LoadAverage.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline void sleepMs(double ms)
{
    timespec t{time_t(ms / 1000), long(std::fmod(ms, 1000.0) * 1e6)};
    while (nanosleep(&t, &t) == -1 && errno == EINTR) {
    }
}

// Lines arriving on a file descriptor (a pipe or a FIFO), each stamped with the monotonic time
// it was read.
class LineSource {
public:
    LineSource() = default;
    explicit LineSource(int fd) { reset(fd); }
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;
    ~LineSource() { close(); }

    void reset(int fd)
    {
        close();
        m_fd = fd;
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int fd() const { return m_fd; }

    // Forgets what has arrived so far.
    void drain()
    {
        readAvailable();
        m_lines.clear();
    }

    // Waits until a line containing `needle` arrives; the monotonic time it was read, or -1 after
    // `timeoutMs`. Lines before it are dropped. `line`, when given, receives the line.
    double waitForLine(const std::string& needle, int timeoutMs, std::string* line = nullptr)
    {
        const double deadline = nowMs() + timeoutMs;
        for (;;) {
            while (!m_lines.empty()) {
                const auto [text, readAt] = m_lines.front();
                m_lines.erase(m_lines.begin());
                if (text.find(needle) != std::string::npos) {
                    if (line)
                        *line = text;
                    return readAt;
                }
            }
            const double left = deadline - nowMs();
            if (left <= 0 || m_fd < 0)
                return -1;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, int(left) + 1) > 0)
                readAvailable();
        }
    }

    // The last few kilobytes that arrived, for error messages.
    const std::string& tail() const { return m_tail; }

private:
    void readAvailable()
    {
        if (m_fd < 0)
            return;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            const double readAt = nowMs();
            m_partial.append(buffer, size_t(n));
            m_tail.append(buffer, size_t(n));
            if (m_tail.size() > 4096)
                m_tail.erase(0, m_tail.size() - 4096);
            size_t newline;
            while ((newline = m_partial.find('\n')) != std::string::npos) {
                m_lines.emplace_back(m_partial.substr(0, newline), readAt);
                m_partial.erase(0, newline + 1);
            }
        }
    }

    int m_fd = -1;
    std::string m_partial;
    std::vector<std::pair<std::string, double>> m_lines;
    std::string m_tail;
};

// A program started with extra environment variables, its stdout and stderr on one pipe and,
// when asked for, its stdin on another.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnvironment = {},
          bool withInput = false)
    {
        int fds[2];
        int inputFds[2] = {-1, -1};
        if (pipe2(fds, O_CLOEXEC) != 0 || (withInput && pipe2(inputFds, O_CLOEXEC) != 0))
            return;
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('='));
            if (!extraEnvironment.count(name))
                environment.push_back(entry);
        }
        for (const auto& [name, value] : extraEnvironment)
            environment.push_back(name + "=" + value);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            if (withInput) {
                dup2(inputFds[0], 0);
                ::close(inputFds[0]);
                ::close(inputFds[1]);
            }
            setpgid(0, 0);
            std::vector<char*> args, envs;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            for (const std::string& e : environment)
                envs.push_back(const_cast<char*>(e.c_str()));
            envs.push_back(nullptr);
            execve(args[0], args.data(), envs.data());
            std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(errno));
            _exit(127);
        }
        ::close(fds[1]);
        output.reset(fds[0]);
        if (withInput) {
            ::close(inputFds[0]);
            m_input = inputFds[1];
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        stop();
        if (m_input >= 0)
            ::close(m_input);
    }

    // Writes a line to the program's stdin (when started with input).
    bool writeLine(const std::string& line)
    {
        const std::string text = line + "\n";
        return m_input >= 0 && ::write(m_input, text.data(), text.size()) == ssize_t(text.size());
    }

    pid_t pid() const { return m_pid; }
    bool alive() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

    // SIGTERM, then SIGKILL after `graceMs`; the whole process group the program made.
    void stop(int graceMs = 5000)
    {
        if (m_pid <= 0)
            return;
        kill(-m_pid, SIGTERM);
        kill(m_pid, SIGTERM);
        const double deadline = nowMs() + graceMs;
        while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (nowMs() > deadline) {
                kill(-m_pid, SIGKILL);
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                break;
            }
            sleepMs(10);
        }
        m_pid = -1;
    }

    LineSource output;

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

// CPU time (ns, from schedstat) and wake-ups of each thread of a process. A wake-up is a thread
// that went to sleep on its own and was woken again: its voluntary context switches. Times
// scheduled onto a CPU would also count each time a busy machine preempted a running thread,
// which is the load's doing, not the program's. Differences are taken per thread, so a thread
// that ends between two samples takes nothing away from the others.
struct CpuSample {
    std::map<std::string, std::pair<double, double>> threads; // id: (CPU ns, voluntary switches)
};
inline CpuSample cpuOf(pid_t pid)
{
    CpuSample sample;
    if (pid <= 0)
        return sample;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    FILE* list = popen(("ls " + taskDir + " 2>/dev/null").c_str(), "r");
    if (!list)
        return sample;
    char name[64];
    while (std::fscanf(list, "%63s", name) == 1) {
        std::ifstream stat(taskDir + "/" + name + "/schedstat");
        double run = 0;
        if (!(stat >> run))
            continue;
        std::ifstream status(taskDir + "/" + name + "/status");
        double voluntary = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                voluntary = std::atof(line.c_str() + std::strlen("voluntary_ctxt_switches:"));
        }
        sample.threads[name] = {run, voluntary};
    }
    pclose(list);
    return sample;
}
struct CpuUse {
    double cpuNs = 0;
    double wakeups = 0;
};
inline CpuUse operator-(const CpuSample& later, const CpuSample& earlier)
{
    CpuUse use;
    for (const auto& [thread, values] : later.threads) {
        const auto before = earlier.threads.find(thread);
        use.cpuNs += values.first - (before == earlier.threads.end() ? 0 : before->second.first);
        use.wakeups += values.second - (before == earlier.threads.end() ? 0 : before->second.second);
    }
    return use;
}

// The process named `name` (its comm) whose environment holds `needle` ("DISPLAY=:5"), other
// than `except`, for programs that put themselves in the background; -1 when there is none.
inline pid_t findProcess(const std::string& name, const std::string& needle, pid_t except = -1)
{
    FILE* list = popen("ls /proc 2>/dev/null", "r");
    if (!list)
        return -1;
    char entry[64];
    pid_t found = -1;
    while (found < 0 && std::fscanf(list, "%63s", entry) == 1) {
        const pid_t pid = pid_t(std::atol(entry));
        if (pid <= 0 || pid == except)
            continue;
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string command;
        if (!(comm >> command) || command != name)
            continue;
        std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
        const std::string environment((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        if (environment.find(needle + '\0') != std::string::npos)
            found = pid;
    }
    pclose(list);
    return found;
}

inline double percentile(std::vector<double> values, double p)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(p * double(values.size()))));
}

inline std::string fixed(double value, int decimals = 2)
{
    if (value < 0)
        return "n/a";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
inline std::string ratio(double a, double b) { return a >= 0 && b > 0 ? fixed(a / b) : "n/a"; }

// Latencies of one row: a negative end time is a sample that never arrived (counted as missed).
struct Latencies {
    std::vector<double> values;
    int missed = 0;
    void add(double t0, double t1)
    {
        if (t1 < 0)
            ++missed;
        else
            values.push_back(t1 - t0);
    }
    double median() const { return percentile(values, 0.5); }
    double p99() const { return percentile(values, 0.99); }
};

// One printed row of latencies: its median and p99, and how many samples made it.
inline std::string latencyRow(const std::string& name, const Latencies& l, const char* samples = "presses",
                              const std::string& unit = "ms", int decimals = 3)
{
    char text[320];
    std::snprintf(text, sizeof text, "  %-46s median %9s %s  p99 %9s %s  (%zu %s, %d missed)", name.c_str(),
                  fixed(l.median(), decimals).c_str(), unit.c_str(), fixed(l.p99(), decimals).c_str(), unit.c_str(), l.values.size(),
                  samples, l.missed);
    return text;
}

// Keys and clicks sent through XTest on a connection of its own, as a person would make them.
class XTestInput {
public:
    XTestInput()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~XTestInput()
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool ok() const { return m_symbols && !xcb_connection_has_error(m_connection); }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    uint8_t keycode(uint32_t keysym) const
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const uint8_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    // The modifier bit (1 << n) that `keysym`'s key sets, 0 when none.
    uint16_t modifierBit(uint32_t keysym) const
    {
        const uint8_t code = keycode(keysym);
        xcb_get_modifier_mapping_reply_t* mapping =
            xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
        uint16_t bit = 0;
        if (mapping) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
            for (int modifier = 0; modifier < 8 && !bit; ++modifier)
                for (int i = 0; i < mapping->keycodes_per_modifier; ++i)
                    if (code && codes[modifier * mapping->keycodes_per_modifier + i] == code)
                        bit = uint16_t(1u << modifier);
        }
        std::free(mapping);
        return bit;
    }

    void key(uint8_t code, bool press)
    {
        xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    void moveTo(int x, int y)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(x), int16_t(y), 0);
    }
    void button(uint8_t button, bool press)
    {
        xcb_test_fake_input(m_connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // Sends what is queued and waits until the server has handled it.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    void flush() { xcb_flush(m_connection); }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
};

namespace keysym {
constexpr uint32_t controlL = 0xffe3;
constexpr uint32_t shiftL = 0xffe1;
constexpr uint32_t altL = 0xffe9;
constexpr uint32_t superL = 0xffeb;
} // namespace keysym

} // namespace bench
