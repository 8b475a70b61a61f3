import QtQuick
import Kalvor

// The Live tab. The island hands every content view the same context (IslandTabContext); each view
// takes what it needs from it.
Item {
    id: view
    required property IslandTabContext context

    IslandModePlaceholder {
        anchors.fill: parent
        symbol: "sparkles"
        accent: IslandStyle.white(1)
    }
}
