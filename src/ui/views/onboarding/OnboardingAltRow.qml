import QtQuick
import Kalvor

// The ready step's Alt row: two Alt keycaps, then "opens the island", in an outlined card. At rest
// the badges show at scale 1 and opacity 0.88 and the outline at 0.22 of the cyan. While `pulsing`,
// the row runs the pulse itself (0.9 s ease-in-out there and back, forever) on one phase that five
// plain bindings follow, so a frame of the pulse evaluates nothing else.
Rectangle {
    id: card
    property bool pulsing: false
    property real phase

    implicitHeight: altRow.implicitHeight + 28
    radius: 12
    color: IslandStyle.elevatedFill
    border.width: 1
    border.color: IslandStyle.withOpacity(IslandStyle.cyan, 0.22 + 0.18 * card.phase)

    SequentialAnimation on phase {
        running: card.pulsing
        loops: Animation.Infinite
        onStopped: card.phase = 0
        NumberAnimation { from: 0; to: 1; duration: 900; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 900; easing.type: Easing.InOutQuad }
    }

    Row {
        id: altRow
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        OptionKeyBadge {
            objectName: "firstAltBadge"
            anchors.verticalCenter: parent.verticalCenter
            scale: 1 + 0.06 * card.phase
            opacity: 0.88 + 0.12 * card.phase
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
            scale: 1 + 0.06 * card.phase
            opacity: 0.88 + 0.12 * card.phase
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: "opens the island"
            font: IslandStyle.font("body")
            color: IslandStyle.textSecondary
        }
    }
}
