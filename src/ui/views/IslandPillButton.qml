import QtQuick
import Kalvor

// A capsule button with the island's pressable style: it presses in (0.97) and dims a little
// while held, and shows an accent outline while pressed. It never takes keyboard focus.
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

    Item {
        id: face
        anchors.fill: parent
        scale: button.pressed && button.includeScale && !button.reduceMotion ? 0.97 : 1
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.pressAnimation() } }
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
        // Pressed: a 1 pt accent outline inside the edge and a slight dim.
        Rectangle {
            anchors.fill: parent
            radius: 12
            antialiasing: true
            color: button.pressed ? IslandStyle.black(0.02) : "transparent"
            border.width: 1
            border.color: IslandStyle.withOpacity(button.accent, button.pressed ? (button.prominent ? 0.28 : 0.18) : 0)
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
