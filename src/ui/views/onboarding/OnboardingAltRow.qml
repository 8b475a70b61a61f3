import QtQuick
import Kalvor

// The ready step's Alt row: two Alt keycaps, then "opens the island", in an outlined card. The
// badges' scale and opacity and the outline's strength are the pulse's (at rest: 1, 0.88, 0.22).
Rectangle {
    id: card
    property real badgeScale: 1
    property real badgeOpacity: 0.88
    property real outlineOpacity: 0.22

    implicitHeight: altRow.implicitHeight + 28
    radius: 12
    color: IslandStyle.elevatedFill
    border.width: 1
    border.color: IslandStyle.withOpacity(IslandStyle.cyan, card.outlineOpacity)

    Row {
        id: altRow
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        OptionKeyBadge {
            objectName: "firstAltBadge"
            anchors.verticalCenter: parent.verticalCenter
            scale: card.badgeScale
            opacity: card.badgeOpacity
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: ","
            font: IslandStyle.font("bodySemibold")
            color: IslandStyle.textTertiary
            Accessible.ignored: true
        }
        OptionKeyBadge {
            anchors.verticalCenter: parent.verticalCenter
            scale: card.badgeScale
            opacity: card.badgeOpacity
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: "opens the island"
            font: IslandStyle.font("body")
            color: IslandStyle.textSecondary
        }
    }
}
