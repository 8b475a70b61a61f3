import QtQuick
import Kalvor

// The shortcut that copies a card, named as the key strip names keys ("Ctrl+1"). Hidden (and no
// wider than nothing) without a label. Takes no input.
Rectangle {
    id: badge
    // The quick-copy label of the card's footer; empty when the card has none.
    property string label: ""

    visible: badge.label.length > 0
    width: visible ? Math.max(22, badgeText.implicitWidth + 10) : 0
    height: 20
    radius: 6
    color: IslandStyle.white(0.08)
    border.color: IslandStyle.white(0.12)
    enabled: false
    IslandText {
        id: badgeText
        anchors.centerIn: parent
        text: IslandStyle.keyName(badge.label)
        color: IslandStyle.textSecondary
        font: IslandStyle.systemFont(10.5, Font.DemiBold)
    }
}
