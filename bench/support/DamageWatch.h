#pragma once
// Frames a process draws, seen from outside: X Damage events on every window that carries the
// process's _NET_WM_PID (mapped or not, so a window shown later is watched too), read on a
// connection and a thread of their own and stamped with the monotonic clock the benchmarks use.
// Needs Debian libxcb-damage0-dev.
#include "BenchProcess.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class DamageWatch {
public:
    explicit DamageWatch(pid_t pid)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        m_damageEvent = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
        std::free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // An unmapped window of this connection's own: an event sent to it with no mask reaches
        // its creator (this reader), which is how the destructor wakes the reader up. (Sent to the
        // root window it would reach the root's creator, the server, and wake nobody.)
        m_wakeWindow = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, 0, m_wakeWindow, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        for (xcb_window_t window : windowsOf(uint32_t(pid))) {
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            ++m_windows;
        }
        xcb_flush(m_connection);
        m_thread = std::thread([this] { readEvents(); });
    }
    ~DamageWatch()
    {
        m_stop = true;
        if (m_thread.joinable()) {
            // Wakes the reader with an event of its own.
            xcb_client_message_event_t wake{};
            wake.response_type = XCB_CLIENT_MESSAGE;
            wake.format = 32;
            wake.window = m_wakeWindow;
            xcb_send_event(m_connection, 0, m_wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
            xcb_flush(m_connection);
            m_thread.join();
        }
        xcb_disconnect(m_connection);
    }
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    int windowCount() const { return m_windows; }

    // The first damage at or after `from`, waiting up to `timeoutMs`; -1 when none came.
    double firstFrameSince(double from, double timeoutMs)
    {
        const double deadline = nowMs() + timeoutMs;
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                for (double t : m_times)
                    if (t >= from)
                        return t;
            }
            if (nowMs() > deadline)
                return -1;
            sleepMs(0.2);
        }
    }
    // The frames drawn from `from` on: damage within 2 ms of the previous is the same frame.
    std::vector<double> framesSince(double from)
    {
        std::lock_guard lock(m_mutex);
        std::vector<double> frames;
        for (double t : m_times)
            if (t >= from && (frames.empty() || t - frames.back() > 2.0))
                frames.push_back(t);
        return frames;
    }
    // Waits until no window was drawn to for `quietMs` (at most `timeoutMs`).
    bool waitQuiet(double quietMs, double timeoutMs)
    {
        const double deadline = nowMs() + timeoutMs;
        while (nowMs() < deadline) {
            double last = 0;
            {
                std::lock_guard lock(m_mutex);
                if (!m_times.empty())
                    last = m_times.back();
            }
            if (nowMs() - last >= quietMs)
                return true;
            sleepMs(10);
        }
        return false;
    }

private:
    std::vector<xcb_window_t> windowsOf(uint32_t pid)
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        std::vector<xcb_window_t> found;
        std::vector<xcb_window_t> pending{m_root};
        while (!pending.empty()) {
            const xcb_window_t window = pending.back();
            pending.pop_back();
            if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr)) {
                const xcb_window_t* children = xcb_query_tree_children(tree);
                pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree));
                std::free(tree);
            }
            xcb_get_property_reply_t* property =
                xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            uint32_t owner = 0;
            if (property && xcb_get_property_value_length(property) == 4)
                std::memcpy(&owner, xcb_get_property_value(property), 4);
            std::free(property);
            if (owner == pid)
                found.push_back(window);
        }
        return found;
    }
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    void readEvents()
    {
        while (!m_stop) {
            xcb_generic_event_t* event = xcb_wait_for_event(m_connection);
            if (!event)
                return;
            if ((event->response_type & 0x7f) == m_damageEvent) {
                std::lock_guard lock(m_mutex);
                m_times.push_back(nowMs());
            }
            std::free(event);
        }
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_wakeWindow = 0;
    uint8_t m_damageEvent = 0;
    int m_windows = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<double> m_times;
};

} // namespace bench
