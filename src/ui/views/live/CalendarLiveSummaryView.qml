pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The calendar card: the section header over one of four bodies (checking, connect, access off,
// the Now and Next tiles or a clear day), keyed by the calendar state's identity so a new state
// swaps the whole card once while changes within a state update in place.
Item {
    id: card
    objectName: "calendarLiveCard"
    required property LiveActivitiesViewModel viewModel
    property bool reduceMotion: false
    signal connectRequested()
    signal openSettingsRequested()

    readonly property bool isHovered: hover.hovered
    readonly property bool spacious: viewModel.isCalendarSpacious
    readonly property real radius: spacious ? 18 : 15
    readonly property color accent: viewModel.usesCalendarWarningAccent ? IslandStyle.orange : IslandStyle.white(0.34)
    readonly property int swapCount: swap.swapCount

    height: viewModel.calendarHeight
    scale: isHovered && !reduceMotion ? 1.005 : 1
    Behavior on scale { IslandNumberAnimation { curve: IslandStyle.spring(0.22, 0.86) } }

    HoverHandler { id: hover }

    IslandSwapContainer {
        id: swap
        objectName: "calendarStateSwap"
        property int swapCount: 0
        anchors.fill: parent
        key: card.viewModel.calendarStateIdentity
        onKeyChanged: swapCount += 1
        curve: IslandStyle.stateSwapAnimation(card.reduceMotion)
        insertion: card.reduceMotion ? ({ offsetX: 0, offsetY: 0, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
                                     : ({ offsetX: 0, offsetY: 4, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
        removal: card.reduceMotion ? ({ offsetX: 0, offsetY: 0, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
                                   : ({ offsetX: 0, offsetY: -4, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
        delegate: Component {
            Item {
                id: state
                property string swapKey: ""
                width: card.width
                height: card.height

                LiveCardSurface {
                    anchors.fill: parent
                    accent: card.accent
                    isHovered: card.isHovered
                    isProminent: card.viewModel.isCalendarSoloSection
                    showsGlow: card.isHovered
                    cornerRadius: card.radius
                }
                Column {
                    anchors {
                        fill: parent
                        leftMargin: card.spacious ? 10 : 8; rightMargin: card.spacious ? 10 : 8
                        topMargin: card.spacious ? 10 : 8; bottomMargin: card.spacious ? 10 : 4
                    }
                    spacing: 6
                    LiveSectionHeader {
                        symbol: "calendar"
                        title: "CALENDAR"
                        accent: IslandStyle.white(0.55)
                        iconSize: 11
                    }
                    Item {
                        id: body
                        width: parent.width
                        height: Math.max(0, parent.height - 17 - 6)

                        // Clear day (checking, or nothing left today).
                        Item {
                            anchors.fill: parent
                            visible: card.viewModel.calendarBody === "clear"
                            readonly property bool soloSpacious: card.viewModel.isCalendarSoloSection && card.spacious
                            Column {
                                anchors.centerIn: parent
                                width: parent.width
                                visible: parent.soloSpacious
                                spacing: 14
                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 52; height: 52; radius: 26
                                    color: IslandStyle.white(0.08)
                                    IslandSymbol {
                                        anchors.centerIn: parent
                                        name: "calendar.badge.checkmark"
                                        pointSize: 28
                                        width: 30; height: 30
                                        color: IslandStyle.white(0.42)
                                    }
                                }
                                Column {
                                    width: parent.width
                                    spacing: 5
                                    IslandText {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        text: card.viewModel.calendarTitle
                                        font: IslandStyle.font("title")
                                    }
                                    IslandText {
                                        objectName: "calendarPlaceholderSubtitle"
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        text: card.viewModel.calendarSubtitle
                                        font: IslandStyle.font("body")
                                        color: IslandStyle.textSecondary
                                        maximumLineCount: 2
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.horizontalCenter: card.spacious ? parent.horizontalCenter : undefined
                                visible: !parent.soloSpacious
                                spacing: card.spacious ? 0 : 10
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: card.spacious ? 42 : 38; height: width; radius: width / 2
                                    color: IslandStyle.white(0.08)
                                    IslandSymbol {
                                        anchors.centerIn: parent
                                        name: "calendar.badge.checkmark"
                                        pointSize: card.spacious ? 22 : 19
                                        width: pointSize + 2; height: pointSize + 2
                                        color: IslandStyle.white(0.42)
                                    }
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 3
                                    IslandText {
                                        objectName: "calendarPlaceholderTitle"
                                        text: card.viewModel.calendarTitle
                                        font: IslandStyle.font(card.spacious ? "bodySemibold" : "smallSemibold")
                                    }
                                    IslandText {
                                        objectName: "calendarCompactSubtitle"
                                        width: Math.min(implicitWidth, body.width - 60)
                                        text: card.viewModel.calendarSubtitle
                                        font: IslandStyle.font("caption")
                                        color: IslandStyle.textSecondary
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }

                        // Connect / access off.
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            visible: card.viewModel.calendarBody === "permission"
                            spacing: card.spacious ? 12 : 10
                            Rectangle {
                                id: warnIcon
                                anchors.verticalCenter: parent.verticalCenter
                                width: card.spacious ? 44 : 40; height: width; radius: width / 2
                                color: IslandStyle.withOpacity(IslandStyle.orange, 0.12)
                                IslandSymbol {
                                    anchors.centerIn: parent
                                    name: "calendar.badge.exclamationmark"
                                    pointSize: card.spacious ? 22 : 19
                                    width: pointSize + 2; height: pointSize + 2
                                    color: IslandStyle.orange
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                // Four children and the 8 pt spacer between the texts and the button: three gaps.
                                width: parent.width - warnIcon.width - button.width - 3 * parent.spacing - 8
                                spacing: 4
                                IslandText {
                                    objectName: "calendarPermissionTitle"
                                    width: parent.width
                                    text: card.viewModel.calendarTitle
                                    font: IslandStyle.font(card.spacious ? "title" : "bodySemibold")
                                    maximumLineCount: 3
                                    wrapMode: Text.Wrap
                                }
                                IslandText {
                                    objectName: "calendarPermissionSubtitle"
                                    width: parent.width
                                    text: card.viewModel.calendarSubtitle
                                    font: IslandStyle.font("caption")
                                    color: IslandStyle.textSecondary
                                    maximumLineCount: card.spacious ? 2 : 1
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                }
                            }
                            Item { width: 8; height: 1 }
                            Item {
                                id: button
                                objectName: "calendarPermissionButton"
                                anchors.verticalCenter: parent.verticalCenter
                                readonly property bool disabled: card.viewModel.isCalendarButtonDisabled
                                width: buttonRow.implicitWidth + 24
                                height: card.spacious ? 30 : 28
                                opacity: disabled ? 0.6 : 1
                                Rectangle {
                                    anchors.fill: parent
                                    radius: height / 2
                                    color: IslandStyle.elevatedFill
                                    border.width: 1
                                    border.color: IslandStyle.border
                                }
                                Row {
                                    id: buttonRow
                                    anchors.centerIn: parent
                                    spacing: 6
                                    // Made from its file while a request runs: the toolkit's
                                    // indicator stays out of the island until it is needed.
                                    Loader {
                                        anchors.verticalCenter: parent.verticalCenter
                                        active: card.viewModel.isCalendarRequestInFlight
                                        visible: active
                                        width: 20; height: 20
                                        source: Qt.resolvedUrl("CalendarRequestSpinner.qml")
                                    }
                                    IslandText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: card.viewModel.calendarButtonTitle
                                        font: IslandStyle.font("smallSemibold")
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: !button.disabled
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: {
                                        if (card.viewModel.calendarActionOpensSettings)
                                            card.openSettingsRequested()
                                        else
                                            card.connectRequested()
                                    }
                                }
                            }
                        }

                        // The Now and Next tiles.
                        Row {
                            anchors { left: parent.left; right: parent.right; top: parent.top }
                            visible: card.viewModel.calendarBody === "events"
                            spacing: 10
                            CalendarEventColumn {
                                width: (parent.width - 10) / 2
                                viewModel: card.viewModel
                                column: card.viewModel.nowColumn
                                isCurrentRole: true
                                isSpacious: card.spacious
                                columnHeight: card.viewModel.calendarColumnHeight
                                reduceMotion: card.reduceMotion
                            }
                            CalendarEventColumn {
                                width: (parent.width - 10) / 2
                                viewModel: card.viewModel
                                column: card.viewModel.nextColumn
                                isCurrentRole: false
                                isSpacious: card.spacious
                                columnHeight: card.viewModel.calendarColumnHeight
                                reduceMotion: card.reduceMotion
                            }
                        }
                    }
                }
            }
        }
    }
}
