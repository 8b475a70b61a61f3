// The physical floor of the shortcut benchmark: the least an X client can do to hear a key.
//   shortcut_floor grab <keycode> <modifiers>  a passive grab of one chord on the root window;
//                                              prints "press <server time>" on each press
//   shortcut_floor raw <keycode>               XInput 2 raw key releases on the root window (2.2
//                                              announced, as Kalvor does); prints "release" for
//                                              each release of that key
// Prints "ready" once the server has taken the request. Plain xcb, no toolkit.
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void say(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(1, text.data(), text.size()) < 0)
        std::exit(1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: shortcut_floor grab <keycode> <modifiers> | raw <keycode>\n");
        return 2;
    }
    const std::string mode = argv[1];
    const auto keycode = uint8_t(std::atoi(argv[2]));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "shortcut_floor: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    uint8_t xinputOpcode = 0;
    if (mode == "grab" && argc >= 4) {
        const auto modifiers = uint16_t(std::atoi(argv[3]));
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            std::fprintf(stderr, "shortcut_floor: the grab was refused (X error %d)\n", error->error_code);
            return 1;
        }
    } else if (mode == "raw") {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
        if (!extension || !extension->present) {
            std::fprintf(stderr, "shortcut_floor: no XInput extension\n");
            return 1;
        }
        std::free(xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
        xinputOpcode = extension->major_opcode;
        struct {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } selection{};
        selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        selection.head.mask_len = 1;
        selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
        if (xcb_generic_error_t* error =
                xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head))) {
            std::fprintf(stderr, "shortcut_floor: raw events refused (X error %d)\n", error->error_code);
            return 1;
        }
    } else {
        std::fprintf(stderr, "shortcut_floor: unknown mode %s\n", mode.c_str());
        return 2;
    }
    say("ready");
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            say("press " + std::to_string(reinterpret_cast<xcb_key_press_event_t*>(event)->time));
        } else if (type == XCB_GE_GENERIC && xinputOpcode) {
            auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            auto* raw = reinterpret_cast<xcb_input_raw_key_release_event_t*>(event);
            if (generic->extension == xinputOpcode && generic->event_type == XCB_INPUT_RAW_KEY_RELEASE && raw->detail == keycode)
                say("release " + std::to_string(raw->time));
        }
        std::free(event);
    }
    return 0;
}
