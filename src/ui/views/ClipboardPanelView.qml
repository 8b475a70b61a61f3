import QtQuick
import Kalvor

// The Clipboard tab. The island hands every content view the same context (IslandTabContext); each view
// takes what it needs from it.
Item {
    id: view
    required property IslandTabContext context

    IslandModePlaceholder {
        anchors.fill: parent
        symbol: "doc.on.clipboard"
        accent: IslandStyle.cyan
    }
}
