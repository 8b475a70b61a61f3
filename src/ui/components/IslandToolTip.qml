import QtQuick
import QtQuick.Controls.Basic as Basic
import Kalvor

// A tooltip in the island's own dark style (the toolkit's default is a pale box that looks
// foreign over the island): a near-black rounded card with a hairline border and the island's
// secondary text. Shown by its owner, usually while a mouse area is hovered, after a short delay.
Basic.ToolTip {
    id: tip
    delay: 800
    padding: 0
    topPadding: 5
    bottomPadding: 5
    leftPadding: 9
    rightPadding: 9
    font: IslandStyle.systemFont(11, Font.Medium)
    contentItem: IslandText {
        text: tip.text
        font: tip.font
        color: IslandStyle.textSecondary
    }
    background: Rectangle {
        radius: 7
        antialiasing: true
        color: IslandStyle.baseFill
        border.width: 1
        border.color: IslandStyle.white(0.12)
    }
}
