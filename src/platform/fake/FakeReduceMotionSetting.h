/*
 * Holds one flag a test flips; setting the value it already has emits nothing, and slots run after
 * the new value is stored.
 */
#pragma once

#include "platform/ReduceMotionSetting.h"

class FakeReduceMotionSetting final : public ReduceMotionSetting {
    Q_OBJECT
public:
    using ReduceMotionSetting::ReduceMotionSetting;

    bool isReduceMotionEnabled() const override { return m_enabled; }
    void set(bool enabled)
    {
        if (m_enabled == enabled)
            return;
        m_enabled = enabled;
        emit changed();
    }

private:
    bool m_enabled = false;
};
