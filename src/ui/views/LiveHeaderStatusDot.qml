import QtQuick
import Kalvor

// The small green dot in front of the header title: bright on the Live tab, dim elsewhere, and
// breathing slowly (3 s each way) while media plays on the Live tab. The breathing runs
// only while it is wanted; it never runs while the island is closed or with Reduce Motion.
Item {
    id: dot
    property bool isEmphasized: false
    property bool isPulsing: false
    property bool reduceMotion: false
    property bool pulse: false

    // Only while the dot is on screen: a closed island runs no animation.
    readonly property bool shouldPulse: isEmphasized && isPulsing && !reduceMotion && visible
    readonly property real dotOpacity: !isEmphasized ? 0.46 : shouldPulse ? (pulse ? 1.0 : 0.48) : 1.0
    readonly property real dotShadowOpacity: !isEmphasized ? 0.24 : shouldPulse ? (pulse ? 0.58 : 0.18) : 0.24
    // The animated value the pulse drives (0 = rest, 1 = bright).
    property real pulseLevel: 0

    implicitWidth: 8
    implicitHeight: 8

    IslandRectangularGlow {
        anchors.fill: parent
        glowRadius: 3
        spread: 0.2
        cornerRadius: 4 + glowRadius
        color: IslandStyle.green
        opacity: !dot.isEmphasized ? 0.24 : dot.shouldPulse ? 0.18 + 0.40 * dot.pulseLevel : 0.24
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        antialiasing: true
        opacity: !dot.isEmphasized ? 0.46 : dot.shouldPulse ? 0.48 + 0.52 * dot.pulseLevel : 1.0
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.lighter(IslandStyle.green, 1.18) }
            GradientStop { position: 1.0; color: IslandStyle.green }
        }
    }

    // The breath is computed from the time rather than animated at the display's rate, in
    // `breathSteps` steps of brightness: each tick sets the next for the moment the breath reaches
    // its next step (never sooner than a tenth of a second), so the island is redrawn only for a
    // visible change, about four times a second, instead of at every tick of a fixed clock. A step
    // is moved by up to `sharedStepToleranceMs` onto the playing cover's glow step nearest to it
    // (both follow the wall clock), so that the two are drawn in one frame instead of two.
    readonly property int breathSteps: 12
    readonly property int sharedStepToleranceMs: 90
    function breathLevel(elapsedMs) {
        // 0 → 1 over 3 s, then back, each way eased in and out.
        const t = (elapsedMs / 3000) % 2
        const x = t < 1 ? t : 2 - t
        return x < 0.5 ? 2 * x * x : 1 - Math.pow(-2 * x + 2, 2) / 2
    }
    function breathStep(elapsedMs) { return Math.round(dot.breathLevel(elapsedMs) * dot.breathSteps) }
    Timer {
        id: breathing
        property double startedAt: 0
        // The breath's time the tick was set for (a tick moved onto the glow's step may come a
        // little before it, and then shows that moment's step).
        property double aimedAt: 0
        interval: 100
        repeat: true
        running: false
        onTriggered: {
            const elapsed = Date.now() - breathing.startedAt
            const at = Math.max(elapsed, breathing.aimedAt)
            const step = dot.breathStep(at)
            dot.pulseLevel = step / dot.breathSteps
            // The next step's moment, looked up in 20 ms strides over at most half a cycle.
            let wait = 100
            while (wait < 3000 && dot.breathStep(at + wait) === step)
                wait += 20
            breathing.aimedAt = at + wait
            breathing.interval = ArtworkPlaybackGlowFunctions.wallClockSharedStepMs(at + wait - elapsed, dot.sharedStepToleranceMs)
        }
    }

    function updatePulseAnimation(active) {
        if (active) {
            dot.pulse = false
            dot.pulseLevel = 0
            dot.pulse = true
            breathing.startedAt = Date.now()
            breathing.aimedAt = 0
            breathing.interval = 100
            breathing.restart()
        } else {
            // Settles at once: no animation back.
            breathing.stop()
            dot.pulse = false
            dot.pulseLevel = 0
        }
    }

    onShouldPulseChanged: updatePulseAnimation(shouldPulse)
    Component.onCompleted: updatePulseAnimation(shouldPulse)
    readonly property bool isBreathing: breathing.running
}
