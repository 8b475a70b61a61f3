/*
 * Stands in for a panel window that is made late. While m_window is null, setters store into the
 * fields and getters answer from them; realize() makes the window once, replays the stored state
 * and connects its signals. Within this class only orderFront() and activate() call realize().
 * Afterwards the fields are no longer updated, because the window itself holds the state.
 */
#include "DeferredPanelWindow.h"

DeferredPanelWindow::DeferredPanelWindow(std::function<std::unique_ptr<PanelWindow>()> make, QObject* parent)
    : PanelWindow(parent)
    , m_make(std::move(make))
{
}

DeferredPanelWindow::~DeferredPanelWindow() = default;

bool DeferredPanelWindow::realize()
{
    // A failed attempt counts too: later calls return false without running the factory again. The
    // flag is set before the factory runs, so a nested call cannot start a second window.
    if (m_tried)
        return m_window != nullptr;
    m_tried = true;
    m_window = m_make ? m_make() : nullptr;
    // Frees whatever the factory captured, since it will not be called again.
    m_make = nullptr;
    if (!m_window)
        return false;
    // Replayed only if setFrame() was called, so otherwise the window keeps the frame it was made
    // with. Alpha, click-through and focus have defaults here (1, false, false) and are always
    // applied.
    if (m_frame)
        m_window->setFrame(*m_frame);
    m_window->setAlpha(m_alpha);
    m_window->setIgnoresMouseEvents(m_ignoresMouseEvents);
    m_window->setAcceptsFocus(m_acceptsFocus);
    // The outer optional says whether setShellShape() was called, the inner one is its argument.
    // An early setShellShape(nullopt) is therefore replayed as a cleared shape, while no call at
    // all leaves the window's own shape alone.
    if (m_shape)
        m_window->setShellShape(*m_shape);
    // Connected after the replay, so signals the window emits directly from those setters are not
    // passed on.
    connect(m_window.get(), &PanelWindow::mouseDownInside, this, &PanelWindow::mouseDownInside);
    connect(m_window.get(), &PanelWindow::activeSpaceChanged, this, &PanelWindow::activeSpaceChanged);
    connect(m_window.get(), &PanelWindow::framePresented, this, &PanelWindow::framePresented);
    connect(m_window.get(), &PanelWindow::displayingChanged, this, &PanelWindow::displayingChanged);
    return true;
}

QWindow* DeferredPanelWindow::captureWindow() const
{
    return m_window ? m_window->captureWindow() : nullptr;
}

bool DeferredPanelWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

bool DeferredPanelWindow::isOnActiveSpace() const
{
    // Unlike the other yes-or-no queries about the window's situation, this one answers true
    // without a window: nothing sits on another desktop.
    return !m_window || m_window->isOnActiveSpace();
}

ScreenRect DeferredPanelWindow::frame() const
{
    if (m_window)
        return m_window->frame();
    return m_frame.value_or(ScreenRect());
}

void DeferredPanelWindow::setFrame(const ScreenRect& frame)
{
    if (m_window)
        m_window->setFrame(frame);
    else
        m_frame = frame;
}

void DeferredPanelWindow::orderFront()
{
    if (realize())
        m_window->orderFront();
}

void DeferredPanelWindow::orderOut()
{
    // Hiding never makes a window just to hide it.
    if (m_window)
        m_window->orderOut();
}

double DeferredPanelWindow::alpha() const
{
    return m_window ? m_window->alpha() : m_alpha;
}

void DeferredPanelWindow::setAlpha(double alpha)
{
    if (m_window)
        m_window->setAlpha(alpha);
    else
        m_alpha = alpha;
}

bool DeferredPanelWindow::ignoresMouseEvents() const
{
    return m_window ? m_window->ignoresMouseEvents() : m_ignoresMouseEvents;
}

void DeferredPanelWindow::setIgnoresMouseEvents(bool ignores)
{
    if (m_window)
        m_window->setIgnoresMouseEvents(ignores);
    else
        m_ignoresMouseEvents = ignores;
}

bool DeferredPanelWindow::acceptsFocus() const
{
    return m_window ? m_window->acceptsFocus() : m_acceptsFocus;
}

void DeferredPanelWindow::setAcceptsFocus(bool accepts)
{
    if (m_window)
        m_window->setAcceptsFocus(accepts);
    else
        m_acceptsFocus = accepts;
}

void DeferredPanelWindow::activate()
{
    if (realize())
        m_window->activate();
}

bool DeferredPanelWindow::isKey() const
{
    return m_window && m_window->isKey();
}

bool DeferredPanelWindow::hasTextEditingFocus() const
{
    return m_window && m_window->hasTextEditingFocus();
}

bool DeferredPanelWindow::focusTakesAllKeys() const
{
    return m_window && m_window->focusTakesAllKeys();
}

void DeferredPanelWindow::clearFocusItem()
{
    if (m_window)
        m_window->clearFocusItem();
}

void DeferredPanelWindow::joinActiveSpace()
{
    // A window that is not there yet joins every desktop when it is first shown.
    if (m_window)
        m_window->joinActiveSpace();
}

void DeferredPanelWindow::flushFrame()
{
    if (m_window)
        m_window->flushFrame();
}

bool DeferredPanelWindow::isDisplaying() const
{
    return m_window && m_window->isDisplaying();
}

void DeferredPanelWindow::setShellShape(const std::optional<PanelShellShape>& shape)
{
    if (m_window)
        m_window->setShellShape(shape);
    else
        m_shape = shape;
}
