/*
 * Returns the list a test assigned directly, and counts how often it was asked.
 */
#pragma once

#include "platform/WindowListSource.h"

class FakeWindowListSource final : public WindowListSource {
public:
    QList<OnScreenWindow> onScreenWindows() override
    {
        ++queries;
        return windows;
    }

    QList<OnScreenWindow> windows;
    int queries = 0;
};
