import QtQuick
import Kalvor

// A button of the Tasks tab's in-island dialogs: it takes keyboard focus (a mint ring shows it)
// and answers Space, Return and a click.
FocusScope {
    id: button
    property string text: ""
    property bool isDestructive: false
    signal activated()

    // The island's text-editing marker: a focused dialog button takes typed keys itself.
    property bool islandTextEditing: true

    width: 96
    height: 28
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: 9
        antialiasing: true
        color: button.isDestructive ? IslandStyle.withOpacity(IslandStyle.orange, area.containsMouse ? 0.3 : 0.22)
                                    : IslandStyle.white(area.containsMouse ? 0.1 : 0.06)
        border.width: button.activeFocus ? 1.5 : 1
        border.color: button.activeFocus ? IslandStyle.withOpacity(IslandStyle.mint, 0.8) : IslandStyle.white(0.12)
    }
    IslandText {
        anchors.centerIn: parent
        text: button.text
        font: IslandStyle.font("smallSemibold")
        color: button.isDestructive ? IslandStyle.orange : IslandStyle.textPrimary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.activated()
    }
    Keys.onPressed: function(event) {
        if (event.isAutoRepeat)
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            button.activated()
        }
    }
}
