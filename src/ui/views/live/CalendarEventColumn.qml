import QtQuick
import Kalvor

// One tile of the calendar card: "Now" (the event in progress) or "Next". Its values come from
// the view-model's column state at the tab's shared "now"; it only draws. A click anywhere on the
// tile opens the meeting link when there is one it may open.
Item {
    id: tile
    required property LiveActivitiesViewModel viewModel
    required property CalendarEventColumnState column
    property bool isCurrentRole: true
    property bool isSpacious: false
    property real columnHeight: 80
    property bool reduceMotion: false
    readonly property bool isHovered: hover.hovered
    readonly property string tier: !isSpacious ? "compact" : columnHeight >= 132 ? "tall" : "regular"
    readonly property bool isCompact: tier === "compact"
    readonly property bool isTall: tier === "tall"
    readonly property real titleSize: isCurrentRole ? (isTall ? 21 : isCompact ? 15 : 17) : (isTall ? 19 : isCompact ? 15 : 16)
    readonly property real hPad: isCurrentRole ? (isTall ? 12 : 10) : (isTall ? 11 : 9)
    readonly property real vPad: isTall ? 14 : isCompact ? 6 : 9

    objectName: isCurrentRole ? "liveNowTile" : "liveNextTile"
    height: columnHeight
    Accessible.role: column.isButton ? Accessible.Button : Accessible.StaticText
    Accessible.name: column.accessibilityLabel

    transform: Translate { y: tile.isHovered && !tile.reduceMotion ? -1 : 0 }
    scale: tile.isHovered && !tile.reduceMotion ? 1.01 : 1
    Behavior on scale { IslandNumberAnimation { curve: IslandStyle.spring(0.22, 0.86) } }

    LiveCardSurface {
        anchors.fill: parent
        accent: tile.column.accentColor
        isHovered: tile.isHovered
        isProminent: tile.isCurrentRole
        showsGlow: tile.isCurrentRole && tile.column.hasEvent
        cornerRadius: 12
    }
    CalendarEventMotionBorder {
        objectName: "eventMotionBorder"
        anchors.fill: parent
        viewModel: tile.viewModel
        accent: tile.column.accentColor
        cornerRadius: 12
        mode: tile.column.isCurrentHighlight ? "current" : tile.column.startsSoonHighlight ? "startingSoon" : ""
        visible: mode !== ""
    }
    Rectangle {
        objectName: "accentBar"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; topMargin: 10; bottomMargin: 10 }
        width: tile.column.accentBarWidth
        radius: width / 2
        color: tile.column.accentColor
        opacity: tile.column.hasEvent ? tile.column.accentBarOpacity : 0
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: tile.isHovered ? tile.column.hoveredBorderColor : tile.column.borderColor
    }

    Column {
        id: content
        anchors { fill: parent; leftMargin: tile.hPad; rightMargin: tile.hPad; topMargin: tile.vPad; bottomMargin: tile.vPad }
        spacing: tile.isTall ? 8 : tile.isCompact ? 3 : 5
        clip: true

        // Header row.
        Item {
            width: parent.width
            height: 17
            Row {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                IslandSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: tile.isCurrentRole ? "calendar.badge.clock" : "calendar"
                    readonly property real size: tile.isTall ? 13 : tile.isCurrentRole ? 12 : 11
                    pointSize: size
                    width: size + 2; height: size + 2
                    color: tile.column.accentColor
                }
                IslandText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.isCurrentRole ? "Now" : "Next"
                    font: IslandStyle.font(tile.isTall ? "bodySemibold" : "smallSemibold")
                    color: tile.isCurrentRole ? IslandStyle.textSecondary : IslandStyle.textTertiary
                }
            }
            Row {
                id: trail
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 4
                readonly property real room: Math.max(0, parent.width - heading.width - 6)
                IslandText {
                    objectName: "compactCalendarName"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.isCompact && tile.column.hasEvent
                    width: Math.min(implicitWidth, Math.max(0, trail.room - (badge.visible ? badge.width + 4 : 0)))
                    elide: Text.ElideRight
                    text: tile.column.calendarName
                    font: IslandStyle.font("microSemibold")
                    color: IslandStyle.textTertiary
                }
                Rectangle {
                    id: badge
                    objectName: "meetingBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.column.hasMeetingURL
                    height: tile.isTall ? 24 : 20
                    width: badgeSymbol.width + 14
                    radius: height / 2
                    color: IslandStyle.withOpacity(tile.column.accentColor, 0.3)
                    border.width: 1
                    border.color: IslandStyle.white(0.1)
                    IslandSymbol {
                        id: badgeSymbol
                        anchors.centerIn: parent
                        name: "video.fill"
                        readonly property real size: tile.isTall ? 11 : 10
                        pointSize: size
                        width: size + 2; height: size + 2
                        color: IslandStyle.textPrimary
                    }
                }
            }
        }

        // Event rows or the empty message.
        IslandText {
            objectName: "eventTitle"
            width: parent.width
            text: tile.column.hasEvent ? tile.column.title : tile.column.emptyTitle
            font: IslandStyle.systemFont(tile.titleSize, Font.DemiBold)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(tile.titleSize * 0.82)
            maximumLineCount: tile.column.hasEvent ? (tile.isTall ? 2 : 1) : 2
            wrapMode: maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
            elide: Text.ElideRight
        }
        IslandText {
            objectName: "eventSubtitle"
            width: parent.width
            text: tile.column.hasEvent ? tile.column.subtitle : tile.column.emptySubtitle
            font: IslandStyle.font(!tile.column.hasEvent ? (tile.isTall ? "body" : "caption")
                                   : tile.isTall ? "body" : tile.isCompact ? "microSemibold" : "captionSemibold")
            color: tile.column.hasEvent ? IslandStyle.textSecondary : IslandStyle.textTertiary
            maximumLineCount: tile.column.hasEvent ? (tile.isTall ? 2 : 1) : 2
            wrapMode: maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
            elide: Text.ElideRight
        }
        IslandText {
            objectName: "eventMetadata"
            width: parent.width
            visible: tile.column.hasEvent && !tile.isCompact
            text: tile.column.providerName.length > 0 ? tile.column.providerName + "  ·  " + tile.column.calendarName
                                                      : tile.column.calendarName
            font: IslandStyle.font(tile.isTall ? "caption" : "microSemibold")
            color: IslandStyle.textTertiary
            elide: Text.ElideRight
        }
    }

    HoverHandler {
        id: hover
        cursorShape: tile.column.hasMeetingURL ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        objectName: "tileTap"
        onTapped: if (tile.column.hasMeetingURL) tile.viewModel.openEventURL(tile.isCurrentRole)
    }
    IslandHoverToolTip {
        objectName: "meetingToolTip"
        shown: tile.isHovered && tile.column.meetingHelpText.length > 0
        text: tile.column.meetingHelpText
    }
}
