/*
 * Computes the extra top inset for a screen without a hardware notch by testing whether a window
 * of the frontmost application covers it. Input comes from the live tracker and window source, or
 * from values handed in, and passes a chain of tests; the first that fails ends the chain with an
 * inset of 0. Nothing is kept between calls.
 */
#include "ExternalFullscreenContextDetector.h"

#include "platform/ApplicationTracker.h"
#include "platform/WindowListSource.h"

#include <algorithm>
#include <cmath>

double ExternalFullscreenContextDetector::topInset(const NotchGeometry& geometry, const NotchMetricsSettings& settings,
                                                   std::optional<qint64> frontmostPID, const SnapshotProvider& snapshots)
{
    // The provider is tested too, because calling an empty std::function throws.
    if (!shouldQueryWindowSnapshots(geometry, frontmostPID) || !snapshots)
        return 0;
    if (!isFullscreenLikeContext(geometry, frontmostPID, snapshots()))
        return 0;
    return clampedClearance(settings.sanitized().externalFullscreenChromeClearance);
}

double ExternalFullscreenContextDetector::topInset(const NotchGeometry& geometry, const NotchMetricsSettings& settings,
                                                   const ApplicationTracker& applications, WindowListSource& windows)
{
    std::optional<qint64> frontmost;
    if (const auto application = applications.frontmostApplication(); application && application->pid > 0)
        frontmost = application->pid;
    // The lambda captures by reference and must not outlive this call; the other overload runs it
    // at most once and does not store it.
    return topInset(geometry, settings, frontmost, [&] { return snapshots(windows.onScreenWindows()); });
}

QList<ExternalFullscreenContextDetector::WindowSnapshot>
ExternalFullscreenContextDetector::snapshots(const QList<OnScreenWindow>& windows)
{
    QList<WindowSnapshot> result;
    result.reserve(windows.size());
    for (const OnScreenWindow& window : windows)
        result.append(WindowSnapshot{window.ownerPID, window.bounds, window.layer, window.alpha});
    return result;
}

bool ExternalFullscreenContextDetector::shouldQueryWindowSnapshots(const NotchGeometry& geometry,
                                                                   std::optional<qint64> frontmostPID)
{
    return !geometry.hasHardwareNotch() && frontmostPID.has_value() && isMenuBarEffectivelyHidden(geometry);
}

bool ExternalFullscreenContextDetector::isMenuBarEffectivelyHidden(const NotchGeometry& geometry)
{
    return std::abs(geometry.visibleFrame.maxY() - geometry.screenFrame.maxY()) <= 2;
}

bool ExternalFullscreenContextDetector::isFullscreenLikeContext(const NotchGeometry& geometry,
                                                                std::optional<qint64> frontmostPID,
                                                                const QList<WindowSnapshot>& snapshots)
{
    // Repeated for callers that come here directly with a ready list; it also guarantees that the
    // optional dereferenced below holds a value.
    if (!shouldQueryWindowSnapshots(geometry, frontmostPID))
        return false;
    return std::any_of(snapshots.begin(), snapshots.end(), [&](const WindowSnapshot& window) {
        return window.ownerPID == *frontmostPID && window.layer == 0 && window.alpha > 0.01
               && coversScreen(window.bounds, geometry.screenFrame);
    });
}

bool ExternalFullscreenContextDetector::coversScreen(const ScreenRect& bounds, const ScreenRect& screen)
{
    // The negated comparisons reject NaN as well as zero, which keeps the division below defined.
    if (!(screen.width > 0) || !(screen.height > 0))
        return false;
    const std::optional<ScreenRect> overlap = bounds.intersected(screen);
    if (!overlap)
        return false;
    const double ratio = (overlap->width * overlap->height) / (screen.width * screen.height);
    if (!(ratio >= 0.92))
        return false;
    // Area alone is not enough: on a 1920 x 1080 screen a 1920 x 1000 window covers 92.6 % but
    // stops 80 pt short of one edge, so it fails here.
    return bounds.minY() <= screen.minY() + 8 && bounds.maxY() >= screen.maxY() - 8
           && bounds.minX() <= screen.minX() + 8 && bounds.maxX() >= screen.maxX() - 8;
}

double ExternalFullscreenContextDetector::clampedClearance(double value)
{
    // Caught first because std::max and std::min as used below would pass NaN through; infinities
    // do end at 52 or 96.
    if (std::isnan(value))
        return 72; // the setting's default
    return std::min(std::max(value, 52.0), 96.0);
}
