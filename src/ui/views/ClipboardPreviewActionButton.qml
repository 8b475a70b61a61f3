import QtQuick
import Kalvor

// One action of the preview overlay: symbol, label and its key. It never takes keyboard focus.
Item {
    id: button
    property string label: ""
    property string symbol: ""
    property string keyText: ""
    signal clicked()

    width: content.implicitWidth + 20
    height: 28
    Accessible.role: Accessible.Button
    Accessible.name: button.label

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: IslandStyle.white(hover.hovered ? 0.16 : 0.08)
        border.color: IslandStyle.white(0.1)
        scale: tap.pressed ? 0.96 : 1
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        IslandSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 14; height: 14; pointSize: 11
            name: button.symbol
            color: IslandStyle.white(0.85)
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            font: IslandStyle.systemFont(12, Font.DemiBold)
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.keyText
            font: IslandStyle.systemFont(11, Font.Medium)
            color: IslandStyle.textTertiary
        }
    }
    HoverHandler { id: hover }
    TapHandler { id: tap; onTapped: button.clicked() }
}
