import QtQuick
import QtQuick.Shapes
import Kalvor

// The colours of the cinema look around the cover's art texture, for the strip, duo and hero
// surfaces. The base layer (`isBase`) lies under the texture: the opaque dark ground of the duo and
// the hero (the strip has none, so the card's glass shows through). The tint layer lies over it:
// the palette's washes (a flat primary film on the strip; a dark vignette round the hero's middle;
// a leading-to-trailing gradient from the primary colour to black on every surface) and the rim,
// drawn inside the edge from the top-leading to the bottom-trailing corner. A new palette moves the
// colours with the palette spring (at once under Reduce Motion); the playing state springs the
// rim's and the wash's brighter levels. Static between changes: nothing ticks. It takes no clicks.
Item {
    id: wash
    property string presentation: "strip"
    property color primary: "transparent"
    property color glow: "transparent"
    property bool isPlaying: false
    property bool isBase: false
    property real cornerRadius: 14
    property bool reduceMotion: false

    readonly property bool isStrip: presentation !== "duo" && presentation !== "hero"
    readonly property bool isHero: presentation === "hero"
    readonly property var paletteCurve: IslandStyle.spring(0.8, 0.86)
    // 0 paused, 1 playing, sprung between.
    property real playLevel: isPlaying ? 1 : 0
    Behavior on playLevel { IslandNumberAnimation { curve: wash.paletteCurve } }
    // The palette's colours as drawn, moved by the spring on a new palette.
    property color shownPrimary: primary
    property color shownGlow: glow
    Behavior on shownPrimary { enabled: !wash.reduceMotion; IslandColorAnimation { curve: wash.paletteCurve } }
    Behavior on shownGlow { enabled: !wash.reduceMotion; IslandColorAnimation { curve: wash.paletteCurve } }

    function level(paused, playing) { return paused + (playing - paused) * wash.playLevel }

    enabled: false

    // The duo's and the hero's dark ground.
    IslandStillShape {
        anchors.fill: parent
        visible: wash.isBase && !wash.isStrip
        topRadius: wash.cornerRadius
        bottomRadius: wash.cornerRadius
        fillColor: Qt.rgba(0.01, 0.012, 0.016, 1)
    }

    Item {
        anchors.fill: parent
        visible: !wash.isBase

        // The strip's flat film of the primary colour.
        IslandStillShape {
            anchors.fill: parent
            visible: wash.isStrip
            topRadius: wash.cornerRadius
            bottomRadius: wash.cornerRadius
            fillColor: IslandStyle.withOpacity(wash.shownPrimary, 0.16)
        }
        // The hero's vignette: clear in a circle round a point left of and above the middle,
        // darkening outwards.
        IslandStillShape {
            anchors.fill: parent
            visible: wash.isHero
            topRadius: wash.cornerRadius
            bottomRadius: wash.cornerRadius
            fillGradient: RadialGradient {
                centerX: wash.width * 0.4; centerY: wash.height * 0.48; centerRadius: 220
                focalX: wash.width * 0.4; focalY: wash.height * 0.48; focalRadius: 36
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.16) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.62) }
            }
        }
        // Leading to trailing: the primary colour fading into black.
        IslandStillShape {
            anchors.fill: parent
            topRadius: wash.cornerRadius
            bottomRadius: wash.cornerRadius
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: wash.width; y2: 0
                GradientStop {
                    position: 0.0
                    color: IslandStyle.withOpacity(wash.shownPrimary, wash.isStrip ? wash.level(0.30, 0.36) : wash.isHero ? 0.22 : 0.28)
                }
                GradientStop {
                    position: 0.5
                    color: IslandStyle.withOpacity(wash.shownPrimary, wash.isStrip ? 0.10 : wash.isHero ? 0.07 : 0.08)
                }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, wash.isStrip ? 0.50 : wash.isHero ? 0.48 : 0.56) }
            }
        }
        // The rim, inside the edge.
        IslandGradientBorder {
            anchors.fill: parent
            radius: wash.cornerRadius
            lineWidth: wash.isStrip ? 1.1 : wash.isHero ? 1.2 : 1.15
            colors: wash.isStrip
                    ? [IslandStyle.withOpacity(wash.shownGlow, wash.level(0.46, 0.58)), IslandStyle.white(0.10)]
                    : [IslandStyle.withOpacity(wash.shownGlow, wash.isHero ? wash.level(0.58, 0.78) : wash.level(0.52, 0.66)),
                       IslandStyle.withOpacity(wash.shownPrimary, wash.isHero ? 0.30 : 0.24),
                       IslandStyle.white(wash.isHero ? 0.12 : 0.10)]
        }
    }
}
