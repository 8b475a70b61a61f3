// Counts the frames a process draws into its viewable windows during a number of seconds, read
// from outside as X Damage events (damage within 2 ms of the previous counts as the same frame).
//   bench_window_frames <pid> <seconds>   prints "<frames> <windows>"
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// The viewable windows (at any depth) whose _NET_WM_PID is `pid`.
std::vector<xcb_window_t> windowsOf(xcb_connection_t* c, xcb_window_t root, uint32_t pid)
{
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> pending{root};
    while (!pending.empty()) {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree));
            free(tree);
        }
        xcb_get_property_reply_t* property = xcb_get_property_reply(c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = property && xcb_get_property_value_length(property) == 4
                          && *static_cast<const uint32_t*>(xcb_get_property_value(property)) == pid;
        free(property);
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (ours && viewable)
            found.push_back(window);
    }
    return found;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_window_frames <pid> <seconds>\n");
        return 2;
    }
    const uint32_t pid = uint32_t(std::strtoul(argv[1], nullptr, 10));
    const double seconds = std::strtod(argv[2], nullptr);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        return 1;
    const uint8_t damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::vector<xcb_window_t> windows = windowsOf(c, root, pid);
    for (xcb_window_t window : windows)
        xcb_damage_create(c, xcb_generate_id(c), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(c);

    const double end = nowMs() + seconds * 1000;
    double last = -1e9;
    long frames = 0;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (double now = nowMs(); now < end; now = nowMs()) {
        poll(&fd, 1, int(end - now) + 1);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == damageEvent) {
                const double t = nowMs();
                if (t - last > 2.0)
                    ++frames;
                last = t;
            }
            free(event);
        }
    }
    std::printf("%ld %zu\n", frames, windows.size());
    xcb_disconnect(c);
    return 0;
}
