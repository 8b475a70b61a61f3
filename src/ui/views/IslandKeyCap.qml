import QtQuick
import Kalvor

// One key cap: the key text, bold, on a small rounded plate; at least 18 × 18, with 5 pt of room
// on each side for keys of two or more characters.
Item {
    id: cap
    property string text: ""
    property real fontSize: 10

    readonly property bool isWide: text.length >= 2
    implicitWidth: Math.max(18, label.implicitWidth + (isWide ? 10 : 0))
    implicitHeight: Math.max(18, label.implicitHeight)

    Rectangle {
        anchors.fill: parent
        radius: 5
        antialiasing: true
        color: IslandStyle.white(0.12)
    }
    IslandText {
        id: label
        anchors.centerIn: parent
        text: cap.text
        color: "white"
        font: IslandStyle.systemFont(cap.fontSize, Font.Bold)
    }
}
