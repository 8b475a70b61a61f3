#pragma once

#include "IslandHeaderStripKind.h"
#include "components/NotchShellAtmosphere.h"
#include "core/PanelContentMode.h"
#include "features/notch/IslandMotionPhase.h"
#include "features/notch/IslandMotionProfile.h"
#include "features/notch/NotchPresentationMetrics.h"
#include "features/notch/PanelState.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Every size, offset, scale, opacity and visibility the island's root view applies, derived from
// the panel model (which the controller animates frame by frame), Reduce Motion and a few store
// values. Nothing is stored: the view recomputes this on every change of an input.
struct NotchPanelPresentationValues {
    Q_GADGET
    QML_VALUE_TYPE(panelPresentationValues)
    Q_PROPERTY(bool isCompactTaskPill MEMBER isCompactTaskPill)
    Q_PROPERTY(bool isQuickTaskSuccess MEMBER isQuickTaskSuccess)
    Q_PROPERTY(bool isTaskReminder MEMBER isTaskReminder)
    Q_PROPERTY(bool usesMorphCompactPillShell MEMBER usesMorphCompactPillShell)
    Q_PROPERTY(bool isMorphCompactPillDismissing MEMBER isMorphCompactPillDismissing)
    Q_PROPERTY(bool isExpandedIslandDismissing MEMBER isExpandedIslandDismissing)
    Q_PROPERTY(bool isExpandedIslandContinuityLaunching MEMBER isExpandedIslandContinuityLaunching)
    Q_PROPERTY(bool usesExpandedIslandContinuityMorph MEMBER usesExpandedIslandContinuityMorph)
    Q_PROPERTY(bool isExpandedIslandDismissContentActive MEMBER isExpandedIslandDismissContentActive)
    Q_PROPERTY(bool isPassiveTeaserVisible MEMBER isPassiveTeaserVisible)
    Q_PROPERTY(bool blocksPointerDuringContinuityMorph MEMBER blocksPointerDuringContinuityMorph)
    Q_PROPERTY(bool isHeaderVisuallyExpanded MEMBER isHeaderVisuallyExpanded)
    Q_PROPERTY(bool showsHeader MEMBER showsHeader)
    Q_PROPERTY(bool shouldRenderContent MEMBER shouldRenderContent)
    Q_PROPERTY(bool isPanelSettled MEMBER isPanelSettled)
    Q_PROPERTY(QSizeF shellCanvasSize MEMBER shellCanvasSize)
    Q_PROPERTY(QRectF shellCanvasFrame MEMBER shellCanvasFrame)
    Q_PROPERTY(QPointF shellOffset MEMBER shellOffset)
    Q_PROPERTY(double canvasTopInset MEMBER canvasTopInset)
    Q_PROPERTY(double pixelScale MEMBER pixelScale)
    Q_PROPERTY(double shellScaleX MEMBER shellScaleX)
    Q_PROPERTY(double shellScaleY MEMBER shellScaleY)
    Q_PROPERTY(double contentHeight MEMBER contentHeight)
    Q_PROPERTY(double headerOpacity MEMBER headerOpacity)
    Q_PROPERTY(double contentOpacity MEMBER contentOpacity)
    Q_PROPERTY(double morphCompactPillContentOpacity MEMBER morphCompactPillContentOpacity)
    Q_PROPERTY(double morphCompactPillContentScale MEMBER morphCompactPillContentScale)
    Q_PROPERTY(double morphCompactPillContentOffset MEMBER morphCompactPillContentOffset)
    Q_PROPERTY(double shellAtmosphereOpacityMultiplier MEMBER shellAtmosphereOpacityMultiplier)
    Q_PROPERTY(bool showsSheen READ showsSheen)
    Q_PROPERTY(bool hasAtmosphere READ hasAtmosphere)
    Q_PROPERTY(QColor atmosphereLeadingColor READ atmosphereLeadingColor)
    Q_PROPERTY(QColor atmosphereTrailingColor READ atmosphereTrailingColor)
    Q_PROPERTY(QString headerStripIdentity READ headerStripIdentity)
    Q_PROPERTY(QString headerStripKindName READ headerStripKindName)
    Q_PROPERTY(bool headerStripGuideTip READ headerStripGuideTip)
    Q_PROPERTY(QString headerStripVersion READ headerStripVersion)
    Q_PROPERTY(QString updateStripAccessibilityLabel READ updateStripAccessibilityLabel)

public:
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

    // Opacities. The views read the shell's from the presentation's own `shellOpacity`: it moves
    // every frame of a dismissal, and nothing else here should be read again for it.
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

    // Read by the views.
    bool showsSheen() const { return motionProfile.showsSheen; }
    bool hasAtmosphere() const { return shellAtmosphere.has_value(); }
    // The atmosphere's accents at their opacity (transparent without an atmosphere).
    QColor atmosphereLeadingColor() const { return atmosphereColor(true); }
    QColor atmosphereTrailingColor() const { return atmosphereColor(false); }
    QColor atmosphereColor(bool leading) const;
    QString headerStripIdentity() const { return headerStripKind ? headerStripKind->identity() : QString(); }
    // "commands", "update" or empty.
    QString headerStripKindName() const;
    bool headerStripGuideTip() const { return headerStripKind && headerStripKind->guideTip; }
    QString headerStripVersion() const { return headerStripKind ? headerStripKind->version : QString(); }
    QString updateStripAccessibilityLabel() const;

    static NotchPanelPresentationValues make(const Inputs& inputs);
    // The seed the expanded island grows out of: the notch silhouette, or the teaser.
    static QSizeF continuitySeed(const NotchPresentationMetrics& metrics);
    static double contentHeightFor(double expandedHeight, bool hasStrip);
    static double canvasTopInsetFor(const NotchPresentationMetrics& metrics, PanelState state);

    bool operator==(const NotchPanelPresentationValues&) const = default;
};
