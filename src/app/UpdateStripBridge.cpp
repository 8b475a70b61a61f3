/*
 * Keeps the island's update strip and the update store in step: the store's signals lead to sync,
 * which writes two properties on the root, and the root's signals lead back to the container or
 * the store.
 */
#include "UpdateStripBridge.h"

#include "AppContainer.h"
#include "features/updates/UpdateAvailabilityStore.h"

#include <QQuickItem>

UpdateStripBridge::UpdateStripBridge(QQuickItem& root, AppContainer& container)
    : QObject(&root)
    , m_root(root)
    , m_container(container)
{
}

void UpdateStripBridge::connect(QQuickItem& root, AppContainer& container)
{
    // Owned by the root item through its QObject parent, so it ends with the view; the container
    // must live at least as long.
    auto* bridge = new UpdateStripBridge(root, container);
    UpdateAvailabilityStore* store = container.updateAvailability();
    QObject::connect(store, &UpdateAvailabilityStore::availableVersionChanged, bridge, &UpdateStripBridge::sync);
    QObject::connect(store, &UpdateAvailabilityStore::stripStateChanged, bridge, &UpdateStripBridge::sync);
    // The view's own signals (declared in NotchPanelView.qml).
    QObject::connect(&root, SIGNAL(updateRequested()), bridge, SLOT(update()));
    QObject::connect(&root, SIGNAL(updateStripDismissRequested()), bridge, SLOT(later()));
    // The signals report changes only, so what the store already holds is copied once here.
    bridge->sync();
}

void UpdateStripBridge::sync()
{
    const UpdateAvailabilityStore* store = m_container.updateAvailability();
    m_root.setProperty("availableUpdateVersion", store->availableVersionText());
    m_root.setProperty("isUpdateStripDismissed", store->isUpdateStripDismissed());
}

void UpdateStripBridge::update()
{
    m_container.callCheckForUpdates();
}

void UpdateStripBridge::later()
{
    m_container.updateAvailability()->dismissUpdateStrip();
}
