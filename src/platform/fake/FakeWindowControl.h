#pragma once

#include "platform/WindowControl.h"

#include <QStringList>
#include <QWindow>

// Records what was asked of the window manager, as "move", "above", "normal", "raise" and
// "activate" in call order.
class FakeWindowControl final : public WindowControl {
public:
    bool moveToCurrentDesktop(QWindow&) override
    {
        calls << QStringLiteral("move");
        return answers;
    }
    bool setKeepAbove(QWindow&, bool above) override
    {
        calls << (above ? QStringLiteral("above") : QStringLiteral("normal"));
        keepAbove = above;
        return answers;
    }
    void raise(QWindow&) override { calls << QStringLiteral("raise"); }
    bool activate(QWindow&) override
    {
        calls << QStringLiteral("activate");
        return answers;
    }

    QStringList calls;
    bool keepAbove = false;
    bool answers = true;
};
