#pragma once

#include "HoverConfig.h"
#include "NotchGeometry.h"

#include <QList>
#include <QPointF>
#include <array>
#include <optional>

// Where the pointer counts as over the notch (or the island's place on a screen without one) and
// where it counts as approaching it. Pure; the proximity monitor asks on every sample, so nothing
// here allocates.
struct HoverZonePolicy {
    // At most two rectangles per screen.
    struct Rects {
        std::array<ScreenRect, 2> rects;
        int count = 0;
    };

    // Notched: the notch grown by the paddings, plus an 8 pt strip along the screen's top edge
    // over the same width. Without a notch: one band at the top centre, never taller than 8 pt.
    // With `useExitTolerance` (while hovered) every rect is grown, so small jitters do not exit.
    static Rects detectionRects(const NotchGeometry& geometry, const HoverConfig& config, bool useExitTolerance);
    // The menu bar height (at least 18, or 24 without one) limited by the hover height setting.
    static double nonNotchedHoverBandHeight(const NotchGeometry& geometry, const HoverConfig& config);
    static double nonNotchedActivationBandHeight(const NotchGeometry& geometry, const HoverConfig& config);
    // The approach zone of a screen without a notch, when the teaser is enabled.
    static std::optional<ScreenRect> approachRect(const NotchGeometry& geometry, const HoverConfig& config);
    // minX ≤ x < maxX and minY ≤ y ≤ maxY + t, where t is 2 pt without a notch so that a pointer
    // pinned against the top edge still counts.
    static bool contains(QPointF point, const ScreenRect& hoverRect, const NotchGeometry& geometry);
    static bool isPointNearDetectionRects(QPointF point, const QList<NotchGeometry>& geometries,
                                          const HoverConfig& config, bool useExitTolerance);
    static bool isPointNearApproachZone(QPointF point, const QList<NotchGeometry>& geometries,
                                        const HoverConfig& config);
    static bool hoverActivationIntent(bool nearTopCenter, bool nearExpandedPanel, bool isPressingInsideExpandedPanel);
    // The area around an open panel in which the pointer still counts as over it: the frame grown
    // by 36 pt sideways and 32 pt up and down, plus the whole menu-bar band when the panel hangs
    // from the top of a notched screen.
    static ScreenRect expandedPanelHoverRetentionRect(const ScreenRect& panelFrame,
                                                      const std::optional<NotchGeometry>& geometry);
    // The first screen whose frame, grown by 0.5 pt, contains the point.
    static std::optional<qsizetype> screenIndexContaining(QPointF point, const QList<NotchGeometry>& geometries);
};
