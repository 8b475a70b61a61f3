#pragma once

#include "platform/ActiveWindow.h"

#include <QObject>
#include <QPointF>
#include <optional>

class ActiveWindowTracker;
class PanelFocusHandBack;
class PanelHost;
class PanelTeaser;
class PointerSource;
class QuickAddFlow;
class SettingsStore;

// What happens around the shown island: a click elsewhere or another application taking focus
// closes it (unless the user keeps the window open, the click lands close by, focus is being
// handed back or the pointer is still over the island's surroundings), and the guard that keeps
// the option layer from closing it while quick add runs.
class PanelOutsideInteraction final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SettingsStore& settings;
        PointerSource& pointer;
        ActiveWindowTracker& focus;
    };

    PanelOutsideInteraction(Dependencies dependencies, PanelHost& host, const PanelFocusHandBack& focusHandBack,
                            const PanelTeaser& hoverZone, const QuickAddFlow& quickAdd,
                            QObject* parent = nullptr);

    // On the shown island or within `padding` of it (screen coordinates).
    bool contains(QPointF point, double padding) const;
    void dismissForOutsideInteraction();
    // A mouse-down anywhere: the shown island closes unless it lands on it or within
    // outsideClickPadding of it.
    void handleOutsideMouseDown(QPointF point);
    void handleActiveWindowChanged(const std::optional<ActiveWindow>& window);
    bool shouldSuppressOptionLayerDismiss() const;

    static constexpr double outsideClickPadding = 10;

signals:
    // The island should close as an explicit dismissal that keeps the current focus.
    void dismissalRequested();

private:
    Dependencies m_deps;
    PanelHost& m_host;
    const PanelFocusHandBack& m_focusHandBack;
    const PanelTeaser& m_hoverZone;
    const QuickAddFlow& m_quickAdd;
};
