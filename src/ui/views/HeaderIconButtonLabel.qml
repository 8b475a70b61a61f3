import QtQuick
import Kalvor

// The face of every header icon button: a symbol on a circle or capsule that lights up, grows a
// little and glows while hovered. The header wraps it in a plain button (MouseArea).
Item {
    id: label
    property string symbol: ""
    property bool isActive: false
    property string shape: "circle" // "circle" or "capsule"
    property real inactiveOpacity: 0.56
    property bool reduceMotion: false
    property bool isHovered: false
    // Drawn behind the face (the tab bar's moving selection capsule draws itself instead).
    property Component selectionBackground: null

    implicitWidth: 34
    implicitHeight: 34

    readonly property real faceRadius: shape === "circle" ? Math.min(width, height) / 2 : height / 2

    Item {
        id: body
        anchors.fill: parent
        scale: IslandStyle.hoverScale(label.isHovered, label.reduceMotion, true)
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }

        IslandRectangularGlow {
            anchors.fill: parent
            glowRadius: 5
            spread: 0.1
            cornerRadius: label.faceRadius + glowRadius
            color: IslandStyle.cyan
            opacity: label.isHovered ? 0.26 : 0
            visible: opacity > 0
            Behavior on opacity { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }
        }
        IslandRectangularGlow {
            anchors.fill: parent
            glowRadius: 2.5
            spread: 0.1
            cornerRadius: label.faceRadius + glowRadius
            color: "white"
            opacity: label.isHovered ? 0.12 : 0
            visible: opacity > 0
            Behavior on opacity { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: label.faceRadius
            antialiasing: true
            color: IslandStyle.white(label.isActive ? 0.14 : label.isHovered ? 0.095 : 0.055)
            Behavior on color { IslandColorAnimation { curve: IslandStyle.hoverAnimation() } }
        }
        Loader {
            anchors.fill: parent
            active: label.selectionBackground !== null
            sourceComponent: label.selectionBackground
        }
        Rectangle {
            anchors.fill: parent
            radius: label.faceRadius
            antialiasing: true
            color: "transparent"
            border.width: 1
            border.color: IslandStyle.white(label.isHovered ? 0.16 : 0)
            Behavior on border.color { IslandColorAnimation { curve: IslandStyle.hoverAnimation() } }
        }
        IslandSymbol {
            anchors.centerIn: parent
            name: label.symbol
            pointSize: 13
            width: 16
            height: 16
            color: "white"
            opacity: label.isActive || label.isHovered ? 1 : label.inactiveOpacity
            Behavior on opacity { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }
        }
    }
}
