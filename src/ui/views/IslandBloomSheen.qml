import QtQuick
import QtQuick.Shapes
import Kalvor

// A light streak sweeping along the shell's bottom edge once every 0.72 s while the island
// blooms open. It exists only while the shell shows it (never with the current motion profiles),
// and its sweep runs only while it exists.
Item {
    id: sheen
    property real cornerRadius: 10
    readonly property real bandHeight: Math.max(cornerRadius * 2.2, 34)
    readonly property real travel: Math.max(width * 0.65, 180)
    property real phase

    height: Math.max(cornerRadius * 2.4, 40)

    NumberAnimation on phase { from: 0; to: 0.72; duration: 720; loops: Animation.Infinite; running: sheen.visible }

    readonly property real dashOffset: travel * (phase / -0.72)
    readonly property real bandY: Math.max(height - bandHeight, 1.5)
    readonly property real radius: Math.min(bandHeight * 0.5, cornerRadius)

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: IslandStyle.withOpacity(IslandStyle.cyan, 0.2)
            strokeWidth: 6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            strokeStyle: ShapePath.DashLine
            dashPattern: [36 / 6, 180 / 6]
            dashOffset: sheen.dashOffset / 6
            startX: 1.5; startY: sheen.bandY + sheen.bandHeight / 2
            PathQuad { x: 1.5 + sheen.radius; y: sheen.bandY + sheen.bandHeight; controlX: 1.5; controlY: sheen.bandY + sheen.bandHeight }
            PathLine { x: sheen.width - 1.5 - sheen.radius; y: sheen.bandY + sheen.bandHeight }
            PathQuad { x: sheen.width - 1.5; y: sheen.bandY + sheen.bandHeight / 2; controlX: sheen.width - 1.5; controlY: sheen.bandY + sheen.bandHeight }
        }
        ShapePath {
            strokeColor: IslandStyle.white(0.26)
            strokeWidth: 1.2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            strokeStyle: ShapePath.DashLine
            dashPattern: [28 / 1.2, 188 / 1.2]
            dashOffset: (sheen.dashOffset - 10) / 1.2
            startX: 1.5; startY: sheen.bandY + sheen.bandHeight / 2
            PathQuad { x: 1.5 + sheen.radius; y: sheen.bandY + sheen.bandHeight; controlX: 1.5; controlY: sheen.bandY + sheen.bandHeight }
            PathLine { x: sheen.width - 1.5 - sheen.radius; y: sheen.bandY + sheen.bandHeight }
            PathQuad { x: sheen.width - 1.5; y: sheen.bandY + sheen.bandHeight / 2; controlX: sheen.width - 1.5; controlY: sheen.bandY + sheen.bandHeight }
        }
    }
}
