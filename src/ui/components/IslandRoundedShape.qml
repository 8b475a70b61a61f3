import QtQuick
import QtQuick.Shapes
import Kalvor

// A rectangle with continuous-curvature corners (top and bottom radii may differ), filled with
// a colour or a gradient. `inset` shrinks the outline on every side (used to stroke inside an
// edge).
Shape {
    id: shape
    property real topRadius: 0
    property real bottomRadius: 0
    property real inset: 0
    property color fillColor: "transparent"
    property ShapeGradient fillGradient: null
    property color strokeColor: "transparent"
    property real strokeWidth: 0

    containsMode: Shape.FillContains

    ShapePath {
        // A transparent fill colour switches the fill off, gradient included.
        fillColor: shape.fillGradient ? "white" : shape.fillColor
        fillGradient: shape.fillGradient
        strokeColor: shape.strokeColor
        strokeWidth: shape.strokeWidth > 0 ? shape.strokeWidth : -1
        joinStyle: ShapePath.MiterJoin
        capStyle: ShapePath.FlatCap
        startX: 0
        startY: 0
        PathSvg {
            path: shape.width > 2 * shape.inset && shape.height > 2 * shape.inset
                  ? IslandStyle.roundedPath(shape.width - 2 * shape.inset, shape.height - 2 * shape.inset,
                                            Math.max(0, shape.topRadius - shape.inset),
                                            Math.max(0, shape.bottomRadius - shape.inset))
                  : ""
        }
    }
    transform: Translate { x: shape.inset; y: shape.inset }
}
