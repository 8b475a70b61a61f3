import QtQuick
import Kalvor

// The island's row plate, in seven layers from the bottom: the glass base, a white wash, a cyan
// tint fading in from the leading edge, a hairline edge, a cyan glow along the edge, a cyan
// accent shadow and the black drop shadow. The pointer over the row raises every layer; each
// change runs one spring (the same with Reduce Motion), and every layer follows its level.
//
// Drawn without offscreen effects: the base, wash, tint and edge are one opaque plate in their
// mixed colours, and the glow and shadows are widening, fainter rings, as the island's other
// surfaces draw theirs. The glow and the accent shadow are left out while nothing shows.
Item {
    id: surface
    property bool hovered: false
    // 0 at rest, 1 under the pointer (past 1 for a moment while the spring settles).
    property real level: hovered ? 1 : 0
    Behavior on level { IslandNumberAnimation { curve: IslandStyle.spring(0.18, 0.9) } }

    readonly property real radius: 9
    readonly property color white: "white"
    readonly property real washOpacity: 0.045 + 0.06 * level
    readonly property real tintOpacity: 0.026 + 0.046 * level
    readonly property real edgeOpacity: 0.105 + 0.135 * level
    readonly property real glowOpacity: Math.max(0, 0.16 * level)
    readonly property real accentShadowOpacity: Math.max(0, 0.08 * level)
    readonly property real accentShadowRadius: Math.max(0, 8 * level)
    readonly property real dropShadowOpacity: 0.16 + 0.10 * level
    readonly property real dropShadowRadius: 5 + 4 * level
    readonly property real dropShadowOffset: 3 + 2 * level

    // A colour laid over another at an opacity, as one opaque colour.
    function over(below: color, above: color, opacity: real): color {
        return Qt.rgba(below.r + (above.r - below.r) * opacity, below.g + (above.g - below.g) * opacity,
                       below.b + (above.b - below.b) * opacity, 1)
    }

    // 7. The drop shadow, and 6. the accent shadow, below the plate.
    SettingsSoftShadow {
        anchors.fill: parent
        anchors.topMargin: surface.dropShadowOffset
        anchors.bottomMargin: -surface.dropShadowOffset
        cornerRadius: surface.radius
        shadowColor: "black"
        shadowOpacity: surface.dropShadowOpacity
        spread: surface.dropShadowRadius
    }
    SettingsSoftShadow {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        visible: surface.accentShadowOpacity > 0.002
        cornerRadius: surface.radius
        shadowColor: IslandStyle.cyan
        shadowOpacity: surface.accentShadowOpacity
        spread: surface.accentShadowRadius
    }
    // 1 to 4. The base with its wash, the leading cyan tint over them, and the edge inside the
    // outline: one plate whose fill is the tint's gradient over the washed base.
    Rectangle {
        id: plate
        objectName: "rowSurfacePlate"
        anchors.fill: parent
        radius: surface.radius
        readonly property color washed: surface.over(IslandStyle.baseFill, surface.white, surface.washOpacity)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: surface.over(plate.washed, IslandStyle.cyan, surface.tintOpacity) }
            GradientStop { position: 0.5; color: surface.over(plate.washed, IslandStyle.cyan, surface.tintOpacity * 0.22) }
            GradientStop { position: 1; color: plate.washed }
        }
        border.width: 1
        border.color: surface.over(washed, surface.white, surface.edgeOpacity)
    }
    // 5. The cyan glow along the edge: the stroke and a fainter band either side of it.
    Item {
        anchors.fill: parent
        visible: surface.glowOpacity > 0.002
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: surface.radius + 2
            color: "transparent"
            border.width: 5
            border.color: IslandStyle.withOpacity(IslandStyle.cyan, surface.glowOpacity * 0.3)
        }
        Rectangle {
            anchors.fill: parent
            radius: surface.radius
            color: "transparent"
            border.width: 1
            border.color: IslandStyle.withOpacity(IslandStyle.cyan, surface.glowOpacity * 0.5)
        }
    }
}
