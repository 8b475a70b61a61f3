import QtQuick
import QtQuick.Shapes
import Kalvor

// A small indeterminate progress indicator: a tinted arc that turns while it is on screen and
// stops while hidden.
Item {
    id: spinner
    property color color: IslandStyle.cyan
    implicitWidth: 16
    implicitHeight: 16

    Shape {
        id: arc
        anchors.fill: parent
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: Math.max(0, spinner.width / 2 - 1.5)
                radiusY: Math.max(0, spinner.height / 2 - 1.5)
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            objectName: "spinnerTurn"
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.visible && spinner.opacity > 0 && spinner.Window.window !== null && spinner.Window.window.visible
        }
    }
}
