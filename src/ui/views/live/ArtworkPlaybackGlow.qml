pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The pulsing light that rims the cover while a track plays: a soft halo, a wide accent band, a
// middle glow band, a bright rim and a white rim line on the cover's rounded rectangle, baked once
// into two images (the pulse's trough and crest) by ArtworkPlaybackGlowLayer. A tick only moves
// the two images' opacities, and the pulse moves them in a few steps: each tick sets the next for
// the moment the pulse reaches its next step (about seven a second, never more than 30), so no
// tick passes without a change to draw. It ticks only while active in a shown window; inactive it
// draws and schedules nothing. It takes no clicks.
Item {
    id: glow
    property color accent: IslandStyle.cyan
    property color glowColor: IslandStyle.cyan
    property bool isActive: false
    property bool usesCompactLayout: false
    property real cornerRadius: 12
    // The pulse's clock: the Live tab's view model; without one, the wall clock.
    property LiveActivitiesViewModel clockSource: null
    readonly property bool isTicking: ticker.running

    visible: isActive
    enabled: false

    Timer {
        id: ticker
        objectName: "artworkGlowTicker"
        interval: ArtworkPlaybackGlowFunctions.tickIntervalMs
        repeat: true
        triggeredOnStart: true
        running: glow.isActive && glow.visible && glow.width > 0 && glow.Window.window !== null && glow.Window.window.visible
        onTriggered: {
            glowLayer.pulse = glow.clockSource !== null ? glow.clockSource.artworkGlowPulse() : ArtworkPlaybackGlowFunctions.wallClockPulse()
            // A new interval restarts the running timer from now.
            ticker.interval = glow.clockSource !== null ? glow.clockSource.artworkGlowNextTickMs() : ArtworkPlaybackGlowFunctions.wallClockNextTickMs()
        }
    }

    ArtworkPlaybackGlowLayer {
        id: glowLayer
        objectName: "artworkGlowLayer"
        anchors.fill: parent
        accent: glow.accent
        glowColor: glow.glowColor
        cornerRadius: glow.cornerRadius
        usesCompactLayout: glow.usesCompactLayout
    }
}
