/*
 * Holds the activation policy in memory and logs policy changes and activations in one list, so a
 * test can check their order.
 */
#pragma once

#include "platform/ApplicationActivation.h"

#include <QStringList>

class FakeApplicationActivation final : public ApplicationActivation {
public:
    void setActivationPolicy(ActivationPolicy policy) override
    {
        m_policy = policy;
        /* Logged even when the policy stays the same. */
        calls.append(policy == ActivationPolicy::Accessory ? QStringLiteral("accessory") : QStringLiteral("regular"));
    }
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void activate() override { calls.append(QStringLiteral("activate")); }

    QStringList calls;

private:
    ActivationPolicy m_policy = ActivationPolicy::Regular;
};
