import QtQuick
import Kalvor

// Stands in for a cover that is missing or does not decode: a soft gradient in the card's accent
// with a symbol.
Rectangle {
    id: placeholder
    property color accent: IslandStyle.cyan
    property string symbol: "music.note"
    radius: Math.min(12, width * 0.2)
    gradient: Gradient {
        GradientStop { position: 0; color: IslandStyle.withOpacity(placeholder.accent, 0.26) }
        GradientStop { position: 1; color: IslandStyle.white(0.05) }
    }
    border.width: 1
    border.color: IslandStyle.white(0.08)
    IslandSymbol {
        anchors.centerIn: parent
        name: placeholder.symbol
        pointSize: Math.max(8, placeholder.width * 0.34)
        width: pointSize * 1.15
        height: pointSize * 1.15
        color: IslandStyle.white(0.55)
    }
}
