import QtQuick
import Kalvor

// The settings panes inside the island. The island hands every content view the same context (IslandTabContext); each view
// takes what it needs from it.
Item {
    id: view
    required property IslandTabContext context

    IslandModePlaceholder {
        anchors.fill: parent
        symbol: "gearshape"
        accent: IslandStyle.cyan
    }
}
