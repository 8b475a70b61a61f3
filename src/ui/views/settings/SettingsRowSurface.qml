import QtQuick
import Kalvor

// The island's row plate: a faint fill and hairline that brighten while the pointer is over the
// row, with a cyan tint from the leading edge fading in over them.
Rectangle {
    id: surface
    property bool hovered: false

    radius: 9
    color: hovered ? IslandStyle.white(0.08) : IslandStyle.white(0.045)
    border.width: 1
    border.color: hovered ? IslandStyle.withOpacity(IslandStyle.cyan, 0.35) : IslandStyle.border
    Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }

    Rectangle {
        // The leading cyan tint.
        anchors.fill: parent
        radius: parent.radius
        opacity: surface.hovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: IslandStyle.withOpacity(IslandStyle.cyan, 0.10) }
            GradientStop { position: 0.6; color: "transparent" }
        }
    }
}
