/*
 * Collects the times at which a process's windows are drawn to and turns them into frame times.
 * The constructor opens an X connection, walks the window tree for windows that carry the given
 * pid and are viewable, asks for damage reports on them, and only then starts a reader thread.
 * That thread appends a time to a shared list for each damage event, and framesSince groups the
 * list into frames under the same mutex. Windows are chosen once, at construction, so one shown
 * later is not watched.
 */
#pragma once

// Frames a process draws, seen from outside as X Damage on its viewable windows (those whose
// _NET_WM_PID names it), read on a connection and a thread of their own.

#include <QList>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstring>

#include <xcb/damage.h>
#include <xcb/xcb.h>

// Times (steady clock, ms) at which any viewable window of a process was drawn to, read as X
// Damage events on a connection of its own, on a thread of its own.
class FrameWatch {
public:
    explicit FrameWatch(qint64 pid)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        // An early return here or below leaves the thread pointer null and the window count at 0,
        // and the destructor then only disconnects.
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        // The server assigns extension event codes at run time, so the notify code is an offset
        // from the extension's first event.
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The Damage extension expects the version exchange before its other requests. The reply
        // itself is not needed.
        free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        for (xcb_window_t window : windowsOf(root, quint32(pid))) {
            const xcb_damage_damage_t id = xcb_generate_id(m_connection);
            // Raw rectangles report damage as it happens. The other levels report only changes to
            // an accumulated region, which nothing here subtracts, so they would go quiet.
            xcb_damage_create(m_connection, id, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            ++m_windows;
        }
        // xcb buffers requests, so without the flush the damage requests could wait unsent while
        // the reader blocks.
        xcb_flush(m_connection);
        m_thread = QThread::create([this] { readEvents(); });
        m_thread->start();
    }
    ~FrameWatch()
    {
        m_stop = true;
        if (m_thread) {
            // Wake the reader with an event of its own.
            xcb_client_message_event_t wake{};
            wake.response_type = XCB_CLIENT_MESSAGE;
            wake.format = 32;
            wake.window = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
            xcb_send_event(m_connection, 0, wake.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
            xcb_flush(m_connection);
            m_thread->wait(2000);
            delete m_thread;
        }
        xcb_disconnect(m_connection);
    }
    int windowCount() const { return m_windows; }
    // A start time given to framesSince must come from this same clock.
    static double nowMs() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
    // Drawn frames from `from` on: damage within 2 ms of the previous is the same frame.
    QList<double> framesSince(double from)
    {
        QMutexLocker lock(&m_mutex);
        QList<double> frames;
        // The gap is measured from the first damage of the last kept frame: times 10, 11.5 and
        // 12.5 give frames 10 and 12.5, since 12.5 is 2.5 ms after 10.
        for (double t : std::as_const(m_times))
            if (t >= from && (frames.isEmpty() || t - frames.last() > 2.0))
                frames << t;
        return frames;
    }

private:
    QList<xcb_window_t> windowsOf(xcb_window_t root, quint32 pid)
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        QList<xcb_window_t> found;
        QList<xcb_window_t> pending{root};
        while (!pending.isEmpty()) {
            const xcb_window_t window = pending.takeFirst();
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
            // A window can vanish during the walk; it is then skipped along with its subtree.
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                pending << children[i];
            free(tree);
            xcb_get_property_reply_t* property =
                xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            const bool ours = property && xcb_get_property_value_length(property) == 4 && *static_cast<const quint32*>(xcb_get_property_value(property)) == pid;
            free(property);
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (ours && viewable)
                found << window;
        }
        return found;
    }
    xcb_atom_t atom(const char* name)
    {
        // The 1 asks only for an existing atom, so a name nobody has interned gives none.
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 1, quint16(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    }
    void readEvents()
    {
        while (!m_stop) {
            xcb_generic_event_t* event = xcb_wait_for_event(m_connection);
            if (!event)
                return;
            // The mask drops the high bit, which marks events sent by a client.
            if ((event->response_type & 0x7f) == m_damageEvent) {
                QMutexLocker lock(&m_mutex);
                // Stamped on receipt, by this thread alone, so the list stays in ascending order.
                m_times << nowMs();
            }
            free(event);
        }
    }

    xcb_connection_t* m_connection;
    quint8 m_damageEvent = 0;
    int m_windows = 0;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    QMutex m_mutex;
    QList<double> m_times;
};
