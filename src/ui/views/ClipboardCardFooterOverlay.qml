import QtQuick
import Kalvor

// A card's footer: its type and age, and the quick-copy badge at the right. Takes no input.
Item {
    id: footer
    property string footerText: ""
    property string quickCopyLabel: ""

    height: 22
    enabled: false
    IslandText {
        anchors { left: parent.left; right: badge.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
        text: footer.footerText
        elide: Text.ElideRight
        color: IslandStyle.textSecondary
        font: IslandStyle.systemFont(11, Font.Medium)
    }
    ClipboardCardQuickCopyBadge {
        id: badge
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        label: footer.quickCopyLabel
    }
}
