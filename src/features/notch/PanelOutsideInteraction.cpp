/*
 * Turns mouse-downs and active-window changes into a single dismissalRequested signal, after a
 * series of tests that can each veto it. Nothing is closed here; that is left to whoever receives
 * the signal. The keep-open setting is tested again just before emitting, so direct calls to
 * dismissForOutsideInteraction obey it too.
 */
#include "PanelOutsideInteraction.h"

#include "PanelFocusHandBack.h"
#include "PanelHost.h"
#include "PanelTeaser.h"
#include "QuickAddFlow.h"
#include "core/SettingsStore.h"
#include "platform/ActiveWindowTracker.h"
#include "platform/PointerSource.h"

#include <cmath>

PanelOutsideInteraction::PanelOutsideInteraction(Dependencies dependencies, PanelHost& host,
                                                 const PanelFocusHandBack& focusHandBack, const PanelTeaser& hoverZone,
                                                 const QuickAddFlow& quickAdd, QObject* parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_host(host)
    , m_focusHandBack(focusHandBack)
    , m_hoverZone(hoverZone)
    , m_quickAdd(quickAdd)
{
}

bool PanelOutsideInteraction::contains(QPointF point, double padding) const
{
    const auto frame = m_host.activePanelFrame();
    // Without a frame, or with an infinite or NaN padding, every point counts as outside.
    if (!frame || !std::isfinite(padding))
        return false;
    // A negative inset grows the frame: padding 10 moves each edge out by 10.
    return frame->insetBy(-padding, -padding).contains(point);
}

void PanelOutsideInteraction::dismissForOutsideInteraction()
{
    if (m_deps.settings.keepWindowOpen())
        return;
    emit dismissalRequested();
}

void PanelOutsideInteraction::handleOutsideMouseDown(QPointF point)
{
    if (m_deps.settings.keepWindowOpen() || !m_host.isVisibleForInteraction() || contains(point, outsideClickPadding))
        return;
    dismissForOutsideInteraction();
}

void PanelOutsideInteraction::handleActiveWindowChanged(const std::optional<ActiveWindow>& window)
{
    // The test for an empty window must come first, because isOwn dereferences it.
    if (!window || m_deps.settings.keepWindowOpen() || m_focusHandBack.isRestoringPreviousApplication()
        || !m_host.isVisibleForInteraction() || m_deps.focus.isOwn(*window))
        return;
    // When the pointer's state is unknown this veto cannot apply, and the dismissal goes ahead.
    if (const auto pointer = m_deps.pointer.currentState(); pointer && m_hoverZone.retainsHoverInteraction(pointer->location))
        return;
    dismissForOutsideInteraction();
}

bool PanelOutsideInteraction::shouldSuppressOptionLayerDismiss() const
{
    return m_quickAdd.isQuickAddShortcutGuardActive();
}
