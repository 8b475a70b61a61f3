/*
 * Hit tests for the pointer in screen coordinates, where y grows upwards and maxY is the top edge.
 * The detection and approach queries build rectangles for each screen from its geometry and the
 * HoverConfig, then share contains() and its top-edge tolerance. No hover state is kept here: the
 * caller says whether the exit tolerance applies. Further helpers size the area held around an
 * open panel and find the screen under a point.
 */
#include "HoverZonePolicy.h"

#include <algorithm>
#include <cmath>

HoverZonePolicy::Rects HoverZonePolicy::detectionRects(const NotchGeometry& geometry, const HoverConfig& config,
                                                       bool useExitTolerance)
{
    Rects result;
    const ScreenRect& screen = geometry.screenFrame;
    if (geometry.hasHardwareNotch()) {
        // A negative inset grows the rectangle on both sides: a 200 x 32 notch with paddings 12
        // and 8 becomes 224 x 48.
        const ScreenRect hover = geometry.estimatedNotchRect().insetBy(-config.hardwareNotchHoverPadding,
                                                                       -config.hardwareNotchVerticalPadding);
        const ScreenRect topStrip{hover.minX(), screen.maxY() - 8, hover.width, 8};
        result.rects = {hover, topStrip};
        result.count = 2;
        if (useExitTolerance) {
            for (int i = 0; i < result.count; ++i)
                result.rects[i] = result.rects[i].insetBy(-10, -6);
        }
        return result;
    }
    const double height = nonNotchedActivationBandHeight(geometry, config);
    const double width = config.nonNotchedHoverWidth;
    // Centred on the screen: with x running from 0 to 1920, a 320 pt wide band spans 800 to 1120.
    ScreenRect band{screen.midX() - width / 2, screen.maxY() - height, width, height};
    if (useExitTolerance)
        band = band.insetBy(-24, -4);
    result.rects[0] = band;
    // Only the first slot is filled here, so readers must go by count and not by the array's size.
    result.count = 1;
    return result;
}

double HoverZonePolicy::nonNotchedHoverBandHeight(const NotchGeometry& geometry, const HoverConfig& config)
{
    const double menuBar = geometry.screenFrame.maxY() - geometry.visibleFrame.maxY();
    // With a hover height setting of 24, a 30 pt bar gives 24, a 10 pt bar is raised to 18, and no
    // bar gives 24.
    const double band = menuBar <= 0 ? 24.0 : std::max(menuBar, 18.0);
    return std::min(band, config.nonNotchedHoverHeight);
}

double HoverZonePolicy::nonNotchedActivationBandHeight(const NotchGeometry& geometry, const HoverConfig& config)
{
    // The band is at least 18 pt before the setting limits it, so only a hover height setting
    // below 8 brings the result under 8.
    return std::min(nonNotchedHoverBandHeight(geometry, config), 8.0);
}

std::optional<ScreenRect> HoverZonePolicy::approachRect(const NotchGeometry& geometry, const HoverConfig& config)
{
    if (!config.externalTeaserEnabled || geometry.hasHardwareNotch())
        return std::nullopt;
    const ScreenRect& screen = geometry.screenFrame;
    const double width = config.externalTeaserApproachWidth;
    const double height = config.externalTeaserApproachHeight;
    return ScreenRect{screen.midX() - width / 2, screen.maxY() - height, width, height};
}

bool HoverZonePolicy::contains(QPointF p, const ScreenRect& rect, const NotchGeometry& geometry)
{
    const double topTolerance = geometry.hasHardwareNotch() ? 0 : 2;
    // The right edge is excluded so that a point on the border between two adjoining rectangles
    // belongs to one of them only.
    return p.x() >= rect.minX() && p.x() < rect.maxX() && p.y() >= rect.minY() && p.y() <= rect.maxY() + topTolerance;
}

bool HoverZonePolicy::isPointNearDetectionRects(QPointF point, const QList<NotchGeometry>& geometries,
                                                const HoverConfig& config, bool useExitTolerance)
{
    for (const NotchGeometry& geometry : geometries) {
        const Rects zone = detectionRects(geometry, config, useExitTolerance);
        for (int i = 0; i < zone.count; ++i) {
            if (contains(point, zone.rects[i], geometry))
                return true;
        }
    }
    return false;
}

bool HoverZonePolicy::isPointNearApproachZone(QPointF point, const QList<NotchGeometry>& geometries,
                                              const HoverConfig& config)
{
    for (const NotchGeometry& geometry : geometries) {
        const auto rect = approachRect(geometry, config);
        if (rect && contains(point, *rect, geometry))
            return true;
    }
    return false;
}

bool HoverZonePolicy::hoverActivationIntent(bool nearTopCenter, bool nearExpandedPanel,
                                            bool isPressingInsideExpandedPanel)
{
    return nearTopCenter || nearExpandedPanel || isPressingInsideExpandedPanel;
}

ScreenRect HoverZonePolicy::expandedPanelHoverRetentionRect(const ScreenRect& panelFrame,
                                                            const std::optional<NotchGeometry>& geometry)
{
    const ScreenRect rect = panelFrame.insetBy(-36, -32);
    if (geometry && geometry->hasHardwareNotch()
        && std::abs(panelFrame.maxY() - geometry->screenFrame.maxY()) < 1.5) {
        const ScreenRect& screen = geometry->screenFrame;
        // With a 38 pt menu bar the band starts 48 pt below the screen's top and is 94 pt high, so
        // it ends 46 pt above that edge.
        const double band = std::max(screen.maxY() - geometry->visibleFrame.maxY(), 24.0);
        const ScreenRect menuBarBand{screen.minX(), screen.maxY() - band - 10, screen.width, band + 56};
        // The result is one rectangle enclosing both, so it spans the screen's full width over its
        // whole height, beside the panel as well as in the menu bar.
        return rect.united(menuBarBand);
    }
    return rect;
}

std::optional<qsizetype> HoverZonePolicy::screenIndexContaining(QPointF point, const QList<NotchGeometry>& geometries)
{
    for (qsizetype i = 0; i < geometries.size(); ++i) {
        // The grown frames of adjoining screens overlap slightly, and there the list order
        // decides.
        if (geometries[i].screenFrame.insetBy(-0.5, -0.5).contains(point))
            return i;
    }
    return std::nullopt;
}
