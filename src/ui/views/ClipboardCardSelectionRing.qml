pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// A card's outline in one of three looks: selected (a soft cyan glow along the edge under a bright
// gradient border), hovered (a lighter border) or idle (a faint one). Selected wins over hovered;
// `isPointerHovered` is the card's hover-chrome decision, not the raw pointer. Borders stay inside
// the edge, the glow reaches past it. Takes no input.
//
// The idle border is the glass's own edge (its overlay-ring chrome draws it in its cached picture),
// and the gradient border of the other two looks is made only while one of them shows: a strip of
// resting cards carries no shape of its own, which keeps scrolling as cheap as before.
Item {
    id: ring
    property bool isSelected: false
    property bool isPointerHovered: false
    property real cornerRadius: 10

    readonly property string look: ring.isSelected ? "selected" : ring.isPointerHovered ? "hovered" : "idle"
    readonly property color accent: IslandStyle.clipboardSelectionAccent
    readonly property color ringColor: IslandStyle.clipboardSelectionRing
    readonly property color lowlight: IslandStyle.black(0.44)

    enabled: false

    // The glow: a 3 pt stroke centred on the edge, softened by a wider, fainter one.
    Rectangle {
        visible: ring.isSelected
        anchors.fill: parent
        anchors.margins: -2.5
        radius: ring.cornerRadius + 2.5
        color: "transparent"
        border.width: 5
        border.color: IslandStyle.withOpacity(ring.accent, 0.12)
    }
    Rectangle {
        visible: ring.isSelected
        anchors.fill: parent
        anchors.margins: -1.5
        radius: ring.cornerRadius + 1.5
        color: "transparent"
        border.width: 3
        border.color: IslandStyle.withOpacity(ring.accent, 0.3)
    }
    // Made through the host: a Loader refuses a component bound to this file's scope.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: ring.look !== "idle"
        sourceComponent: IslandGradientBorder {
            objectName: "clipboardCardRingBorder"
            radius: ring.cornerRadius
            lineWidth: ring.isSelected ? 1.5 : 1
            colors: ring.isSelected ? [IslandStyle.withOpacity(ring.ringColor, 0.82), IslandStyle.withOpacity(ring.accent, 0.48), IslandStyle.withOpacity(ring.ringColor, 0.55)]
                                    : [IslandStyle.withOpacity(ring.ringColor, 0.5), IslandStyle.withOpacity(ring.accent, 0.22), ring.lowlight]
        }
    }
}
