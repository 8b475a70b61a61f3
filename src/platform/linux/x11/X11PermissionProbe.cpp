/*
 * Finds out whether the X server lets this process listen to raw keys and read selections, by
 * trying the requests on a connection. The two results are cached as atomics, where a negative
 * value means not yet answered; the first question that needs one makes answer settle both under a
 * lock. limitation turns the results into a text for the user.
 */
#include "X11PermissionProbe.h"

#include "X11Connection.h"
#include "utilities/Logger.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

KALVOR_DECLARE_LOGGER(log, "X11PermissionProbe")

X11PermissionProbe::X11PermissionProbe(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
    if (isXWayland())
        log().info(QStringLiteral("Running under XWayland: global shortcuts and Alt taps work only while an X11 window has focus"));
}

X11PermissionProbe::X11PermissionProbe(std::unique_ptr<X11Connection> connection)
    : X11PermissionProbe()
{
    m_connection = std::move(connection);
}

X11PermissionProbe::~X11PermissionProbe() = default;

bool X11PermissionProbe::isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool X11PermissionProbe::isXWayland()
{
    // The X11 test matters because a native Wayland run has the variable set too.
    return isX11() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void X11PermissionProbe::answer() const
{
    const std::lock_guard lock(m_asking);
    // A second thread that waited for the lock finds both results here and does not ask again.
    if (m_inputMonitoring.load() >= 0 && m_accessibility.load() >= 0)
        return;
    // A connection handed to the constructor is used for one attempt. It is owned locally from
    // here, so it does not outlive the probing.
    std::unique_ptr<X11Connection> x = std::move(m_connection);
    if (!x || x->hasError())
        x = X11Connection::open(m_displayName);
    // The results stay negative when no connection opens: the caller gets false now, and the next
    // question tries again.
    if (!x)
        return;
    m_inputMonitoring = canListenToRawKeys(*x) ? 1 : 0;
    m_accessibility = canReadSelections(*x) ? 1 : 0;
}

bool X11PermissionProbe::inputMonitoringGranted() const
{
    if (m_inputMonitoring.load() < 0)
        answer();
    return m_inputMonitoring.load() == 1;
}

bool X11PermissionProbe::canListenToRawKeys(X11Connection& x)
{
    xcb_connection_t* c = x.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    auto* version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 1), nullptr);
    // Versions 2.1, 2.3 and 3.0 pass and 2.0 does not. A missing reply counts as too old.
    const bool recent = version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
    free(version);
    if (!recent)
        return false;
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{};
    // The request expects the mask bits right after the header, hence the struct; mask_len counts
    // 32-bit words.
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
    xcb_generic_error_t* error = xcb_request_check(c, xcb_input_xi_select_events_checked(c, x.root(), 1, &selection.head));
    free(error);
    return error == nullptr;
}

bool X11PermissionProbe::canReadSelections(X11Connection& x)
{
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x.get(), xcb_get_selection_owner(x.get(), XCB_ATOM_PRIMARY), nullptr);
    // A selection nobody owns still gets a reply, so an empty PRIMARY counts as readable.
    const bool readable = owner != nullptr;
    free(owner);
    return readable;
}

bool X11PermissionProbe::accessibilityGranted() const
{
    if (m_accessibility.load() < 0)
        answer();
    return m_accessibility.load() == 1;
}

const char* X11PermissionProbe::limitation() const
{
    // The platform is tested first, so no X connection is opened outside X11. The texts are
    // literals that the caller must not free.
    if (isX11() && inputMonitoringGranted() && accessibilityGranted())
        return "";
    if (!isX11())
        return "Kalvor needs an X11 session (or XWayland): this desktop does not let applications watch the "
               "pointer and global keys. Start Kalvor with QT_QPA_PLATFORM=xcb.";
    return "The X server does not offer XInput 2.1: the Alt double-tap cannot be heard outside Kalvor's own windows.";
}
