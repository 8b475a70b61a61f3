#pragma once

#include "IslandHeaderStripKind.h"
#include "components/NotchShellAtmosphere.h"
#include "core/PanelContentMode.h"
#include "features/notch/IslandMotionPhase.h"
#include "features/notch/IslandMotionProfile.h"
#include "features/notch/NotchPresentationMetrics.h"
#include "features/notch/PanelState.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Every size, offset, scale, opacity and visibility the island's root view applies, derived from
// the panel model (which the controller animates frame by frame), Reduce Motion and a few store
// values. Nothing is stored: the view recomputes this on every change of an input.
struct NotchPanelPresentationValues {
    struct Inputs {
        PanelState state = PanelState::Collapsed;
        IslandMotionPhase motionPhase = IslandMotionPhase::Seed;
        double progress = 0; // the model's launch morph progress
        NotchPresentationMetrics metrics;
        PanelContentMode contentMode;
        bool showsCommandStrip = false;
        bool showsCommandStripGuideTip = false;
        bool showsShortcutHelp = false;
        bool reduceMotion = false;
        QString availableUpdateVersion;
        bool isUpdateStripDismissed = true;
        // The now-playing artwork's primary colour, when the Live media card has a palette.
        std::optional<QColor> cinemaPrimary;
        double pixelScale = 2;
    };

    // State predicates
    bool isCompactTaskPill = false;
    bool isQuickTaskSuccess = false;
    bool isTaskReminder = false;
    bool usesMorphCompactPillShell = false;
    bool isMorphCompactPillDismissing = false;
    bool isExpandedIslandDismissing = false;
    bool isExpandedIslandContinuityLaunching = false;
    bool usesExpandedIslandContinuityMorph = false;
    bool isExpandedIslandDismissContentActive = false;
    bool isPassiveTeaserVisible = false;
    bool blocksPointerDuringContinuityMorph = false;
    bool isHeaderVisuallyExpanded = false;
    bool showsHeader = false;
    bool shouldRenderContent = false;
    bool isPanelSettled = false;

    // Geometry
    QSizeF shellCanvasSize;
    QRectF shellCanvasFrame;
    double canvasTopInset = 0;
    double pixelScale = 2;
    bool shouldPixelSnapShellOffset = false;
    QPointF shellOffset;
    double shellScaleX = 1;
    double shellScaleY = 1;
    double contentHeight = 0;
    QSizeF continuitySeedSize;

    // Opacities
    double shellOpacity = 1;
    double headerOpacity = 0;
    double contentOpacity = 0;

    // Compact pill morph
    double morphCompactPillContentOpacity = 0;
    double morphCompactPillContentScale = 1;
    double morphCompactPillContentOffset = 0;

    IslandMotionProfile motionProfile;
    std::optional<NotchShellAtmosphere> shellAtmosphere;
    double shellAtmosphereOpacityMultiplier = 1;
    std::optional<IslandHeaderStripKind> headerStripKind;

    static NotchPanelPresentationValues make(const Inputs& inputs);
    // The seed the expanded island grows out of: the notch silhouette, or the teaser.
    static QSizeF continuitySeed(const NotchPresentationMetrics& metrics);
    static double contentHeightFor(double expandedHeight, bool hasStrip);
    static double canvasTopInsetFor(const NotchPresentationMetrics& metrics, PanelState state);

    bool operator==(const NotchPanelPresentationValues&) const = default;
};
