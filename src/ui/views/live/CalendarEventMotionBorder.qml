pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Kalvor

// An event tile's animated outline: "current" laps a bright segment around the tile every 7.2 s
// over a steady stroke and glow; "startingSoon" pulses the whole outline. The steady layers are
// plain strokes drawn once; each frame only moves the segment (a short polyline of the outline,
// built in C++ for the phase) or changes the pulse's opacities and widths. Under the software
// renderer the segment is a CalendarOutlineSegment, painted straight into the frame: a changing
// Shape there draws a second frame after each one. Frames run only while the outline shows in an
// exposed window, Reduce Motion or not. It takes no pointer input.
Item {
    id: border
    required property LiveActivitiesViewModel viewModel
    property color accent: IslandStyle.white(0.42)
    // "current", "startingSoon" or "" (none).
    property string mode: ""
    property real cornerRadius: 12
    property real phase: 0
    // The segment's polyline at the current phase (tile coordinates).
    property var segmentPoints: []
    // The stroke's inset from the tile's edge.
    readonly property real segmentInset: 1.2
    property real pulse: 0
    readonly property bool isRunning: frames.running
    readonly property bool paintsSegment: GraphicsInfo.api === GraphicsInfo.Software
    enabled: false

    FrameAnimation {
        id: frames
        running: border.mode !== "" && border.visible && border.Window.window !== null && border.Window.window.visible
        onTriggered: {
            if (border.mode === "current") {
                border.phase = border.viewModel.motionPhase()
                if (!border.paintsSegment)
                    border.segmentPoints = border.viewModel.motionSegment(border.width, border.height, border.cornerRadius, border.segmentInset)
            } else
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
        // The moving segment: its glow, the accent line and its white core, strokes of one
        // polyline (0.26 of the outline from the phase, built in C++) with round caps and joins.
        // Only the segment's own bounds change from frame to frame.
        CalendarOutlineSegment {
            objectName: "outlineSegmentPicture"
            anchors.fill: parent
            visible: border.paintsSegment
            phase: border.paintsSegment ? border.phase : 0
            cornerRadius: border.cornerRadius
            inset: border.segmentInset
            glowColor: IslandStyle.withOpacity(border.accent, 0.22)
            lineColor: IslandStyle.withOpacity(border.accent, 0.95)
            coreColor: IslandStyle.white(0.58)
        }
        Shape {
            objectName: "outlineSegment"
            anchors.fill: parent
            visible: !border.paintsSegment && border.segmentPoints.length > 1
            ShapePath {
                strokeColor: IslandStyle.withOpacity(border.accent, 0.22)
                strokeWidth: 7
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathPolyline { path: border.segmentPoints }
            }
            ShapePath {
                strokeColor: IslandStyle.withOpacity(border.accent, 0.95)
                strokeWidth: 2.35
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathPolyline { path: border.segmentPoints }
            }
            ShapePath {
                strokeColor: IslandStyle.white(0.58)
                strokeWidth: 0.8
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathPolyline { path: border.segmentPoints }
            }
        }
    }
}
