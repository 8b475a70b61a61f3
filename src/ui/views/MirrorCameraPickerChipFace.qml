import QtQuick
import Kalvor

// How the camera chip looks: a dark capsule with the camera symbol, the camera's name and, with a
// list to open, the up-down chevron. Drawn by the chip and, over the picture's own window, again
// there in the same state.
Rectangle {
    id: face
    property string title: ""
    property bool hasMenu: false
    // The pointer is over a chip that opens a list.
    property bool hot: false
    // The list is open.
    property bool open: false
    width: Math.min(chipRow.implicitWidth + 20, 260)
    height: 26
    radius: 13
    color: face.hot ? IslandStyle.black(0.62) : IslandStyle.black(0.48)
    border.width: 1
    border.color: face.open ? IslandStyle.withOpacity(IslandStyle.cyan, 0.6) : IslandStyle.border
    opacity: face.hasMenu ? 1 : 0.85
    Row {
        id: chipRow
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        IslandSymbol { anchors.verticalCenter: parent.verticalCenter; name: "video.fill"; pointSize: 10; color: IslandStyle.cyan }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 190)
            elide: Text.ElideRight
            text: face.title
            font: IslandStyle.font("smallSemibold")
        }
        IslandSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: face.hasMenu
            name: "chevron.up.chevron.down"
            pointSize: 9
            color: IslandStyle.textSecondary
        }
    }
}
