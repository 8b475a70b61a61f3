import QtQuick
import Kalvor

// A calm, empty panel marked with its mode's symbol: what a content mode shows until its own
// view is part of the island.
Item {
    id: placeholder
    property string symbol: "sparkles"
    property color accent: IslandStyle.cyan

    IslandGlassSurface {
        anchors.fill: parent
        anchors.topMargin: 8
        accent: placeholder.accent
        cornerRadius: 18
        opacity: 0.55
    }
    IslandSymbol {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 4
        name: placeholder.symbol
        pointSize: 26
        width: 30; height: 30
        color: IslandStyle.white(0.16)
    }
}
