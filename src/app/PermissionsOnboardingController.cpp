/*
 * Turns the probe's two grants into plain text for a shell window. Both present() and
 * refreshIfVisible() rebuild that text from the probe, so no grant is cached here.
 */
#include "PermissionsOnboardingController.h"

#include "AppContainer.h"
#include "platform/PermissionProbe.h"

PermissionsOnboardingController::PermissionsOnboardingController(AppContainer& container, PermissionProbe& permissions,
                                                                 QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_permissions(permissions)
{
}

void PermissionsOnboardingController::present(bool force)
{
    // With force the stored completion is not even read, so a finished setup can be shown again.
    if (!force && m_container.onboardingDefaults().hasCompleted())
        return;
    m_window.show(text());
}

void PermissionsOnboardingController::refreshIfVisible()
{
    if (m_window.isVisible())
        m_window.setText(text());
}

QString PermissionsOnboardingController::text() const
{
    const bool input = m_permissions.inputMonitoringGranted();
    const bool access = m_permissions.accessibilityGranted();
    QString text = QStringLiteral("Kalvor watches the pointer and listens for its shortcuts anywhere on the desktop.\n\n");
    text += QStringLiteral("Global keys: %1\n").arg(input ? QStringLiteral("available") : QStringLiteral("not available"));
    text += QStringLiteral("Global pointer and selection: %1\n").arg(access ? QStringLiteral("available") : QStringLiteral("not available"));
    // One missing grant is enough: with keys available and pointer access not, the limitation
    // follows after a blank line.
    if (!input || !access)
        text += u'\n' + QString::fromUtf8(m_permissions.limitation());
    return text;
}
