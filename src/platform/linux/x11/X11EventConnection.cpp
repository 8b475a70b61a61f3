/*
 * Shares one X connection per display among several subscribers and reads its events on a
 * dedicated thread. forDisplay() hands out the shared object, and the last holder to let go closes
 * it. The reader passes events to the handlers on its own thread and pauses between batches unless
 * a handler asks for promptness. XInput masks are kept per subscriber and merged into the single
 * selection the server holds for this connection. Handlers and masks have separate mutexes.
 */
#include "X11EventConnection.h"

#include "X11Connection.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <map>

namespace {
// The shared connection of each display. Touched on the GUI thread only.
std::map<QByteArray, std::weak_ptr<X11EventConnection>>& registry()
{
    // Weak pointers let a connection close when its last user is gone, although the entry remains.
    static std::map<QByteArray, std::weak_ptr<X11EventConnection>> connections;
    return connections;
}
} // namespace

std::shared_ptr<X11EventConnection> X11EventConnection::forDisplay(const QByteArray& displayName)
{
    const QByteArray key = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    // A connection in error is replaced for new callers; existing holders keep the old object
    // until they release it.
    if (std::shared_ptr<X11EventConnection> open = registry()[key].lock(); open && !open->hasError())
        return open;
    std::unique_ptr<X11Connection> connection = X11Connection::open(displayName);
    if (!connection) {
        // The lookup above may have created an empty entry, and a failed open leaves nothing worth
        // keeping.
        registry().erase(key);
        return nullptr;
    }
    std::shared_ptr<X11EventConnection> shared(new X11EventConnection(std::move(connection)));
    registry()[key] = shared;
    return shared;
}

int X11EventConnection::openCount()
{
    int count = 0;
    for (const auto& [display, connection] : registry())
        count += connection.expired() ? 0 : 1;
    return count;
}

X11EventConnection::X11EventConnection(std::unique_ptr<X11Connection> connection)
    : m_x(std::move(connection))
{
    xcb_connection_t* c = m_x->get();
    // 2.2 is announced once for every user of the connection: raw events from 2.1 on arrive
    // whatever grab another client holds.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (extension && extension->present) {
        auto* version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
        if (version && version->major_version >= 2) {
            m_xinputOpcode = extension->major_opcode;
            // The minor number is meaningful relative to major version 2, so a higher major is
            // recorded as 2.2.
            m_xinputMinor = version->major_version > 2 ? 2 : version->minor_version;
        }
        free(version);
    }
    // An unmapped input-only window that exists just as a target for the wake-up event in the
    // destructor.
    m_wakeWindow = xcb_generate_id(c);
    xcb_create_window(c, 0, m_wakeWindow, m_x->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    m_x->flush();
    // Started last, since the thread uses the connection set up above.
    m_reader = std::thread([this] { readEvents(); });
}

X11EventConnection::~X11EventConnection()
{
    // Set before the wake-up event is sent, so that the reader finds it true once it returns from
    // waiting.
    m_quit = true;
    if (m_reader.joinable()) {
        // Wake the reader: an event sent to our own window reaches only this connection.
        xcb_client_message_event_t wake{};
        wake.response_type = XCB_CLIENT_MESSAGE;
        wake.format = 32;
        wake.window = m_wakeWindow;
        wake.type = XCB_ATOM_NONE;
        xcb_send_event(m_x->get(), 0, m_wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
        m_x->flush();
        m_reader.join();
    }
}

xcb_connection_t* X11EventConnection::get() const
{
    return m_x->get();
}

uint32_t X11EventConnection::root() const
{
    return m_x->root();
}

bool X11EventConnection::hasError() const
{
    return m_x->hasError();
}

int X11EventConnection::subscribe(Handler handler)
{
    const std::lock_guard lock(m_handlersMutex);
    const int id = m_nextId++;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

// Handlers run under the same mutex, so once this returns the handler is not running and will not
// be called again. The two locks are taken one after the other, never nested.
void X11EventConnection::unsubscribe(int id)
{
    {
        const std::lock_guard lock(m_handlersMutex);
        m_handlers.erase(id);
    }
    const std::lock_guard lock(m_selectionMutex);
    if (m_rootXInputMasks.erase(id))
        applyRootSelection();
}

// The subscriber's mask replaces its previous one; 0 withdraws it. The mask stays recorded even if
// the server refuses it.
int X11EventConnection::selectRootXInputEvents(int id, uint32_t mask)
{
    const std::lock_guard lock(m_selectionMutex);
    if (mask)
        m_rootXInputMasks[id] = mask;
    else
        m_rootXInputMasks.erase(id);
    return applyRootSelection();
}

// Callers hold m_selectionMutex. The server gets the union: masks 0x6 and 0xC select 0xE, and when
// the first leaves, 0xC remains.
int X11EventConnection::applyRootSelection()
{
    uint32_t wanted = 0;
    for (const auto& [id, mask] : m_rootXInputMasks)
        wanted |= mask;
    if (wanted == m_appliedRootMask)
        return 0;
    if (!m_xinputOpcode || m_x->hasError())
        return -1;
    const int error = m_x->selectRootXInputEvents(wanted);
    // Remembered on success alone, so after an error the next call tries again.
    if (!error)
        m_appliedRootMask = wanted;
    return error;
}

// One handler asking for promptness decides for all, but the remaining ones are still called. A
// slow handler holds up the others as well as subscribe() and unsubscribe().
X11EventConnection::Pace X11EventConnection::dispatch(const void* event)
{
    Pace pace = Pace::Relaxed;
    const std::lock_guard lock(m_handlersMutex);
    for (const auto& [id, handler] : m_handlers) {
        if (handler(event) == Pace::Prompt)
            pace = Pace::Prompt;
    }
    return pace;
}

void X11EventConnection::readEvents()
{
    xcb_connection_t* c = m_x->get();
    while (!m_quit) {
        // Blocks until an event arrives and returns null when the connection fails.
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        // Everything that has arrived is read in one go.
        Pace pace = Pace::Relaxed;
        while (event) {
            if (dispatch(event) == Pace::Prompt)
                pace = Pace::Prompt;
            free(event);
            event = xcb_poll_for_event(c);
        }
        if (xcb_connection_has_error(c)) {
            if (!m_quit)
                dispatch(nullptr);
            return;
        }
        // While the thread sleeps, further events pile up and are handled in one batch, which
        // saves wake-ups. A prompt batch goes straight back to waiting.
        if (pace == Pace::Relaxed && !m_quit)
            std::this_thread::sleep_for(relaxedPause);
    }
}
