pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The row across the top of the open island: status dot, title and Mirror button on the left, a
// blank gap under the camera housing, the tab bar and the Settings button on the right.
Item {
    id: header
    required property NotchPanelPresentation presentation
    required property SettingsStore settings
    property bool isExpanded: true
    property bool hasHardwareNotch: false
    property real headerNotchGap: 0
    property bool reduceMotion: false
    property bool isLiveMediaPlaying: false
    property string liveSubtitle: ""
    signal selectTab(string tab)
    signal openMirror()
    signal openSettings()

    readonly property string contentModeKind: presentation.contentModeKind
    readonly property string selectedTab: presentation.selectedTab
    readonly property bool isLiveTabSelected: presentation.isLiveTabSelected
    readonly property bool usesLiveTitleTypography: isExpanded && isLiveTabSelected
    readonly property real titleSpringResponse: settings.animationResponse > 0 ? settings.animationResponse : 0.34

    implicitHeight: 64 + (hasHardwareNotch ? 0 : 7)

    function tabIndex(tab: string): int {
        switch (tab) {
        case "Live": return 0
        case "Clipboard": return 1
        case "Tasks": return 2
        }
        return -1
    }
    function tabSymbol(tab: string): string {
        switch (tab) {
        case "Live": return "sparkles"
        case "Clipboard": return "doc.on.clipboard"
        }
        return "checklist"
    }

    // The whole padded rectangle is the header's: clicks on blank parts stop here.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: false }

    Rectangle {
        anchors.fill: parent
        color: IslandStyle.black(0.22)
    }

    Item {
        id: row
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 18; rightMargin: 18 }
        height: 64

        // Left group: title group, Mirror button, flexible space.
        Row {
            id: leftGroup
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            spacing: 6

            Row {
                id: titleGroup
                objectName: "headerTitleGroup"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                LiveHeaderStatusDot {
                    id: statusDot
                    objectName: "liveStatusDot"
                    anchors.verticalCenter: parent.verticalCenter
                    isEmphasized: header.isLiveTabSelected
                    isPulsing: header.isLiveMediaPlaying
                    reduceMotion: header.reduceMotion
                }
                IslandSwapContainer {
                    id: titleSwap
                    anchors.verticalCenter: parent.verticalCenter
                    width: item ? item.implicitWidth : 0
                    height: item ? item.implicitHeight : 0
                    key: header.presentation.contentModeIdentity
                    curve: header.reduceMotion ? IslandStyle.easeOut(0.12)
                                               : IslandStyle.spring(header.titleSpringResponse, 0.9)
                    animated: header.presentation.panel.isPanelSettled
                    // Every title shows the current mode's title, so one that has left serves again.
                    recyclesViews: true
                    delegate: Component {
                        IslandText {
                            property string swapKey: ""
                            objectName: "headerTitle"
                            // A title waiting to serve again lays out no text at each switch.
                            text: swapKey !== "" ? header.presentation.headerTitleText : ""
                            color: "white"
                            font: header.usesLiveTitleTypography ? IslandStyle.trackedFont(12.5, Font.Bold, 1.1)
                                                                 : IslandStyle.systemFont(15, Font.DemiBold)
                        }
                    }
                }
                IslandText {
                    objectName: "headerSubtitle"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: header.isLiveTabSelected && header.liveSubtitle.length > 0
                    text: header.liveSubtitle
                    font: IslandStyle.systemFont(10, Font.Medium)
                    color: IslandStyle.white(0.44)
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, Math.max(0, row.width - header.headerNotchGap - rightGroup.width - 180))
                }
            }

            HeaderCircleButton {
                objectName: "mirrorButton"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "person.crop.square.badge.camera"
                isActive: header.contentModeKind === "mirror"
                help: "Mirror"
                reduceMotion: header.reduceMotion
                onActivated: header.openMirror()
            }
        }

        // The blank gap under the camera housing, centred on the island.
        Item {
            id: notchGap
            anchors.centerIn: parent
            width: header.headerNotchGap
            height: parent.height
        }

        Row {
            id: rightGroup
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 8

            Item {
                id: tabBar
                objectName: "tabBar"
                width: tabs.width + 6
                height: tabs.height + 6
                anchors.verticalCenter: parent.verticalCenter

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    antialiasing: true
                    color: IslandStyle.white(0.07)
                    border.width: 1
                    border.color: IslandStyle.white(0.11)
                }

                // The selection capsule moves from tab to tab instead of fading.
                Rectangle {
                    id: selectionCapsule
                    objectName: "tabSelectionCapsule"
                    readonly property int index: header.tabIndex(header.selectedTab)
                    visible: index >= 0
                    y: 3
                    x: 3 + Math.max(0, index) * (36 + 4)
                    width: 36
                    height: 34
                    radius: height / 2
                    antialiasing: true
                    color: IslandStyle.white(0.16)
                    Behavior on x {
                        enabled: !header.reduceMotion
                        IslandNumberAnimation { curve: IslandStyle.hoverAnimation() }
                    }
                }

                Row {
                    id: tabs
                    x: 3
                    y: 3
                    spacing: 4
                    Repeater {
                        model: ["Live", "Clipboard", "Tasks"]
                        delegate: Item {
                            id: tabButton
                            required property string modelData
                            readonly property string tab: modelData
                            readonly property string symbol: header.tabSymbol(modelData)
                            objectName: "tab" + tabButton.tab
                            width: 36
                            height: 34
                            readonly property bool active: header.selectedTab === tabButton.tab
                            HeaderIconButtonLabel {
                                anchors.fill: parent
                                symbol: tabButton.symbol
                                isActive: tabButton.active
                                shape: "capsule"
                                inactiveOpacity: 0.38
                                reduceMotion: header.reduceMotion
                                isHovered: tabArea.containsMouse
                                // The moving capsule stands in for the active face fill.
                                opacity: 1
                            }
                            MouseArea {
                                id: tabArea
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: header.selectTab(tabButton.tab)
                                IslandHoverToolTip { shown: tabArea.containsMouse; text: tabButton.tab }
                            }
                            Accessible.role: Accessible.PageTab
                            Accessible.name: tabButton.tab
                        }
                    }
                }
            }

            HeaderCircleButton {
                objectName: "settingsButton"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "gearshape"
                isActive: header.contentModeKind === "settings"
                help: "Settings"
                reduceMotion: header.reduceMotion
                onActivated: header.openSettings()
            }
        }
    }
}
