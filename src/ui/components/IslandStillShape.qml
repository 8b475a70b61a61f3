pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Kalvor

// A large rounded shape that changes seldom (the shell's fill, the base fill, the cinema washes),
// with the outline and fill of `IslandRoundedShape`. Under the software renderer it is one painted
// picture (`IslandShapePicture`) while its size rests: that renderer redraws a Shape whole whenever
// anything over it changes, a picture only where the change lies. Under other renderers, and
// while it is being resized, it is the Shape itself.
Item {
    id: still
    property real topRadius: 0
    property real bottomRadius: 0
    property real inset: 0
    property color fillColor: "transparent"
    property ShapeGradient fillGradient: null

    readonly property bool isSoftware: GraphicsInfo.api === GraphicsInfo.Software
    // The picture is shown only while the size rests (see IslandSizeRest); the Shape draws the
    // frames of a resize.
    readonly property bool paintsPicture: isSoftware && sizeRest.atRest

    IslandSizeRest {
        id: sizeRest
        target: still
        watches: still.isSoftware
    }
    Repeater {
        model: still.isSoftware ? 1 : 0
        delegate: IslandShapePicture {
            width: still.width
            height: still.height
            visible: still.paintsPicture
            topRadius: still.topRadius
            bottomRadius: still.bottomRadius
            inset: still.inset
            fillColor: still.fillColor
            fillGradient: still.fillGradient
        }
    }
    IslandRoundedShape {
        width: still.width
        height: still.height
        visible: !still.paintsPicture
        topRadius: still.topRadius
        bottomRadius: still.bottomRadius
        inset: still.inset
        fillColor: still.fillColor
        fillGradient: still.fillGradient
    }
}
