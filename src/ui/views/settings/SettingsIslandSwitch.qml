import QtQuick
import Kalvor

// The island's own switch: a capsule that fills with cyan while on and a knob that slides across.
// A click asks for the opposite state; the owner decides whether it is taken.
Rectangle {
    id: islandSwitch
    property bool checked: false
    property bool reduceMotion: false
    signal toggled(bool wanted)

    width: 34
    height: 20
    radius: 10
    color: checked ? IslandStyle.withOpacity(IslandStyle.cyan, 0.85) : IslandStyle.white(0.14)
    border.width: 1
    border.color: IslandStyle.border
    Behavior on color { ColorAnimation { duration: 160 } }

    Rectangle {
        width: 16
        height: 16
        radius: 8
        y: 2
        x: islandSwitch.checked ? parent.width - width - 2 : 2
        color: "white"
        Behavior on x { NumberAnimation { duration: islandSwitch.reduceMotion ? 0 : 160; easing.type: Easing.OutCubic } }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: islandSwitch.toggled(!islandSwitch.checked)
    }
}
