/*
 * Reads the desktop's status afresh for each application, asks the policy which step is needed and
 * carries it out. When wish and status already agree, nothing is called or logged.
 */
#include "OpenAtLoginService.h"

OpenAtLoginService::OpenAtLoginService(LoginItem& loginItem)
    : m_loginItem(loginItem)
{
}

void OpenAtLoginService::apply(bool desired)
{
    const OpenAtLoginPolicy::Actions actions = OpenAtLoginPolicy::toggleActions(desired, systemStatus());
    // The policy sets at most one of the two flags, so both branches can share this.
    QString error;
    if (actions.shouldRegister) {
        if (m_loginItem.registerItem(&error))
            m_log.info(QStringLiteral("Registered Open at Login"));
        else
            m_log.error(QStringLiteral("Open at Login register failed: %1").arg(error));
    }
    if (actions.shouldUnregister) {
        if (m_loginItem.unregisterItem(&error))
            m_log.info(QStringLiteral("Unregistered Open at Login"));
        else
            m_log.error(QStringLiteral("Open at Login unregister failed: %1").arg(error));
    }
}
