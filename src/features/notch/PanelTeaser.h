#pragma once

#include "IslandValueAnimator.h"
#include "MotionGeneration.h"
#include "platform/Scheduler.h"
#include "platform/ScreenRect.h"

#include <QObject>
#include <QPointF>
#include <optional>

class Clock;
class MouseProximityMonitor;
class PanelHost;
class PanelPlacement;
class PointerSource;
class SettingsStore;

// The approach teaser (the glow that answers a pointer nearing the top centre of a screen without
// a notch) with its fade and its own hide generation, and the hover interaction zone: the area
// around the shown island in which the pointer still counts as over it.
class PanelTeaser final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SettingsStore& settings;
        Clock& clock;
        Scheduler& scheduler;
        PointerSource& pointer;
        // Told to drop a dwelling hover when the teaser hides; may be none.
        MouseProximityMonitor* hoverMonitor = nullptr;
        bool regressionEnabled = false;
    };

    PanelTeaser(Dependencies dependencies, PanelHost& host, PanelPlacement& placement, QObject* parent = nullptr);

    void showTeaser();
    void hideTeaser();
    qint64 hideGeneration() const { return m_hideGeneration.current(); }
    // Voids a pending hide (a presentation or an approach supersedes it); `includingFinishStep`
    // also cancels the step that finishes a fade already under way.
    void cancelPendingHide(bool includingFinishStep);
    // Full teaser opacity at once (the open island and the collapsed one draw without the fade).
    void resetOpacity() { m_opacityAnimator.set(1); }

    // --- Hover interaction zone -----------------------------------------------------------------
    std::optional<ScreenRect> hoverInteractionScreenFrame() const;
    bool retainsHoverInteraction(QPointF point) const;
    // The pointer left the approach area: an unpinned island that the pointer is not over asks to
    // be dismissed as a hover.
    void dismissHoverIfOutsideInteractionZone();

    static constexpr double teaserHideFinishDelay = 0.36;

signals:
    void hoverDismissalRequested();

private:
    void finishHidingTeaser();

    Dependencies m_deps;
    PanelHost& m_host;
    PanelPlacement& m_placement;
    IslandValueAnimator m_opacityAnimator;
    MotionGeneration m_hideGeneration;
    ScheduledTask m_teaserHideTask;
    ScheduledTask m_teaserFinishStep;
};
