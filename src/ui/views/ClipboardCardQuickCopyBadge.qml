import QtQuick
import Kalvor

// The shortcut that copies a card, named as the key strip names keys ("Ctrl+1"), in a rounded
// square of `controlSize` that widens to fit its text; brighter while the card is selected.
// Hidden (and no wider than nothing) without a label. Takes no input.
Item {
    id: badge
    // The quick-copy label of the card's footer; empty when the card has none.
    property string label: ""
    property real controlSize: 32
    property real fontSize: 13.5
    property bool isSelected: false

    visible: badge.label.length > 0
    width: visible ? Math.max(badge.controlSize, badgeText.implicitWidth + 0.5 * badge.controlSize) : 0
    height: badge.controlSize
    enabled: false

    // A soft shadow 0.1 c below.
    IslandRectangularGlow {
        anchors.fill: parent
        anchors.topMargin: 0.1 * badge.controlSize
        anchors.bottomMargin: -0.1 * badge.controlSize
        glowRadius: 0.18 * badge.controlSize
        cornerRadius: 0.3 * badge.controlSize + glowRadius
        color: IslandStyle.black(0.2)
    }
    Rectangle {
        anchors.fill: parent
        radius: 0.3 * badge.controlSize
        antialiasing: true
        color: IslandStyle.black(badge.isSelected ? 0.42 : 0.24)
        border.color: IslandStyle.white(badge.isSelected ? 0.16 : 0.08)
    }
    IslandText {
        id: badgeText
        anchors.centerIn: parent
        text: IslandStyle.keyName(badge.label)
        color: IslandStyle.white(badge.isSelected ? 0.88 : 0.66)
        font: IslandStyle.monospacedFont(badge.fontSize, Font.DemiBold)
    }
}
