import QtQuick
import Kalvor

// The period key as a cyan keycap.
Rectangle {
    implicitWidth: Math.max(34, period.implicitWidth + 12)
    implicitHeight: 34
    radius: 8
    color: IslandStyle.withOpacity(IslandStyle.cyan, 0.14)
    border.color: IslandStyle.withOpacity(IslandStyle.cyan, 0.28)
    border.width: 1
    Accessible.ignored: true

    IslandText {
        id: period
        anchors.centerIn: parent
        text: "."
        font: IslandStyle.systemFont(16, Font.Bold)
        color: IslandStyle.cyan
    }
}
