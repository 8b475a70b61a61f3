// The quick-add floor of the island's key benchmark, plain xcb, no toolkit:
//   primary_floor owner <text>                the application in front: a mapped window that the
//                                             window manager is asked to activate and that owns
//                                             PRIMARY with <text>, served as UTF8_STRING or STRING
//                                             to every reader; "ready" once it is active and owns
//   primary_floor reader <keycode> <modifiers> a passive grab of one chord on the root window; on
//                                             each press it reads PRIMARY as UTF8_STRING and
//                                             prints "read <bytes>"
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Joins the newline to the text first, so the line leaves in one unbuffered write and a process
// reading the pipe gets it at once. A failed write ends the program with status 1.
void say(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(1, text.data(), text.size()) < 0)
        std::exit(1);
}

// Waits for the server's reply, so each call costs a round trip. The 0 asks for the atom to be
// created when no client has used the name yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Gives 0 when the property is absent or the request fails. No generated window id is 0, so the
// comparison in owner() then simply keeps polling.
xcb_window_t activeWindow(xcb_connection_t* c, xcb_window_t root, xcb_atom_t netActive)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, root, netActive, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t window = 0;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&window, xcb_get_property_value(reply), 4);
    std::free(reply);
    return window;
}

int owner(const std::string& text)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // The values must stand in the order of their mask bits: back pixel before event mask.
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 600, 500, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    const xcb_atom_t netActive = atom(c, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t targets = atom(c, "TARGETS");
    xcb_flush(c);
    // Leaves the window manager time to take in the newly mapped window before it is asked to
    // activate it.
    usleep(300000);
    // As a pager asks it (source 2), so the window manager grants it.
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = window;
    activate.type = netActive;
    activate.data.data32[0] = 2;
    // The message goes to the root window with the substructure masks, because that is where a
    // window manager listens for such requests.
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&activate));
    xcb_set_selection_owner(c, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    xcb_flush(c);
    // Polls at most 100 times, 50 ms apart, so for about 5 seconds plus the round trips. Selection
    // requests that arrive meanwhile stay queued in xcb for the loop below.
    for (int i = 0; i < 100 && activeWindow(c, screen->root, netActive) != window; ++i)
        usleep(50000);
    say("ready");
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        // The mask strips the bit that marks events sent by another client. Other events are just
        // freed, and the loop ends when the connection breaks.
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            // Older requestors may name no property; by convention the target atom then serves as
            // the property name.
            notify.property = request->property ? request->property : request->target;
            if (request->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8, XCB_ATOM_STRING};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, notify.property, XCB_ATOM_ATOM, 32, 3, offered);
            } else if (request->target == utf8 || request->target == XCB_ATOM_STRING) {
                // The same bytes go out for both targets, typed as the one asked for. With format
                // 8 the length counts bytes, so "abc" is sent as 3, without a terminator.
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, notify.property, request->target, 8,
                                    uint32_t(text.size()), text.data());
            } else {
                // No property in the reply tells the requestor that the conversion was refused.
                notify.property = XCB_ATOM_NONE;
            }
            xcb_send_event(c, 0, request->requestor, 0, reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
        }
        std::free(event);
    }
    return 0;
}

int reader(uint8_t keycode, uint16_t modifiers)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // This window is never mapped; it only receives the converted selection. An input-only window
    // needs zero depth and border.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t property = atom(c, "FLOOR_SELECTION");
    // The checked call waits for the server's verdict, so a chord already grabbed by another
    // client is reported here and not as a later event. The modifiers must match exactly: with
    // Caps Lock on, the chord is a different one.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_grab_key_checked(c, 1, screen->root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error) {
        say("grab failed");
        return 1;
    }
    say("ready");
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            // Only asks for the text; the answer comes back through this loop as a selection
            // notify. The flush is needed because waiting for events does not send buffered
            // requests.
            xcb_convert_selection(c, window, XCB_ATOM_PRIMARY, utf8, property, XCB_CURRENT_TIME);
            xcb_flush(c);
        } else if (type == XCB_SELECTION_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            // Stays -1 when the owner refuses or the property cannot be read, which keeps a
            // failure apart from an empty selection's 0.
            int bytes = -1;
            if (notify->property != XCB_ATOM_NONE) {
                // The length is in 4-byte units, so at most 262144 bytes are fetched and counted.
                // The 1 deletes the property once it has been read to its end.
                xcb_get_property_reply_t* reply =
                    xcb_get_property_reply(c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 65536), nullptr);
                bytes = reply ? xcb_get_property_value_length(reply) : -1;
                std::free(reply);
            }
            say("read " + std::to_string(bytes));
        }
        std::free(event);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "owner")
        return owner(argv[2]);
    // Both numbers are read as decimal: modifiers 68 means Control (4) plus Mod4 (64).
    if (argc >= 4 && std::string(argv[1]) == "reader")
        return reader(uint8_t(std::atoi(argv[2])), uint16_t(std::atoi(argv[3])));
    std::fprintf(stderr, "usage: primary_floor owner <text> | reader <keycode> <modifiers>\n");
    return 2;
}
