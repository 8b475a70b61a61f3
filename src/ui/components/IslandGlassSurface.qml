import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Kalvor

// The layered glass background of island cards, strips, chips and panels. Placed behind its
// owner's content at the owner's size; the owner animates the flags, the surface itself never
// animates.
Item {
    id: surface
    property color accent: IslandStyle.cyan
    property bool isHovered: false
    property bool isProminent: false
    property bool isSelected: false
    property bool showsGlow: false
    property real cornerRadius: 18
    property string chromeStyle: "standard" // "standard", "jewel" or "clipboard"
    property bool usesOverlaySelectionRing: false
    property bool fadesEdgeStroke: false

    readonly property var look: IslandStyle.glassSurface(accent, isHovered, isProminent, isSelected, showsGlow,
                                                         chromeStyle, usesOverlaySelectionRing)

    // Shadows first, behind everything. The black drop shadow of the surface look is not drawn:
    // every glass surface sits on the island's near-black shell, where it cannot be seen, and it
    // would cost a full-size shader pass on every frame of the island's growth.
    Effects.RectangularGlow {
        anchors.fill: parent
        anchors.topMargin: surface.look.accentGlow.y
        anchors.bottomMargin: -surface.look.accentGlow.y
        visible: surface.look.accentGlow.radius > 0 && surface.look.accentGlow.color.a > 0
        glowRadius: surface.look.accentGlow.radius / 2
        spread: 0.1
        cornerRadius: surface.cornerRadius + glowRadius
        color: surface.look.accentGlow.color
    }

    IslandRoundedShape {
        anchors.fill: parent
        topRadius: surface.cornerRadius; bottomRadius: surface.cornerRadius
        fillColor: IslandStyle.baseFill
    }
    IslandRoundedShape {
        anchors.fill: parent
        topRadius: surface.cornerRadius; bottomRadius: surface.cornerRadius
        fillColor: surface.look.elevatedFill
    }
    IslandRoundedShape {
        anchors.fill: parent
        topRadius: surface.cornerRadius; bottomRadius: surface.cornerRadius
        fillGradient: LinearGradient {
            x1: 0; y1: 0; x2: 0; y2: surface.height
            GradientStop { position: 0.0; color: surface.look.topGraphiteFill }
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 1.0; color: surface.look.bottomGraphiteFill }
        }
    }
    // Tints over the whole bounding rectangle.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: IslandStyle.withOpacity(surface.accent, surface.look.accentWashOpacity) }
            GradientStop { position: 0.5; color: IslandStyle.withOpacity(surface.accent, surface.look.accentWashOpacity * 0.28) }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: 0; centerY: 0; centerRadius: 220; focalX: 0; focalY: 0
                GradientStop { position: 0.0; color: IslandStyle.withOpacity(surface.accent, surface.look.cornerGlowOpacity) }
                GradientStop { position: 0.5; color: IslandStyle.withOpacity(surface.accent, surface.look.cornerGlowOpacity * 0.42) }
                GradientStop { position: 1.0; color: "transparent" }
            }
            startX: 0; startY: 0
            PathLine { x: surface.width; y: 0 }
            PathLine { x: surface.width; y: surface.height }
            PathLine { x: 0; y: surface.height }
            PathLine { x: 0; y: 0 }
        }
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: 0; centerY: 0; centerRadius: 180; focalX: 0; focalY: 0
                GradientStop { position: 0.0; color: IslandStyle.withOpacity(surface.accent, surface.look.jewelGlowOpacity) }
                GradientStop { position: 1.0; color: "transparent" }
            }
            startX: 0; startY: 0
            PathLine { x: surface.width; y: 0 }
            PathLine { x: surface.width; y: surface.height }
            PathLine { x: 0; y: surface.height }
            PathLine { x: 0; y: 0 }
        }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: IslandStyle.black(0.32 * 0.55) }
            GradientStop { position: 1.0; color: IslandStyle.black(0.32) }
        }
    }

    IslandGradientBorder {
        anchors.fill: parent
        radius: surface.cornerRadius
        lineWidth: surface.look.borderWidth
        colors: surface.look.borderColors
        opacity: surface.fadesEdgeStroke ? 0.82 : 1
    }
    Rectangle {
        anchors { top: parent.top; left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12 }
        height: 1
        color: surface.look.innerHighlight
    }
    Rectangle {
        anchors { bottom: parent.bottom; left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14 }
        height: 1
        radius: 0.5
        color: IslandStyle.withOpacity(surface.accent, surface.look.accentLineOpacity * 0.7)
    }
}
