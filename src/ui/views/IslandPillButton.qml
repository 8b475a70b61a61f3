import QtQuick
import Kalvor

// A capsule button in the island's pressable style (IslandPressableButtonStyle). It never takes
// keyboard focus.
Item {
    id: button
    property string text: ""
    property color textColor: "white"
    property color accent: IslandStyle.cyan
    property bool prominent: false
    property bool includeScale: true
    property bool reduceMotion: false
    property color fillColor: IslandStyle.white(0.045)
    property color borderColor: "transparent"
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    signal clicked()

    // Its title with a 12 pt inset on each side, unless the caller gives it a width.
    implicitWidth: title.implicitWidth + 24
    height: 24
    Accessible.role: Accessible.Button
    Accessible.name: text

    IslandPressableButtonStyle {
        anchors.fill: parent
        accent: button.accent
        cornerRadius: 12
        prominent: button.prominent
        includeScale: button.includeScale
        reduceMotion: button.reduceMotion
        pressed: button.pressed
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            color: button.fillColor
            border.width: 1
            border.color: button.borderColor
        }
        IslandText {
            id: title
            anchors.centerIn: parent
            text: button.text
            font: IslandStyle.font("microSemibold")
            color: button.textColor
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
