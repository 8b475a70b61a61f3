import QtQuick
import Kalvor

// The small button that hands off from the Live tab to the Tasks tab. Prominent (on a mint jewel
// surface, with a chevron) while tasks are hidden. Takes no keyboard focus.
Item {
    id: chip
    property string title: ""
    property font font: IslandStyle.font("microSemibold")
    property bool showsProminentAffordance: false
    property string helpText: ""
    property string accessibilityHint: ""
    // The widest the chip may be; a longer caption stays on one line and is cut with an ellipsis.
    property real maximumWidth: 100000
    readonly property bool isHovered: area.containsMouse
    signal activated()

    readonly property real hPad: showsProminentAffordance ? 9 : 6
    readonly property real vPad: showsProminentAffordance ? 5 : 3
    readonly property real chevronSpace: showsProminentAffordance ? 8 + label.spacing : 0
    implicitWidth: Math.max(2 * hPad, Math.min(label.implicitWidth + 2 * hPad, maximumWidth))
    implicitHeight: label.implicitHeight + 2 * vPad
    activeFocusOnTab: false

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: accessibilityHint

    IslandJewelSurface {
        anchors.fill: parent
        visible: chip.showsProminentAffordance
        accent: IslandStyle.mint
        isHovered: chip.isHovered
        cornerRadius: 11
    }
    Rectangle {
        anchors.fill: parent
        visible: chip.showsProminentAffordance
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: IslandStyle.withOpacity(IslandStyle.mint, chip.isHovered ? 0.42 : 0.26)
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 5
        readonly property color tint: chip.showsProminentAffordance && chip.isHovered ? IslandStyle.textPrimary
                                    : (chip.showsProminentAffordance !== chip.isHovered) ? IslandStyle.textSecondary
                                    : IslandStyle.textTertiary
        IslandText {
            objectName: "handoffChipTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, chip.maximumWidth - 2 * chip.hPad - chip.chevronSpace))
            maximumLineCount: 1
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: chip.title
            font: chip.font
            color: label.tint
        }
        IslandSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.showsProminentAffordance
            name: "chevron.right"
            pointSize: 8
            width: 8; height: 8
            color: label.tint
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.activated()
    }
    IslandHoverToolTip {
        shown: area.containsMouse && chip.helpText.length > 0
        text: chip.helpText
    }
}
