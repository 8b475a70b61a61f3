pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The pulsing light that rims the cover while a track plays: a soft halo, a wide accent band, a
// middle glow band, a bright rim and a white rim line on the cover's rounded rectangle. The
// strokes come from ArtworkPlaybackGlowFunctions; each is a rounded rectangle's border centred on
// the (inset) outline, so it draws the same under the software renderer. It ticks at most 30
// times a second, only while active in a shown window; inactive it draws and schedules nothing.
// It takes no clicks.
Item {
    id: glow
    property color accent: IslandStyle.cyan
    property color glowColor: IslandStyle.cyan
    property bool isActive: false
    property bool usesCompactLayout: false
    property real cornerRadius: 12
    // The pulse's clock: the Live tab's view model; without one, the wall clock.
    property LiveActivitiesViewModel clockSource: null
    property var strokes: []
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
            const pulse = glow.clockSource !== null ? glow.clockSource.artworkGlowPulse() : ArtworkPlaybackGlowFunctions.wallClockPulse()
            glow.strokes = ArtworkPlaybackGlowFunctions.strokes(pulse, glow.usesCompactLayout)
        }
        onRunningChanged: if (!running) glow.strokes = []
    }

    Repeater {
        model: ArtworkPlaybackGlowFunctions.strokeCount
        delegate: Rectangle {
            id: stroke
            required property int index
            readonly property var values: index < glow.strokes.length ? glow.strokes[index] : null
            readonly property real inset: values !== null ? values.inset : 0
            readonly property real lineWidth: values !== null ? values.lineWidth : 0
            visible: values !== null && lineWidth > 0 && values.opacity > 0
            x: inset - lineWidth / 2
            y: inset - lineWidth / 2
            width: Math.max(0, glow.width - 2 * inset + lineWidth)
            height: Math.max(0, glow.height - 2 * inset + lineWidth)
            radius: Math.max(0, glow.cornerRadius - inset + lineWidth / 2)
            color: "transparent"
            border.width: lineWidth
            border.color: values === null ? "transparent"
                          : IslandStyle.withOpacity(values.colour === 0 ? glow.accent : values.colour === 1 ? glow.glowColor : "white",
                                                    values.opacity)
        }
    }
}
