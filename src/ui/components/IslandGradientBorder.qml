pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Kalvor

// A border drawn inside the edge of a continuous rounded rectangle, filled with a linear gradient
// from the top-leading to the bottom-trailing corner through evenly spaced `colors` (2 or 3).
// Under the software renderer it is one painted picture (`IslandShapePicture`) while its size
// rests, which that renderer redraws only where something over it changes; under other renderers,
// and while it is resized, a Shape.
Item {
    id: border
    property real radius: 0
    property real lineWidth: 1
    property var colors: []

    readonly property color first: colors.length > 0 ? colors[0] : "transparent"
    readonly property color middle: colors.length > 2 ? colors[1] : first
    readonly property color last: colors.length > 1 ? colors[colors.length - 1] : first
    readonly property bool isSoftware: GraphicsInfo.api === GraphicsInfo.Software
    // A picture only while the size rests: the Shape draws the frames of a resize.
    readonly property bool paintsPicture: isSoftware && sizeRest.atRest

    LinearGradient {
        id: gradient
        x1: 0; y1: 0; x2: border.width; y2: border.height
        GradientStop { position: 0.0; color: border.first }
        GradientStop { position: 0.5; color: border.colors.length > 2 ? border.middle
                                                               : Qt.rgba((border.first.r + border.last.r) / 2, (border.first.g + border.last.g) / 2,
                                                                         (border.first.b + border.last.b) / 2, (border.first.a + border.last.a) / 2) }
        GradientStop { position: 1.0; color: border.last }
    }

    IslandSizeRest {
        id: sizeRest
        target: border
        watches: border.isSoftware
    }
    Repeater {
        model: border.isSoftware ? 1 : 0
        delegate: IslandShapePicture {
            width: border.width
            height: border.height
            visible: border.paintsPicture
            topRadius: border.radius
            bottomRadius: border.radius
            ringWidth: border.lineWidth
            fillGradient: gradient
        }
    }
    Shape {
        width: border.width
        height: border.height
        visible: !border.paintsPicture
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: -1
            fillRule: ShapePath.OddEvenFill
            fillGradient: gradient
            PathSvg { path: IslandStyle.ringPath(border.width, border.height, border.radius, border.lineWidth) }
        }
    }
}
