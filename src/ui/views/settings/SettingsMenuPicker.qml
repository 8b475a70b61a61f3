import QtQuick
import Kalvor

// A picker's capsule: the selection as plain text on one line with the up-down chevron, a fill
// that brightens under the pointer, and a click that opens the options as a real popup menu (so
// the island's window shape never cuts it off). Choosing an enabled option reports it; nothing
// else. Without a menu the capsule only shows a value. It never takes focus.
Rectangle {
    id: capsule
    required property bool island
    required property SystemPalette systemPalette
    required property color textColor
    required property color symbolColor
    // The widest the capsule grows; a longer selection ends in an ellipsis.
    required property real maximumWidth
    required property string text
    required property string accessibleName
    required property string accessibleValue
    property bool showsMenu: true
    property bool available: true
    property var options: []
    property var optionLabels: []
    property var unavailable: []
    property string selection: ""
    signal chosen(string option)

    objectName: "settingPickerCapsule"
    width: Math.min(capsuleText.implicitWidth + (showsMenu ? 34 : 20), maximumWidth)
    height: 24
    radius: 12
    color: island ? (capsuleArea.containsMouse ? IslandStyle.white(0.20) : IslandStyle.white(0.14))
                  : (capsuleArea.containsMouse ? IslandStyle.withOpacity(systemPalette.windowText, 0.12)
                                               : IslandStyle.withOpacity(systemPalette.windowText, 0.08))
    border.width: 1
    border.color: island ? IslandStyle.white(0.22) : IslandStyle.withOpacity(systemPalette.placeholderText, 0.28)
    Accessible.role: Accessible.ComboBox
    Accessible.name: accessibleName
    Accessible.description: accessibleValue

    Text {
        id: capsuleText
        x: 10
        width: parent.width - (capsule.showsMenu ? 30 : 20)
        anchors.verticalCenter: parent.verticalCenter
        text: capsule.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font: capsule.island ? IslandStyle.font("captionSemibold") : Qt.font({ pointSize: 8, weight: Font.DemiBold })
        color: capsule.textColor
    }
    IslandSymbol {
        visible: capsule.showsMenu
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.up.chevron.down"
        pointSize: 9
        color: capsule.symbolColor
    }
    MouseArea {
        id: capsuleArea
        anchors.fill: parent
        hoverEnabled: true
        enabled: capsule.showsMenu && capsule.available
        onClicked: menu.open(capsule.options, capsule.optionLabels, capsule.unavailable, capsule.selection)
    }
    SettingsOptionMenu {
        id: menu
        island: capsule.island
        onChosen: option => capsule.chosen(option)
    }
}
