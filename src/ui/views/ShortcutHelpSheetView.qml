pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The card listing every keyboard shortcut, laid over the tab content while the panel model asks
// for it. Its sections come from the current settings each time they change.
Item {
    id: sheet
    property string swapKey: ""
    required property SettingsStore settings
    property bool isCustomizeHovered: customizeArea.containsMouse
    // One key column for every row, as wide as the widest row's keys (at least 72), so the labels
    // of rows with one, two or three key caps start on the same line.
    property real keyColumnWidth: 72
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

        // The columns scroll when the island is too short for every row. While rows lie below
        // the fold, the bottom edge fades and a chevron and a thin scroll bar say that more follows.
        Flickable {
            id: columnsView
            objectName: "helpColumns"
            readonly property bool overflows: contentHeight > height + 1
            width: parent.width
            height: parent.height - y - footer.height - stack.spacing
            contentWidth: width
            contentHeight: columns.height
            clip: true
            interactive: overflows
            boundsBehavior: Flickable.StopAtBounds

            Row {
                id: columns
                width: columnsView.width
                spacing: 14
                Repeater {
                    model: [content.leftColumn, content.rightColumn]
                    delegate: Column {
                        id: helpColumn
                        required property var modelData
                        required property int index
                        objectName: index === 0 ? "helpLeftColumn" : "helpRightColumn"
                        width: (columns.width - columns.spacing) / 2
                        spacing: 5
                        Repeater {
                            model: helpColumn.modelData
                            delegate: Column {
                                id: helpSection
                                required property var modelData
                                objectName: "helpSection_" + modelData.id
                                width: helpColumn.width
                                spacing: 3
                                IslandText {
                                    text: helpSection.modelData.title.toUpperCase()
                                    font: IslandStyle.trackedFont(9, Font.Bold, 0.6)
                                    color: IslandStyle.white(0.42)
                                }
                                Column {
                                    width: parent.width
                                    spacing: 2
                                    Repeater {
                                        model: helpSection.modelData.rows
                                        delegate: Row {
                                            id: helpRow
                                            required property var modelData
                                            objectName: "helpRow_" + modelData.id
                                            width: helpSection.width
                                            spacing: 6
                                            Item {
                                                objectName: "helpRowKeys"
                                                width: sheet.keyColumnWidth
                                                height: Math.max(keys.implicitHeight, rowLabel.height)
                                                Row {
                                                    id: keys
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    spacing: 3
                                                    onImplicitWidthChanged: sheet.keyColumnWidth = Math.max(sheet.keyColumnWidth, implicitWidth)
                                                    Repeater {
                                                        model: helpRow.modelData.keys
                                                        delegate: Row {
                                                            id: keyStep
                                                            required property string modelData
                                                            required property int index
                                                            anchors.verticalCenter: parent.verticalCenter
                                                            spacing: 3
                                                            IslandText {
                                                                visible: keyStep.index > 0
                                                                anchors.verticalCenter: parent.verticalCenter
                                                                text: helpRow.modelData.join === "comma" ? "," : "+"
                                                                font: IslandStyle.systemFont(9, Font.DemiBold)
                                                                color: IslandStyle.white(0.35)
                                                            }
                                                            IslandKeyCap {
                                                                objectName: "keyCap"
                                                                anchors.verticalCenter: parent.verticalCenter
                                                                text: keyStep.modelData
                                                            }
                                                        }
                                                    }
                                                }
                                            }
                                            IslandText {
                                                id: rowLabel
                                                objectName: "helpRowLabel"
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: parent.width - sheet.keyColumnWidth - parent.spacing
                                                text: helpRow.modelData.label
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
        }
        // Drawn over the viewport (not scrolled with it): the fade, the chevron and the bar.
        Item {
            objectName: "helpScrollCue"
            parent: columnsView
            anchors.fill: parent
            visible: columnsView.overflows
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 26
                visible: !columnsView.atYEnd
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 1.0; color: Qt.rgba(0.027, 0.035, 0.043, 0.96) }
                }
                IslandSymbol {
                    objectName: "helpMoreChevron"
                    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 2 }
                    name: "chevron.right"
                    rotation: 90
                    pointSize: 10
                    width: 10; height: 10
                    color: IslandStyle.white(0.6)
                }
            }
            Rectangle {
                objectName: "helpScrollBar"
                x: parent.width - width
                y: columnsView.visibleArea.yPosition * columnsView.height
                width: 3
                height: Math.max(12, columnsView.visibleArea.heightRatio * columnsView.height)
                radius: 1.5
                color: IslandStyle.white(0.28)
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
