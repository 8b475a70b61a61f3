/*
 * Ties a QML text item to a focus coordinator. The property setters pass the wanted state on, and
 * the coordinator calls back through the focus-target methods, which read or change the item's
 * focus. The coordinator is built from the engine's scheduler or an assigned one, and is replaced
 * when the scheduler or the single-line mode changes. Connections to the item's window change and
 * the window's activation prompt further retries.
 */
#include "IslandTextFocusClaim.h"

#include "IslandEngineServices.h"
#include "utilities/Logger.h"

#include <QQuickWindow>

IslandTextFocusClaim::IslandTextFocusClaim(QObject* parent)
    : QObject(parent)
{
}

void IslandTextFocusClaim::classBegin()
{
    // A scheduler assigned earlier wins over the engine's.
    if (m_scheduler)
        return;
    if (IslandEngineServices* services = IslandEngineServices::of(this))
        setScheduler(services->scheduler());
}

void IslandTextFocusClaim::setScheduler(Scheduler& scheduler)
{
    if (m_scheduler == &scheduler)
        return;
    m_scheduler = &scheduler;
    rebuildCoordinator();
    m_coordinator->sync(m_focused);
}

IslandTextFocusCoordinator& IslandTextFocusClaim::coordinatorForUse()
{
    if (!m_coordinator) {
        if (!m_scheduler)
            m_scheduler = &IslandEngineServices::schedulerFor(this);
        rebuildCoordinator();
    }
    return *m_coordinator;
}

IslandTextFocusClaim::~IslandTextFocusClaim()
{
    // Both handlers go through coordinatorForUse, which would build a new coordinator if one ran
    // after the reset below.
    disconnect(m_windowConnection);
    disconnect(m_activeConnection);
    m_coordinator.reset();
}

void IslandTextFocusClaim::rebuildCoordinator()
{
    if (!m_scheduler)
        return; // built on first use
    // The old coordinator ends its claim as it is destroyed, and the new one starts with no wanted
    // focus, so callers must sync afterwards.
    m_coordinator = std::make_unique<IslandTextFocusCoordinator>(*m_scheduler, m_singleLine);
    m_coordinator->setTarget(m_item ? this : nullptr);
}

void IslandTextFocusClaim::setTarget(QQuickItem* item)
{
    if (m_item == item)
        return;
    disconnect(m_windowConnection);
    m_item = item;
    coordinatorForUse().setTarget(m_item ? this : nullptr);
    if (m_item) {
        m_windowConnection = connect(m_item, &QQuickItem::windowChanged, this, [this] {
            // Moves the activation watch to the new window before asking for focus there.
            watchWindow();
            coordinatorForUse().retryIfNeeded();
        });
    }
    watchWindow();
    emit targetChanged();
    // Applies the current wish to the new item; if focus is not wanted, an item that already holds
    // it in a window is released.
    coordinatorForUse().sync(m_focused);
}

void IslandTextFocusClaim::setFocused(bool focused)
{
    const bool changed = m_focused != focused;
    m_focused = focused;
    // Every update re-tests ownership, so a field that lost focus takes it back.
    coordinatorForUse().sync(m_focused);
    if (changed)
        emit focusedChanged();
}

void IslandTextFocusClaim::setSingleLine(bool singleLine)
{
    if (m_singleLine == singleLine)
        return;
    m_singleLine = singleLine;
    rebuildCoordinator();
    coordinatorForUse().sync(m_focused);
    watchWindow();
    emit singleLineChanged();
}

void IslandTextFocusClaim::watchWindow()
{
    disconnect(m_activeConnection);
    if (!m_singleLine || !m_item || !m_item->window())
        return;
    m_activeConnection = connect(m_item->window(), &QWindow::activeChanged, this, [this] {
        // The signal also fires when the window is deactivated, which must not start a retry.
        if (m_item && m_item->window() && m_item->window()->isActive())
            coordinatorForUse().retryIfNeeded();
    });
}

bool IslandTextFocusClaim::hasWindow() const
{
    return m_item && m_item->window();
}

bool IslandTextFocusClaim::ownsFocus() const
{
    if (!m_item)
        return false;
    // Without a window, a single-line field counts as owning focus, so no retry loop runs until
    // windowChanged prompts one. A multi-line field reports false and keeps the loop going until
    // its retries run out.
    if (!m_item->window())
        return m_singleLine;
    return m_item->hasActiveFocus();
}

void IslandTextFocusClaim::requestFocus()
{
    if (m_item)
        m_item->forceActiveFocus(Qt::OtherFocusReason);
}

bool IslandTextFocusClaim::holdsFocus() const
{
    // An item with the active focus is also its scope's focus item.
    return m_item && m_item->hasFocus();
}

void IslandTextFocusClaim::releaseFocus()
{
    // Clearing the field's own focus hands the active focus to its scope. (Forcing focus onto the
    // window's content item would give it straight back: the field is that scope's focus item.)
    if (m_item)
        m_item->setFocus(false, Qt::OtherFocusReason);
}

bool IslandTextFocusClaim::hasActiveEditor() const
{
    return m_item && m_item->hasActiveFocus();
}

void IslandTextFocusClaim::selectAll()
{
    // Called by name because the item may be a TextInput or a TextEdit, which share no C++ type
    // here that offers selectAll.
    if (m_item)
        QMetaObject::invokeMethod(m_item, "selectAll");
}
