#pragma once

#include "platform/PanelWindow.h"

#include <functional>
#include <memory>

// The island's window while the window itself (made by the island's module) may not exist yet.
// Until it does, this keeps what the controller sets (frame, alpha, click-through, focus, shape)
// and answers as a hidden window; the window is made by realize(), or at once by the first call
// that needs it on screen (showing, activating, drawing), and is then given that state. From then
// on every call goes to the window and its signals come out of this one.
class DeferredPanelWindow final : public PanelWindow {
    Q_OBJECT
public:
    // `make` makes the window; none: it cannot be made (the island stays hidden).
    explicit DeferredPanelWindow(std::function<std::unique_ptr<PanelWindow>()> make, QObject* parent = nullptr);
    ~DeferredPanelWindow() override;

    // Makes the window now unless it was made (or tried) already. False when there is none.
    bool realize();
    PanelWindow* realized() const { return m_window.get(); }

    QWindow* captureWindow() const override;
    bool isVisible() const override;
    bool isOnActiveSpace() const override;
    ScreenRect frame() const override;
    void setFrame(const ScreenRect& frame) override;
    void orderFront() override;
    void orderOut() override;
    double alpha() const override;
    void setAlpha(double alpha) override;
    bool ignoresMouseEvents() const override;
    void setIgnoresMouseEvents(bool ignores) override;
    bool acceptsFocus() const override;
    void setAcceptsFocus(bool accepts) override;
    void activate() override;
    bool isKey() const override;
    bool hasTextEditingFocus() const override;
    bool focusTakesAllKeys() const override;
    void clearFocusItem() override;
    void joinActiveSpace() override;
    void flushFrame() override;
    bool isDisplaying() const override;
    void setShellShape(const std::optional<PanelShellShape>& shape) override;

private:
    std::function<std::unique_ptr<PanelWindow>()> m_make;
    bool m_tried = false;
    std::unique_ptr<PanelWindow> m_window;
    // What the controller set before the window existed.
    std::optional<ScreenRect> m_frame;
    double m_alpha = 1;
    bool m_ignoresMouseEvents = false;
    bool m_acceptsFocus = false;
    std::optional<std::optional<PanelShellShape>> m_shape;
};
