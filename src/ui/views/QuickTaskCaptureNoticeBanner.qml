import QtQuick
import Kalvor

// Why quick add captured no text: a 42 pt mint banner with a symbol, a one-line title and a
// one-line message. "Open" shows only when the notice asks for a settings page and one can be
// opened, which never happens on X11 (reading the selection needs no permission there).
Item {
    id: banner
    // The notice's raw value: "accessibilityPermission", "copyFallbackFailed" or "noSelection".
    property string notice: ""
    property string title: ""
    property string message: ""
    property bool showsSettingsAction: false
    readonly property bool isHovered: hover.hovered
    readonly property string symbol: notice === "accessibilityPermission" ? "accessibility" : "text.cursor"
    readonly property bool showsOpenButton: showsSettingsAction && TasksTabStyle.canOpenAccessibilitySettings()

    height: 42

    IslandJewelSurface {
        anchors.fill: parent
        accent: IslandStyle.mint
        isHovered: banner.isHovered
        cornerRadius: 12
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        antialiasing: true
        color: "transparent"
        border.width: 1
        border.color: IslandStyle.withOpacity(IslandStyle.mint, banner.isHovered ? 0.34 : 0.2)
    }
    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9
        IslandSymbol {
            objectName: "noticeSymbol"
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 14
            name: banner.symbol
            pointSize: 13
            color: IslandStyle.mint
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 27 - (openButton.visible ? openButton.width + 17 : 0)
            spacing: 1
            IslandText {
                objectName: "noticeTitle"
                width: parent.width
                text: banner.title
                font: IslandStyle.font("captionSemibold")
                color: IslandStyle.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            IslandText {
                objectName: "noticeMessage"
                width: parent.width
                text: banner.message
                font: IslandStyle.font("caption")
                color: IslandStyle.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        IslandText {
            id: openButton
            objectName: "noticeOpenButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: banner.showsOpenButton
            text: "Open"
            font: IslandStyle.font("captionSemibold")
            color: IslandStyle.textPrimary
            TapHandler { onTapped: TasksTabStyle.openAccessibilitySettings() }
        }
    }
    HoverHandler { id: hover }
}
