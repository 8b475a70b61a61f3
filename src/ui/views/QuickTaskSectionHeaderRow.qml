import QtQuick
import Kalvor

// The title above a group of Tasks rows; every header but the list's first has 10 pt above it.
Item {
    id: header
    property string title: ""
    property bool addsTopInset: false

    implicitHeight: 18 + (addsTopInset ? 10 : 0)

    IslandText {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        text: header.title
        font: IslandStyle.font("captionSemibold")
        color: IslandStyle.textSecondary
        elide: Text.ElideRight
    }
}
