#pragma once

#include "NotchGeometry.h"
#include "NotchMetricsSettings.h"

#include <QList>
#include <QtGlobal>
#include <functional>
#include <optional>

class ApplicationTracker;
class WindowListSource;
struct OnScreenWindow;

// Decides how far the island moves down on a screen without a notch while the frontmost
// application covers that screen with no panel at the top (a fullscreen video or presentation),
// so the island does not sit on that application's own controls.
struct ExternalFullscreenContextDetector {
    // One on-screen window, in screen coordinates (origin bottom-left).
    struct WindowSnapshot {
        qint64 ownerPID = 0;
        ScreenRect bounds;
        // The stacking layer: 0 for ordinary application windows.
        int layer = 0;
        double alpha = 1;

        bool operator==(const WindowSnapshot&) const = default;
    };
    using SnapshotProvider = std::function<QList<WindowSnapshot>()>;

    // The externalTopInset for the screen: the clearance setting clamped to 52…96 when the
    // context is fullscreen-like, else 0. The window list is only asked for after the cheap tests
    // (no notch, a frontmost application, top panel effectively hidden) have passed.
    static double topInset(const NotchGeometry& geometry, const NotchMetricsSettings& settings,
                           std::optional<qint64> frontmostPID, const SnapshotProvider& snapshots);
    // The same for the live desktop: the frontmost application from the tracker (an unknown
    // process id counts as none) and the window list from the display server.
    static double topInset(const NotchGeometry& geometry, const NotchMetricsSettings& settings,
                           const ApplicationTracker& applications, WindowListSource& windows);
    static QList<WindowSnapshot> snapshots(const QList<OnScreenWindow>& windows);
    static bool shouldQueryWindowSnapshots(const NotchGeometry& geometry, std::optional<qint64> frontmostPID);
    // The top of the visible frame is within 2 pt of the screen's top: no panel there.
    static bool isMenuBarEffectivelyHidden(const NotchGeometry& geometry);
    // A window of the frontmost application, at layer 0, visibly opaque, covering the screen.
    static bool isFullscreenLikeContext(const NotchGeometry& geometry, std::optional<qint64> frontmostPID,
                                        const QList<WindowSnapshot>& snapshots);
    // At least 92 % of the screen's area and every edge within 8 pt of the screen's.
    static bool coversScreen(const ScreenRect& bounds, const ScreenRect& screenFrame);
    static double clampedClearance(double value);
};
