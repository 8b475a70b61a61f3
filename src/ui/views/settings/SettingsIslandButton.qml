import QtQuick
import Kalvor

// The island's own push button: a capsule with its title, a little brighter under the pointer.
Rectangle {
    id: islandButton
    property string text: ""
    signal clicked()

    implicitWidth: buttonLabel.implicitWidth + 20
    implicitHeight: 24
    radius: 12
    color: buttonArea.containsMouse ? IslandStyle.white(0.16) : IslandStyle.white(0.10)
    border.width: 1
    border.color: IslandStyle.border

    Text {
        id: buttonLabel
        anchors.centerIn: parent
        text: islandButton.text
        textFormat: Text.PlainText
        font: IslandStyle.font("smallSemibold")
        color: IslandStyle.textPrimary
    }
    MouseArea {
        id: buttonArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: islandButton.clicked()
    }
}
