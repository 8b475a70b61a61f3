pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The settings as a sidebar of sections beside the selected section's pane, drawn in the window
// style (the desktop's palette) or in the island style (the island's tokens). Both surfaces make
// one; the split model holds the surface's state and applies what the user does.
Item {
    id: split
    required property SettingsSplitModel splitModel
    property bool reduceMotion: false
    readonly property bool island: splitModel.island

    SystemPalette { id: sysPalette; colorGroup: SystemPalette.Active }

    readonly property color foregroundPrimary: island ? IslandStyle.textPrimary : sysPalette.windowText
    readonly property color foregroundSecondary: island ? IslandStyle.textSecondary : sysPalette.placeholderText
    readonly property color separatorColor: island ? IslandStyle.border : IslandStyle.withOpacity(foregroundSecondary, 0.18)
    readonly property color borderColor: island ? IslandStyle.border : IslandStyle.withOpacity(foregroundSecondary, 0.16)
    readonly property real cornerRadius: island ? 12 : 14

    // Background: the island's jewel surface or the desktop's window colour.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        sourceComponent: split.island ? islandBackground : windowBackground
    }
    Component {
        id: islandBackground
        IslandJewelSurface {
            accent: IslandStyle.cyan
            isProminent: true
            cornerRadius: 12
        }
    }
    Component {
        id: windowBackground
        Rectangle { radius: 14; color: sysPalette.window }
    }

    Row {
        id: columns
        anchors.fill: parent

        // Sidebar
        Rectangle {
            id: sidebar
            width: split.splitModel.sidebarWidth
            height: parent.height
            color: split.island ? IslandStyle.black(0.16) : IslandStyle.withOpacity(split.foregroundSecondary, 0.08)
            readonly property real rowHeight: split.splitModel.sidebarRowHeight(height)

            Column {
                anchors.fill: parent
                anchors.margins: split.splitModel.sidebarPadding
                spacing: split.splitModel.sidebarRowSpacing
                Repeater {
                    model: split.splitModel.sectionTitles
                    delegate: Item {
                        id: sectionRow
                        required property string modelData
                        required property int index
                        readonly property bool selected: split.splitModel.selectedSection === modelData
                        objectName: "settingsSidebarRow_" + modelData
                        width: parent.width
                        height: sidebar.rowHeight
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData

                        Rectangle {
                            anchors.fill: parent
                            radius: 7
                            visible: sectionRow.selected
                            color: split.island ? IslandStyle.white(0.14) : IslandStyle.withOpacity(sysPalette.highlight, 0.16)
                        }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 10
                            spacing: 8
                            IslandSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: split.splitModel.sectionSymbols[sectionRow.index]
                                pointSize: 12
                                color: sectionTitle.color
                            }
                            Text {
                                id: sectionTitle
                                anchors.verticalCenter: parent.verticalCenter
                                text: sectionRow.modelData
                                textFormat: Text.PlainText
                                font: split.island ? IslandStyle.font("smallSemibold") : Qt.font({ pointSize: 10, weight: Font.DemiBold })
                                color: sectionRow.selected ? split.foregroundPrimary : split.foregroundSecondary
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 7; height: 7; radius: 3.5
                                color: Qt.rgba(1, 0.23, 0.19, 0.9)
                                visible: sectionRow.modelData === "Shortcuts" && split.splitModel.shortcutConflictErrorCount > 0
                                Accessible.name: "Shortcut conflicts"
                            }
                        }
                        MouseArea {
                            id: sectionArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: split.splitModel.selectSection(sectionRow.modelData)
                        }
                        IslandToolTip {
                            text: sectionRow.modelData
                            visible: sectionArea.containsMouse
                        }
                    }
                }
            }
        }

        Rectangle {
            width: 1
            height: parent.height - 12
            y: 6
            color: split.separatorColor
        }

        // The pane column: the section's title, then its rows, scrolled without bars.
        Flickable {
            id: pane
            objectName: "settingsPane"
            width: parent.width - sidebar.width - 1
            height: parent.height
            clip: true
            contentWidth: width
            contentHeight: paneColumn.height + 2 * paneColumn.y
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: paneColumn
                x: split.island ? 16 : 22
                y: split.island ? 10 : 18
                width: pane.width - 2 * x
                spacing: split.island ? 12 : 16

                Text {
                    objectName: "settingsPaneTitle"
                    text: split.splitModel.selectedSection
                    textFormat: Text.PlainText
                    font: split.island ? IslandStyle.font("title") : Qt.font({ pointSize: 15, weight: Font.DemiBold })
                    color: split.foregroundPrimary
                }
                Repeater {
                    model: split.splitModel.rows
                    delegate: SettingsRowView {
                        splitModel: split.splitModel
                        systemPalette: sysPalette
                        reduceMotion: split.reduceMotion
                        width: paneColumn.width
                    }
                }
            }
            // The rows come in with the state swap whenever the section changes.
            Connections {
                target: split.splitModel
                function onSelectedSectionChanged() {
                    pane.contentY = 0
                    if (!split.reduceMotion)
                        swapIn.restart()
                }
            }
            NumberAnimation {
                id: swapIn
                target: paneColumn
                property: "opacity"
                from: 0; to: 1
                duration: 160
                easing.type: Easing.OutCubic
            }
        }
    }

    // The clip's outline.
    Rectangle {
        anchors.fill: parent
        radius: split.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: split.borderColor
    }
}
