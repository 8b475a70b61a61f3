pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Kalvor

// A large rounded shape that changes seldom (the shell's fill, the base fill, the cinema washes),
// with the outline and fill of `IslandRoundedShape`. Under the software renderer it is one painted picture (`IslandShapePicture`): that
// renderer redraws a Shape whole whenever anything over it changes, a picture only where the
// change lies. Under other renderers it is the Shape itself.
Item {
    id: still
    property real topRadius: 0
    property real bottomRadius: 0
    property real inset: 0
    property color fillColor: "transparent"
    property ShapeGradient fillGradient: null

    readonly property bool paintsPicture: GraphicsInfo.api === GraphicsInfo.Software

    Repeater {
        model: still.paintsPicture ? 1 : 0
        delegate: IslandShapePicture {
            width: still.width
            height: still.height
            topRadius: still.topRadius
            bottomRadius: still.bottomRadius
            inset: still.inset
            fillColor: still.fillColor
            fillGradient: still.fillGradient
        }
    }
    Repeater {
        model: still.paintsPicture ? 0 : 1
        delegate: IslandRoundedShape {
            width: still.width
            height: still.height
            topRadius: still.topRadius
            bottomRadius: still.bottomRadius
            inset: still.inset
            fillColor: still.fillColor
            fillGradient: still.fillGradient
        }
    }
}
