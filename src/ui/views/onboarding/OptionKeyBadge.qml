import QtQuick
import Kalvor

// The Alt key as a cyan keycap: a keycap symbol and the key's name.
Rectangle {
    id: badge
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 14
    radius: 8
    color: IslandStyle.withOpacity(IslandStyle.cyan, 0.14)
    border.color: IslandStyle.withOpacity(IslandStyle.cyan, 0.28)
    border.width: 1
    Accessible.ignored: true

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        IslandSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "keycap"
            pointSize: 14
            color: IslandStyle.cyan
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: IslandStyle.keyName("Option")
            font: IslandStyle.font("smallSemibold")
            color: IslandStyle.cyan
        }
    }
}
