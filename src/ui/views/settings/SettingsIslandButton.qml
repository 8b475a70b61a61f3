import QtQuick
import Kalvor

// The island's own push button: a capsule with its title, a little brighter under the pointer.
// A prominent button is filled with its tint and titled in black; the plain one is a faint glass
// capsule with a hairline. It takes no focus: the island's keys never land on it.
Rectangle {
    id: islandButton
    property string text: ""
    property bool prominent: false
    property color tint: IslandStyle.cyan
    property font labelFont: IslandStyle.font("smallSemibold")
    readonly property bool hovered: buttonArea.containsMouse
    signal clicked()

    implicitWidth: buttonLabel.implicitWidth + 20
    implicitHeight: 24
    radius: height / 2
    color: prominent ? IslandStyle.withOpacity(tint, hovered ? 1 : 0.88)
                     : (hovered ? IslandStyle.white(0.16) : IslandStyle.white(0.10))
    border.width: 1
    border.color: prominent ? IslandStyle.withOpacity(tint, 1) : IslandStyle.border
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: islandButton.clicked()

    Text {
        id: buttonLabel
        anchors.centerIn: parent
        text: islandButton.text
        textFormat: Text.PlainText
        font: islandButton.labelFont
        color: islandButton.prominent ? "black" : IslandStyle.textPrimary
    }
    MouseArea {
        id: buttonArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: islandButton.clicked()
    }
}
