pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The sections down the side of the settings: symbol and title per row, a plate behind the
// selected one, a red dot on Shortcuts while keys conflict, and the title as a tooltip. A click
// selects the section. Rows have no hover look and never take focus.
Rectangle {
    id: sidebar
    required property SettingsSplitModel splitModel
    required property SystemPalette systemPalette
    required property color foregroundPrimary
    required property color foregroundSecondary
    readonly property bool island: splitModel.island
    readonly property real rowHeight: splitModel.sidebarRowHeight(height)

    color: island ? IslandStyle.black(0.16) : IslandStyle.withOpacity(foregroundSecondary, 0.08)

    // The plate behind the selected section's row.
    Rectangle {
        x: sidebar.splitModel.sidebarPadding
        y: sidebar.splitModel.sidebarPadding + sidebar.splitModel.selectedSectionIndex * (sidebar.rowHeight + sidebar.splitModel.sidebarRowSpacing)
        width: sidebar.width - 2 * sidebar.splitModel.sidebarPadding
        height: sidebar.rowHeight
        radius: 7
        color: sidebar.island ? IslandStyle.white(0.14) : IslandStyle.withOpacity(sidebar.systemPalette.highlight, 0.16)
    }
    // A section's tooltip, made when the pointer first comes over its row.
    Component {
        id: sectionTip
        IslandToolTip { }
    }

    Column {
        anchors.fill: parent
        anchors.margins: sidebar.splitModel.sidebarPadding
        spacing: sidebar.splitModel.sidebarRowSpacing
        Repeater {
            model: sidebar.splitModel.sectionTitles
            delegate: Item {
                id: sectionRow
                required property string modelData
                required property int index
                readonly property bool selected: sidebar.splitModel.selectedSection === modelData
                // The pointer has been over the row, so its tooltip is made.
                property bool pointedAt: false
                objectName: "settingsSidebarRow_" + modelData
                width: parent.width
                height: sidebar.rowHeight
                Accessible.role: Accessible.Button
                Accessible.name: modelData

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 10
                    spacing: 8
                    IslandSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: sidebar.splitModel.sectionSymbols[sectionRow.index]
                        pointSize: 12
                        color: sectionTitle.color
                    }
                    Text {
                        id: sectionTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: sectionRow.modelData
                        textFormat: Text.PlainText
                        font: sidebar.island ? IslandStyle.font("smallSemibold") : Qt.font({ pointSize: 10, weight: Font.DemiBold })
                        color: sectionRow.selected ? sidebar.foregroundPrimary : sidebar.foregroundSecondary
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: Qt.rgba(1, 0.23, 0.19, 0.9)
                        visible: sectionRow.modelData === "Shortcuts" && sidebar.splitModel.shortcutConflictErrorCount > 0
                        Accessible.name: "Shortcut conflicts"
                    }
                }
                MouseArea {
                    id: sectionArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onContainsMouseChanged: {
                        if (containsMouse && !sectionRow.pointedAt) {
                            sectionRow.pointedAt = true
                            const tip = sectionTip.createObject(sectionRow, { parent: sectionRow, text: sectionRow.modelData })
                            if (tip)
                                tip.visible = Qt.binding(() => sectionArea.containsMouse)
                        }
                    }
                    onClicked: sidebar.splitModel.selectSection(sectionRow.modelData)
                }
            }
        }
    }
}
