#pragma once

#include "IslandMotionPhase.h"
#include "NotchGeometry.h"
#include "NotchMetricsSettings.h"
#include "PanelState.h"
#include "platform/ScreenRect.h"

#include <QMetaType>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Every size, corner radius, inset and window frame of the island on one screen, plus the answers
// (per state, motion phase and progress) to how large the shell is, where it sits in its canvas
// and how opaque it is. A pure value: recomputed whenever the island is presented, moved or
// resized, compared by value so the panel model can skip redundant updates.
//
// Screen rectangles (screenFrame, windowFrame) are in global screen coordinates with the origin
// bottom-left; canvas frames (shellFrameInCanvas) are in the view's coordinates, origin top-left.
struct NotchPresentationMetrics {
    Q_GADGET
    Q_PROPERTY(ScreenRect screenFrame MEMBER screenFrame)
    Q_PROPERTY(ScreenRect windowFrame MEMBER windowFrame)
    Q_PROPERTY(QSizeF collapsedSize MEMBER collapsedSize)
    Q_PROPERTY(QSizeF teaserSize MEMBER teaserSize)
    Q_PROPERTY(QSizeF quickTaskSuccessSize MEMBER quickTaskSuccessSize)
    Q_PROPERTY(QSizeF quickTaskReminderSize MEMBER quickTaskReminderSize)
    Q_PROPERTY(QSizeF dismissTargetSize MEMBER dismissTargetSize)
    Q_PROPERTY(QSizeF expandedSize MEMBER expandedSize)
    Q_PROPERTY(double collapsedCornerRadius MEMBER collapsedCornerRadius)
    Q_PROPERTY(double teaserCornerRadius MEMBER teaserCornerRadius)
    Q_PROPERTY(double expandedCornerRadius MEMBER expandedCornerRadius)
    Q_PROPERTY(double topInset MEMBER topInset)
    Q_PROPERTY(double externalTopInset MEMBER externalTopInset)
    Q_PROPERTY(double horizontalInset MEMBER horizontalInset)
    Q_PROPERTY(bool hasHardwareNotch MEMBER hasHardwareNotch)
    Q_PROPERTY(double notchExclusionWidth MEMBER notchExclusionWidth)
    Q_PROPERTY(double headerNotchGap MEMBER headerNotchGap)
    Q_PROPERTY(double compactPillNotchClearance MEMBER compactPillNotchClearance)
    Q_PROPERTY(bool passiveTeaserUsesLaunchHost MEMBER passiveTeaserUsesLaunchHost)

public:
    ScreenRect screenFrame;
    ScreenRect windowFrame;
    QSizeF collapsedSize;
    QSizeF teaserSize;
    QSizeF quickTaskSuccessSize;  // the pill confirming a task added by quick add
    QSizeF quickTaskReminderSize; // the reminder pill
    QSizeF dismissTargetSize;     // the silhouette the shell grows out of and shrinks back into
    QSizeF expandedSize;
    double collapsedCornerRadius = 0;
    double teaserCornerRadius = 0;
    double expandedCornerRadius = 0;
    double topInset = 0;
    double externalTopInset = 0; // downward shift on a screen without a notch (fullscreen apps)
    double horizontalInset = 0;
    bool hasHardwareNotch = false;
    double notchExclusionWidth = 0; // width the header keeps free around the notch
    double headerNotchGap = 0;
    double compactPillNotchClearance = 0;
    bool passiveTeaserUsesLaunchHost = false; // the teaser is drawn inside the launch-sized window

    // --- Building -------------------------------------------------------------------------------

    // Metrics of one screen for the collapsed or the expanded window. `externalTopInset` only
    // applies to screens without a notch (see ExternalFullscreenContextDetector).
    static NotchPresentationMetrics make(const NotchGeometry& geometry, const NotchMetricsSettings& settings,
                                         bool expanded, double externalTopInset);
    // Metrics whose window is the success pill / the reminder pill, fitted to their texts.
    static NotchPresentationMetrics makeQuickTaskSuccess(const NotchGeometry& geometry,
                                                         const NotchMetricsSettings& settings, const QString& title);
    static NotchPresentationMetrics makeTaskReminder(const NotchGeometry& geometry, const NotchMetricsSettings& settings,
                                                     const QString& title, const QString& dueLabel);
    static QSizeF quickTaskSuccessSizeFor(bool hasHardwareNotch);
    static QSizeF quickTaskReminderSizeFor(bool hasHardwareNotch, double notchClearance);
    static double headerGap(bool hasHardwareNotch, double notchWidth);
    // The height the open island leaves its tab content below the header (and the command strip's
    // hint, when it shows).
    static double contentHeightFor(double expandedHeight, bool hasStrip);
    // Used before any screen is known.
    static NotchPresentationMetrics fallback();

    // --- Frames -------------------------------------------------------------------------------

    // 0 on a notched screen, else externalTopInset, whatever the state.
    double topInsetFor(PanelState state) const;
    // The window while the island launches and stays open; reaches 12 pt above the screen's top.
    ScreenRect externalLaunchHostWindowFrame() const;
    QSizeF compactTaskPillSize(PanelState state) const;

    // --- Shell by state, phase and progress ---------------------------------------------------

    QSizeF shellSize(PanelState state, std::optional<IslandMotionPhase> phase) const;
    QSizeF shellSize(PanelState state, std::optional<IslandMotionPhase> phase, double launchProgress) const;
    QSizeF shellCanvasSize(PanelState state, std::optional<IslandMotionPhase> phase, double growthProgress) const;
    // Where the shell sits in its canvas (view coordinates, origin top-left).
    QRectF shellFrameInCanvas(PanelState state, std::optional<IslandMotionPhase> phase, double launchProgress) const;
    double shellOpacity(PanelState state, std::optional<IslandMotionPhase> phase) const;
    double shellFillOpacity(PanelState state, std::optional<IslandMotionPhase> phase) const;
    double teaserGlowOpacity(PanelState state, std::optional<IslandMotionPhase> phase) const;
    static double defaultGrowthProgress(PanelState state, std::optional<IslandMotionPhase> phase);
    bool shouldRenderContent(PanelState state, std::optional<IslandMotionPhase> phase,
                             std::optional<double> growthProgress) const;
    bool shouldRenderHeader(PanelState state, std::optional<IslandMotionPhase> phase,
                            std::optional<double> growthProgress) const;
    double headerRevealOpacity(PanelState state, double growthProgress) const;
    double contentRevealOpacity(PanelState state, std::optional<IslandMotionPhase> phase,
                                std::optional<double> growthProgress) const;
    bool shouldBeginLiveSectionReveal(PanelState state, std::optional<IslandMotionPhase> phase,
                                      std::optional<double> growthProgress) const;

    // The state is a pill that morphs out of the notch (reminder; success pill on a notched screen).
    bool isMorphPill(PanelState state) const;
    // The notch silhouette on a notched screen, the teaser elsewhere: where launches start.
    QSizeF baseSize() const;

    bool operator==(const NotchPresentationMetrics&) const = default;

private:
    // The shared rule of shouldRenderContent/Header: `lateReady` decides the late expanding phases.
    template<typename LateReady>
    bool rendersPanelParts(PanelState state, std::optional<IslandMotionPhase> phase, LateReady lateReady) const;
};

// The teaser views draw the top fill this far above the shell.
struct NotchTeaserGlowMetrics {
    static constexpr double shellTopFillOffset = -12;
};

Q_DECLARE_METATYPE(NotchPresentationMetrics)
