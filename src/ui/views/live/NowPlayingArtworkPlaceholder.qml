import QtQuick
import Kalvor

// Stands in for a cover that is missing or does not decode: a dark gradient from the top-leading
// to the bottom-trailing corner. While a cover is expected (`loading`) it carries a hint of the
// accent, or of the palette when there is one; otherwise (idle) it shows a faint note whose size
// never follows the tile's. It runs no animation of its own.
Rectangle {
    id: placeholder
    property bool loading: false
    property color accent: IslandStyle.cyan
    // The palette's colours; invalid without a palette.
    property color primary: "transparent"
    property color secondary: "transparent"
    readonly property bool hasPalette: primary.a > 0
    readonly property var gradientColors: !loading ? [Qt.rgba(0.040, 0.045, 0.055, 1), Qt.rgba(0.028, 0.030, 0.036, 1), IslandStyle.white(0.03)]
                                          : hasPalette ? [Qt.rgba(0.030, 0.032, 0.038, 1), IslandStyle.withOpacity(primary, 0.09), IslandStyle.withOpacity(secondary, 0.035)]
                                                       : [Qt.rgba(0.038, 0.040, 0.046, 1), IslandStyle.withOpacity(accent, 0.08), IslandStyle.white(0.025)]
    radius: 12
    antialiasing: true
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: placeholder.gradientColors[0] }
        GradientStop { position: 0.5; color: placeholder.gradientColors[1] }
        GradientStop { position: 1; color: placeholder.gradientColors[2] }
    }
    IslandSymbol {
        objectName: "artworkPlaceholderNote"
        anchors.centerIn: parent
        visible: !placeholder.loading
        name: "music.note"
        pointSize: 22
        width: 26
        height: 26
        color: IslandStyle.white(0.28)
    }
}
