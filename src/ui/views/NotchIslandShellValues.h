/*
 * Carries the shell's drawing values from C++ to QML as one copyable value. An Inputs goes into
 * make and a filled struct comes out; QML reads the members exposed as properties, while
 * intermediate results such as topEdgeChromeState stay visible to C++ alone. Equality covers every
 * field, and NotchPanelPresentation relies on it to notice changes, so a new field takes part in
 * change detection without further code.
 */
#pragma once

#include "features/notch/IslandMotionPhase.h"
#include "features/notch/IslandMotionProfile.h"
#include "features/notch/NotchPresentationMetrics.h"
#include "features/notch/PanelState.h"

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// Everything the island shell draws for one panel state, motion phase and launch progress: its
// outline radii, the body fill and accents, the jewel rim, the depth shadow, the top-edge fills
// and the teaser glow. Pure; recomputed whenever the panel model moves.
struct NotchIslandShellValues {
    // A gadget has properties but no change signals, so the object that owns the value must
    // announce a new one. The macro ends in private access, which is why `public:` follows the
    // properties.
    Q_GADGET
    QML_VALUE_TYPE(islandShellValues)
    Q_PROPERTY(bool isCompactTaskPill MEMBER isCompactTaskPill)
    Q_PROPERTY(bool isExpanded MEMBER isExpanded)
    Q_PROPERTY(bool isTaskReminderShell MEMBER isTaskReminderShell)
    Q_PROPERTY(bool drawsJewelRim MEMBER drawsJewelRim)
    Q_PROPERTY(bool usesExternalLaunchFill MEMBER usesExternalLaunchFill)
    Q_PROPERTY(bool drawsAtmosphere MEMBER drawsAtmosphere)
    Q_PROPERTY(bool drawsCompressionShadow MEMBER drawsCompressionShadow)
    Q_PROPERTY(bool drawsBloomSheen MEMBER drawsBloomSheen)
    Q_PROPERTY(bool compositingEnabled MEMBER compositingEnabled)
    Q_PROPERTY(QSizeF morphCompactPillShellSize MEMBER morphCompactPillShellSize)
    Q_PROPERTY(double topCornerRadius MEMBER topCornerRadius)
    Q_PROPERTY(double bottomCornerRadius MEMBER bottomCornerRadius)
    Q_PROPERTY(double jewelRimStrength MEMBER jewelRimStrength)
    Q_PROPERTY(double continuityAccentChromeOpacity MEMBER continuityAccentChromeOpacity)
    Q_PROPERTY(double shellShadowOpacity MEMBER shellShadowOpacity)
    Q_PROPERTY(double shellShadowRadius MEMBER shellShadowRadius)
    Q_PROPERTY(double shellShadowY MEMBER shellShadowY)
    Q_PROPERTY(double shellFillOpacity MEMBER shellFillOpacity)
    Q_PROPERTY(double compressionShadowOpacity MEMBER compressionShadowOpacity)
    Q_PROPERTY(double compressionShadowHeight MEMBER compressionShadowHeight)
    Q_PROPERTY(double bloomSheenCornerRadius MEMBER bloomSheenCornerRadius)
    Q_PROPERTY(double topEdgeFillHeight MEMBER topEdgeFillHeight)
    Q_PROPERTY(double teaserGlowOpacity MEMBER teaserGlowOpacity)
    Q_PROPERTY(QString topEdgeFillName READ topEdgeFillName)

public:
    enum class TopEdgeFill { None,
                             LaunchFlush,
                             SettledSeal };

    // What make depends on. Of the atmosphere it needs only whether there is one, not its colours.
    struct Inputs {
        NotchPresentationMetrics metrics;
        PanelState state = PanelState::Collapsed;
        IslandMotionPhase motionPhase = IslandMotionPhase::Seed;
        double launchProgress = 0;
        IslandMotionProfile motionProfile;
        bool hasAtmosphere = false;
    };

    bool isCompactTaskPill = false;
    bool isExpanded = false;
    bool isTaskReminderShell = false;
    // Follows launch progress alone, so it can be true in states other than Dismissing.
    bool continuitySilhouetteIsIdentity = false;
    // True only in Dismissing, and never for the compact pill or the reminder shell.
    bool continuityChromeHoldsExpanded = false;
    bool suppressesLaunchDepth = false;
    bool showsLaunchDepth = false;
    bool usesMorphCompositingBypass = false;
    bool usesClippedShadow = false;
    // The state used to choose the top-edge fill: Expanded while the chrome is held, otherwise the
    // real state.
    PanelState topEdgeChromeState = PanelState::Collapsed;

    double topCornerRadius = 0;
    double bottomCornerRadius = 0;
    // Set only when isTaskReminderShell holds; otherwise it keeps QSizeF's invalid default, so
    // test the flag before using it.
    QSizeF morphCompactPillShellSize;

    double jewelRimTargetOpacity = 0;
    double jewelRimRevealMultiplier = 1;
    // The target opacity times the reveal multiplier; jewelRimStrength is this divided by 0.11, at
    // most 1.
    double borderOpacity = 0;
    bool drawsJewelRim = false;
    double jewelRimStrength = 0;
    double continuityAccentChromeOpacity = 0;
    // Stays 0 outside an ordinary dismissal, including for the pill and the reminder shell.
    double continuityDismissShadowProgress = 0;

    double shellShadowOpacity = 0;
    double shellShadowRadius = 0;
    double shellShadowY = 0;

    // The body: opaque launch fill while growing without a notch, else the gradient at this opacity.
    bool usesExternalLaunchFill = false;
    double shellFillOpacity = 1;
    bool drawsAtmosphere = false;
    bool drawsCompressionShadow = false;
    double compressionShadowOpacity = 0;
    // 28 with a hardware notch, 20 without.
    double compressionShadowHeight = 20;
    bool drawsBloomSheen = false;
    // Meaningful only while drawsBloomSheen is true.
    double bloomSheenCornerRadius = 0;
    bool compositingEnabled = true;

    // Set together with topEdgeFillHeight, so None goes with a height of 0.
    TopEdgeFill topEdgeFill = TopEdgeFill::None;
    double topEdgeFillHeight = 0;

    double teaserGlowOpacity = 0;

    // "none", "launchFlush" or "settledSeal".
    QString topEdgeFillName() const;

    static NotchIslandShellValues make(const Inputs& inputs);

    // Compares doubles exactly, so even a tiny step in an animated value counts as a change.
    bool operator==(const NotchIslandShellValues&) const = default;
};
