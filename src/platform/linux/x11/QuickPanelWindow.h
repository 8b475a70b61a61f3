#pragma once

#include "platform/PanelWindow.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;

// The island window on an X11 desktop: a frameless Qt Quick window kept above other windows, on
// every virtual desktop and out of the task bar and pager. Where a compositing manager runs it is
// translucent (the view draws its own shape); where none runs it is cut to the island's shell
// with the X Shape extension, so no black rectangle ever surrounds the island.
//
// The window hosts one root QML item loaded from a URL; the item fills the window and is given
// the properties it declares among those passed to loadRootView().
class QuickPanelWindow final : public PanelWindow {
    Q_OBJECT
public:
    // `engine`: the QML engine to load the view with; none: the window makes its own when the view
    // is first loaded.
    explicit QuickPanelWindow(QQmlEngine* engine = nullptr, QObject* parent = nullptr);
    ~QuickPanelWindow() override;

    // Creates the root item from `source` (replacing an earlier one). Properties in
    // `rootProperties` are set before the item completes, where the item has them. Returns false
    // (and logs why) when the view cannot be created.
    bool loadRootView(const QUrl& source, const QVariantMap& rootProperties);
    QQuickItem* rootItem() const { return m_root; }
    // Makes the view on first need instead of now: `load` (which calls loadRootView()) runs once,
    // before the window is first shown or when loadDeferredView() is called, whichever comes
    // first. Until then the window is an empty, hidden X window and the start-up pays nothing for
    // the scene.
    void setViewLoader(std::function<void()> load);
    void loadDeferredView();
    bool hasPendingViewLoader() const { return bool(m_viewLoader); }
    // The engine the view is loaded with (the window's own is made on first use).
    QQmlEngine& engine() const;
    QQuickWindow* quickWindow() const;
    QWindow* captureWindow() const override;
    // The X11 window id (0 before the window exists).
    quint64 nativeWindowId() const;
    // Takes the shape from the view itself: from now on the window is cut to where `item` is drawn
    // (its rectangle through every transform above it, each frame before the frame is rendered),
    // with the bottom corner radius `bottomRadius` gives in the item's own scale. Shapes passed to
    // setShellShape() are used only while the item is not laid out.
    void setShapeItem(QQuickItem* item, std::function<double()> bottomRadius);
    // Whether a compositing manager blends windows on this screen now.
    bool isCompositing() const;
    // What the X server shows inside the island's shape from the moment the window is mapped until
    // the view has drawn its first frame (a cold scene graph takes a while). Without a compositor
    // only; with one the window stays transparent until drawn. Default: the island's dark fill.
    void setUndrawnColor(const QColor& color) { m_undrawnColor = color; }

    bool isVisible() const override;
    bool isOnActiveSpace() const override { return m_onActiveSpace; }
    ScreenRect frame() const override;
    void setFrame(const ScreenRect& frame) override;
    void orderFront() override;
    void orderOut() override;
    double alpha() const override { return m_alpha; }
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
    class HostWindow;
    class DesktopWatcher;

    void applyShape();
    void followShapeItem();
    void prepareNativeWindow();
    void refreshActiveSpace();
    void traceFrameTimes();
    void layoutRoot();

    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<DesktopWatcher> m_desktopWatcher;
    mutable QQmlEngine* m_engine = nullptr;
    mutable std::unique_ptr<QQmlEngine> m_ownEngine;
    QPointer<QQuickItem> m_root;
    // The shape in force, and the one the controller last gave.
    std::optional<PanelShellShape> m_shape;
    std::optional<PanelShellShape> m_givenShape;
    QPointer<QQuickItem> m_shapeItem;
    std::function<double()> m_shapeRadius;
    std::function<void()> m_viewLoader;
    double m_alpha = 1;
    bool m_onActiveSpace = true;
    bool m_compositing = false;
    bool m_activationPosted = false;
    QColor m_undrawnColor{0x0b, 0x0b, 0x0e};
};
