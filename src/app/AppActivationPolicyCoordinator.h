#pragma once

#include "platform/ApplicationActivation.h"

#include <QSet>
#include <QString>

// Why the application is a regular one (with a taskbar entry) for now: the settings window, the
// permissions setup. While any reason is held the policy is regular; when the last is released
// it returns to accessory. One object, owned by the delegate and handed to each user.
class AppActivationPolicyCoordinator {
public:
    static inline const QString settings = QStringLiteral("settings");
    static inline const QString permissionsOnboarding = QStringLiteral("permissionsOnboarding");

    explicit AppActivationPolicyCoordinator(ApplicationActivation& activation)
        : m_activation(activation)
    { }

    void acquire(const QString& reason)
    {
        m_reasons.insert(reason);
        if (m_activation.activationPolicy() != ActivationPolicy::Regular)
            m_activation.setActivationPolicy(ActivationPolicy::Regular);
    }

    void release(const QString& reason)
    {
        m_reasons.remove(reason);
        if (m_reasons.isEmpty() && m_activation.activationPolicy() != ActivationPolicy::Accessory)
            m_activation.setActivationPolicy(ActivationPolicy::Accessory);
    }

    bool holds(const QString& reason) const { return m_reasons.contains(reason); }

private:
    ApplicationActivation& m_activation;
    QSet<QString> m_reasons;
};
