import QtQuick
import Kalvor

// The small icon-and-caption heading of a Live section ("CALENDAR", "NOW PLAYING").
Item {
    id: heading
    property string symbol: ""
    property string title: ""
    property color accent: IslandStyle.mint
    property real iconSize: 11

    implicitWidth: row.implicitWidth
    implicitHeight: 17

    Row {
        id: row
        spacing: 5
        IslandSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: heading.symbol
            pointSize: heading.iconSize
            width: heading.iconSize * 1.1
            height: heading.iconSize * 1.1
            color: heading.accent
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: heading.title
            font: IslandStyle.trackedFont(10, Font.DemiBold, IslandStyle.liveSectionTracking(heading.title))
            color: IslandStyle.white(0.5)
        }
    }
}
