#pragma once

#include "platform/PanelWindow.h"

#include <QStringList>

// An island window without a display: it keeps what it was told and writes each call into
// `calls` ("orderFront", "orderOut", "activate", ...), so tests can check both the end state and
// the order of operations. setDisplaying(false) makes it behave like a window the display does not
// draw (covered, or on a powered-off screen).
class FakePanelWindow final : public PanelWindow {
    Q_OBJECT
public:
    using PanelWindow::PanelWindow;

    bool isVisible() const override { return m_visible; }
    bool isOnActiveSpace() const override { return m_onActiveSpace; }
    ScreenRect frame() const override { return m_frame; }
    void setFrame(const ScreenRect& frame) override
    {
        m_frame = frame;
        calls.append(QStringLiteral("setFrame"));
    }
    void orderFront() override
    {
        const bool wasDisplaying = isDisplaying();
        m_visible = true;
        calls.append(QStringLiteral("orderFront"));
        if (wasDisplaying != isDisplaying())
            emit displayingChanged();
    }
    void orderOut() override
    {
        const bool wasDisplaying = isDisplaying();
        m_visible = false;
        m_key = false;
        calls.append(QStringLiteral("orderOut"));
        if (wasDisplaying != isDisplaying())
            emit displayingChanged();
    }
    double alpha() const override { return m_alpha; }
    void setAlpha(double alpha) override { m_alpha = alpha; }
    bool ignoresMouseEvents() const override { return m_ignoresMouse; }
    void setIgnoresMouseEvents(bool ignores) override { m_ignoresMouse = ignores; }
    bool acceptsFocus() const override { return m_acceptsFocus; }
    void setAcceptsFocus(bool accepts) override { m_acceptsFocus = accepts; }
    void activate() override
    {
        m_visible = true;
        calls.append(QStringLiteral("activate"));
        // A window manager that grants activation only to a window that accepts focus.
        m_key = grantsActivation && m_acceptsFocus;
    }
    bool isKey() const override { return m_visible && m_key; }
    bool hasTextEditingFocus() const override { return textEditingFocus; }
    bool focusTakesAllKeys() const override { return focusTakesEveryKey; }
    void clearFocusItem() override
    {
        calls.append(QStringLiteral("clearFocusItem"));
        if (!keepsTextFocus)
            textEditingFocus = false;
    }
    void joinActiveSpace() override { calls.append(QStringLiteral("joinActiveSpace")); }
    void flushFrame() override { calls.append(QStringLiteral("flushFrame")); }
    bool isDisplaying() const override { return m_visible && m_exposed; }
    void setShellShape(const std::optional<PanelShellShape>& shape) override { m_shape = shape; }

    std::optional<PanelShellShape> shellShape() const { return m_shape; }
    void setOnActiveSpace(bool onActiveSpace) { m_onActiveSpace = onActiveSpace; }
    void setExposed(bool exposed)
    {
        const bool wasDisplaying = isDisplaying();
        m_exposed = exposed;
        if (wasDisplaying != isDisplaying())
            emit displayingChanged();
    }
    int count(const QString& call) const { return int(calls.count(call)); }

    QStringList calls;
    // The item with focus edits text; whether clearing focus leaves it (a field that holds on).
    bool textEditingFocus = false;
    bool keepsTextFocus = false;
    // An in-island dialog has focus and takes every key.
    bool focusTakesEveryKey = false;
    // Whether the window manager grants activation at all.
    bool grantsActivation = true;

private:
    bool m_visible = false;
    bool m_onActiveSpace = true;
    bool m_exposed = true;
    ScreenRect m_frame;
    double m_alpha = 1;
    bool m_ignoresMouse = false;
    bool m_acceptsFocus = false;
    bool m_key = false;
    std::optional<PanelShellShape> m_shape;
};
