import QtQuick
import Kalvor

// The card listing every keyboard shortcut, laid over the tab content while the panel model asks
// for it. Its sections come from the current settings each time they change.
Item {
    id: sheet
    property string swapKey: ""
    property QtObject settings: null
    property bool isCustomizeHovered: customizeArea.containsMouse
    signal customize()
    signal dismiss()

    Accessible.role: Accessible.Grouping
    Accessible.name: "Shortcut help"

    ShortcutHelpSheetContent {
        id: content
        settings: sheet.settings
    }

    IslandJewelSurface {
        anchors.fill: parent
        accent: IslandStyle.cyan
        fadesEdgeStroke: true
        cornerRadius: 18
    }

    Column {
        id: stack
        anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 10; bottomMargin: 14 }
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, 22)
            IslandText {
                id: title
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                text: "Shortcuts"
                font: IslandStyle.font("contentTitle")
                color: IslandStyle.textPrimary
            }
            Item {
                objectName: "helpCloseButton"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: 22; height: 22
                Rectangle { anchors.fill: parent; radius: 11; antialiasing: true; color: IslandStyle.white(0.08) }
                IslandSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    pointSize: 11
                    width: 11; height: 11
                    color: IslandStyle.white(0.55)
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: sheet.dismiss() }
                Accessible.role: Accessible.Button
                Accessible.name: "Close shortcut help"
            }
        }

        // The columns scroll when the island is too short for every row; a soft fade at the bottom
        // edge shows that more follows.
        Flickable {
            id: columnsView
            objectName: "helpColumns"
            width: parent.width
            height: parent.height - y - footer.height - stack.spacing
            contentWidth: width
            contentHeight: columns.height
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
        Row {
            id: columns
            width: columnsView.width
            spacing: 14
            Repeater {
                model: [content.leftColumn, content.rightColumn]
                delegate: Column {
                    objectName: index === 0 ? "helpLeftColumn" : "helpRightColumn"
                    width: (columns.width - columns.spacing) / 2
                    spacing: 5
                    Repeater {
                        model: modelData
                        delegate: Column {
                            objectName: "helpSection_" + modelData.id
                            width: parent.width
                            spacing: 3
                            IslandText {
                                text: modelData.title.toUpperCase()
                                font: IslandStyle.trackedFont(9, Font.Bold, 0.6)
                                color: IslandStyle.white(0.42)
                            }
                            Column {
                                width: parent.width
                                spacing: 2
                                Repeater {
                                    model: modelData.rows
                                    delegate: Row {
                                        id: helpRow
                                        objectName: "helpRow_" + modelData.id
                                        width: parent.width
                                        spacing: 6
                                        property var rowData: modelData
                                        Item {
                                            width: Math.max(72, keys.implicitWidth)
                                            height: Math.max(keys.implicitHeight, rowLabel.height)
                                            Row {
                                                id: keys
                                                anchors.verticalCenter: parent.verticalCenter
                                                spacing: 3
                                                Repeater {
                                                    model: helpRow.rowData.keys
                                                    delegate: Row {
                                                        anchors.verticalCenter: parent.verticalCenter
                                                        spacing: 3
                                                        IslandText {
                                                            visible: index > 0
                                                            anchors.verticalCenter: parent.verticalCenter
                                                            text: helpRow.rowData.join === "comma" ? "," : "+"
                                                            font: IslandStyle.systemFont(9, Font.DemiBold)
                                                            color: IslandStyle.white(0.35)
                                                        }
                                                        IslandKeyCap {
                                                            objectName: "keyCap"
                                                            anchors.verticalCenter: parent.verticalCenter
                                                            text: modelData
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                        IslandText {
                                            id: rowLabel
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: parent.width - Math.max(72, keys.implicitWidth) - 6
                                            text: helpRow.rowData.label
                                            font: IslandStyle.font("captionSemibold")
                                            color: IslandStyle.withOpacity(IslandStyle.textPrimary, 0.86)
                                            wrapMode: Text.WordWrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
            Rectangle {
                parent: columnsView
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 22
                visible: columnsView.contentHeight > columnsView.height && !columnsView.atYEnd
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 1.0; color: Qt.rgba(0.027, 0.035, 0.043, 0.96) }
                }
            }
        }

        Item {
            id: footer
            width: parent.width
            height: 18
            IslandText {
                objectName: "helpDismissHint"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                text: content.dismissHint
                font: IslandStyle.font("caption")
                color: IslandStyle.textSecondary
            }
            IslandText {
                objectName: "helpCustomizeButton"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: "Customize"
                font: IslandStyle.font("smallSemibold")
                color: sheet.isCustomizeHovered ? IslandStyle.cyan : IslandStyle.withOpacity(IslandStyle.cyan, 0.85)
                Accessible.role: Accessible.Button
                Accessible.name: "Customize shortcuts in Settings"
                MouseArea {
                    id: customizeArea
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: sheet.customize()
                }
            }
        }
    }
}
