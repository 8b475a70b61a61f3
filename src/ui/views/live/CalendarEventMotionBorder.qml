pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Kalvor

// An event tile's animated outline: "current" laps a bright segment around the tile every 7.2 s
// over a steady stroke and glow; "startingSoon" pulses the whole outline. The steady layers are
// plain strokes drawn once; each frame only moves the segment (a dash whose offset advances) or
// changes the pulse's opacities and widths. Frames run only while the outline shows in an exposed
// window, Reduce Motion or not. It takes no pointer input.
Item {
    id: border
    required property LiveActivitiesViewModel viewModel
    property color accent: IslandStyle.white(0.42)
    // "current", "startingSoon" or "" (none).
    property string mode: ""
    property real cornerRadius: 12
    property real phase: 0
    property real pulse: 0
    readonly property bool isRunning: frames.running
    enabled: false

    FrameAnimation {
        id: frames
        running: border.mode !== "" && border.visible && border.Window.window !== null && border.Window.window.visible
        onTriggered: {
            if (border.mode === "current")
                border.phase = border.viewModel.motionPhase()
            else
                border.pulse = border.viewModel.motionPulse()
        }
    }

    // ---- startingSoon ----
    Item {
        anchors.fill: parent
        visible: border.mode === "startingSoon"
        Rectangle {
            // The glow, drawn as a wider, fainter stroke.
            anchors.fill: parent
            radius: border.cornerRadius
            color: "transparent"
            border.width: 6.7
            border.color: IslandStyle.withOpacity(border.accent, 0.16 + 0.18 * border.pulse)
            opacity: 0.6
        }
        Rectangle {
            anchors.fill: parent
            radius: border.cornerRadius
            color: "transparent"
            border.width: 1.7
            border.color: IslandStyle.withOpacity(border.accent, 0.42 + 0.22 * border.pulse)
        }
        Rectangle {
            anchors.fill: parent
            radius: border.cornerRadius
            color: "transparent"
            border.width: 0.7
            border.color: IslandStyle.white(0.12 + 0.08 * border.pulse)
        }
    }

    // ---- current ----
    Item {
        id: current
        anchors.fill: parent
        visible: border.mode === "current"
        Rectangle {
            anchors.fill: parent
            radius: border.cornerRadius
            color: "transparent"
            border.width: 6.35
            border.color: IslandStyle.withOpacity(border.accent, 0.2)
            opacity: 0.6
        }
        Rectangle {
            anchors.fill: parent
            radius: border.cornerRadius
            color: "transparent"
            border.width: 1.2
            border.color: IslandStyle.withOpacity(border.accent, 0.42)
        }
        // The moving segment: its glow, the accent line and its white core, each a dash of 0.26 of
        // the outline's length whose offset follows the phase.
        Repeater {
            model: [{ width: 7, color: IslandStyle.withOpacity(border.accent, 0.22) },
                    { width: 2.35, color: IslandStyle.withOpacity(border.accent, 0.95) },
                    { width: 0.8, color: IslandStyle.white(0.58) }]
            delegate: Shape {
                id: segment
                required property var modelData
                readonly property real inset: 1.2
                readonly property real w: current.width - 2 * segment.inset
                readonly property real h: current.height - 2 * segment.inset
                readonly property real r: Math.max(0, Math.min(border.cornerRadius - segment.inset, segment.w / 2, segment.h / 2))
                readonly property real pathLength: 2 * (segment.w - 2 * segment.r) + 2 * (segment.h - 2 * segment.r) + 2 * Math.PI * segment.r
                readonly property real lw: modelData.width
                anchors.fill: parent
                visible: segment.w > 0 && segment.h > 0
                ShapePath {
                    strokeColor: segment.modelData.color
                    strokeWidth: segment.lw
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [segment.pathLength * 0.26 / segment.lw, segment.pathLength * 0.74 / segment.lw]
                    dashOffset: -border.phase * segment.pathLength / segment.lw
                    // From the top edge's left end, clockwise.
                    startX: segment.inset + segment.r; startY: segment.inset
                    PathLine { x: segment.inset + segment.w - segment.r; y: segment.inset }
                    PathArc { x: segment.inset + segment.w; y: segment.inset + segment.r; radiusX: segment.r; radiusY: segment.r }
                    PathLine { x: segment.inset + segment.w; y: segment.inset + segment.h - segment.r }
                    PathArc { x: segment.inset + segment.w - segment.r; y: segment.inset + segment.h; radiusX: segment.r; radiusY: segment.r }
                    PathLine { x: segment.inset + segment.r; y: segment.inset + segment.h }
                    PathArc { x: segment.inset; y: segment.inset + segment.h - segment.r; radiusX: segment.r; radiusY: segment.r }
                    PathLine { x: segment.inset; y: segment.inset + segment.r }
                    PathArc { x: segment.inset + segment.r; y: segment.inset; radiusX: segment.r; radiusY: segment.r }
                }
            }
        }
    }
}
