pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import Kalvor

// The settings as a sidebar of sections beside the selected section's pane, drawn in the window
// style (the desktop's palette) or in the island style (the island's tokens). Both surfaces make
// one; the split model holds the surface's state and applies what the user does.
Item {
    id: split
    required property SettingsSplitModel splitModel
    property bool reduceMotion: false
    // Whether the window style's background is drawn here. A root that already fills this area
    // with the same palette colour says no, so a frame does not fill it twice.
    property bool drawsWindowBackground: true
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
        active: split.island || split.drawsWindowBackground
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

        SettingsSidebarList {
            id: sidebar
            width: split.splitModel.sidebarWidth
            height: parent.height
            splitModel: split.splitModel
            systemPalette: sysPalette
            foregroundPrimary: split.foregroundPrimary
            foregroundSecondary: split.foregroundSecondary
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
                    // One delegate per kind of row; a kind this view does not know reads as a caption.
                    delegate: DelegateChooser {
                        role: "kind"
                        DelegateChoice {
                            roleValue: "caption"
                            SettingCaptionRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "footnote"
                            SettingCaptionRow { footnote: true; splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "header"
                            SettingSectionHeader { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "toggle"
                            SettingToggleRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "guarded"
                            SettingGuardedToggleRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "disclosure"
                            SettingDisclosureRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "picker"
                            SettingShortcutPickerRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "readonly"
                            SettingShortcutRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "slider"
                            SettingSliderRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "action"
                            SettingActionRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "snooze"
                            SettingSnoozePresetsRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "resolve"
                            SettingShortcutConflictResolveCard { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            roleValue: "aboutHeader"
                            SettingsAboutIdentityHeader { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
                        DelegateChoice {
                            SettingCaptionRow { splitModel: split.splitModel; systemPalette: sysPalette; reduceMotion: split.reduceMotion; width: paneColumn.width }
                        }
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
