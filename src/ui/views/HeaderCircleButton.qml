import QtQuick
import Kalvor

// A round header button (Mirror, Settings): the icon label in a plain, unfocusable button.
Item {
    id: button
    property string symbol: ""
    property bool isActive: false
    property string help: ""
    property bool reduceMotion: false
    signal activated()

    width: 34
    height: 34

    HeaderIconButtonLabel {
        anchors.fill: parent
        symbol: button.symbol
        isActive: button.isActive
        shape: "circle"
        reduceMotion: button.reduceMotion
        isHovered: area.containsMouse
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.activated()
        IslandHoverToolTip { shown: area.containsMouse && button.help.length > 0; text: button.help }
    }
    Accessible.role: Accessible.Button
    Accessible.name: button.help
}
