pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The ready step's Alt row: two Alt keycaps, then "opens the island", in an outlined card. At rest
// the badges are at scale 1 and opacity 0.88 and the outline at 0.22 cyan. While `pulsing`, one
// animation eases them up to 1.06, 1 and 0.4 in 0.9 s and back, for ever.
//
// The pulse moves only the scale and opacity of items already built: a frame of it changes no
// geometry and lays out nothing. So the pulsing outline is an item of its own, drawn in the pulse's
// strongest colour and shown at the outline's strength by its opacity, in place of the card's
// border (a border whose colour changes is a new shape at every frame). Where a frame repaints
// only what changed (Qt's software renderer), that outline is drawn in pieces, its four sides and
// four corners, so a pulse frame repaints a thin frame around the card and the two badges, not the
// whole card.
Rectangle {
    id: card
    // Whether the badges and the outline pulse.
    property bool pulsing: false
    // Whether the pulsing outline is drawn in pieces (only where the renderer repaints what changed).
    property bool outlineInPieces: false
    // Whether each badge is drawn once into a layer that the pulse then scales and fades.
    property bool badgesAsLayers: false
    readonly property real restingBadgeOpacity: 0.88
    readonly property real restingOutlineOpacity: 0.22
    readonly property real peakBadgeScale: 1.06
    // The outline's strongest colour, at the height of the pulse.
    readonly property real outlinePeak: 0.4
    readonly property int pulseHalfPeriod: 900

    implicitHeight: altRow.implicitHeight + 28
    radius: 12
    color: IslandStyle.elevatedFill
    border.width: card.pulsing ? 0 : 1
    border.color: card.pulsing ? "transparent" : IslandStyle.withOpacity(IslandStyle.cyan, card.restingOutlineOpacity)

    // The pulsing outline, made in this file's own context (a Loader's context is refused by a
    // bound component). Its opacity is the outline's strength over its peak.
    IslandComponentHost {
        id: outlineHost
        objectName: "altRowOutline"
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.pulsing
        opacity: (card.restingOutlineOpacity + (card.outlinePeak - card.restingOutlineOpacity) * card.pulsePhase) / card.outlinePeak
        sourceComponent: card.outlineInPieces ? outlinePieces : outlineRing
    }
    Component {
        id: outlineRing
        Rectangle {
            radius: card.radius
            color: "transparent"
            border.width: 1
            border.color: IslandStyle.withOpacity(IslandStyle.cyan, card.outlinePeak)
        }
    }
    Component {
        id: outlinePieces
        Item {
            id: outline
            objectName: "altRowOutlinePieces"
            readonly property color stroke: IslandStyle.withOpacity(IslandStyle.cyan, card.outlinePeak)
            // The sides, between the corners.
            Rectangle { x: card.radius; width: card.width - 2 * card.radius; height: 1; color: outline.stroke }
            Rectangle { x: card.radius; y: card.height - 1; width: card.width - 2 * card.radius; height: 1; color: outline.stroke }
            Rectangle { y: card.radius; width: 1; height: card.height - 2 * card.radius; color: outline.stroke }
            Rectangle { x: card.width - 1; y: card.radius; width: 1; height: card.height - 2 * card.radius; color: outline.stroke }
            // The corners: each shows one quarter of a ring of the card's radius.
            Repeater {
                model: 4
                Item {
                    id: corner
                    required property int index
                    readonly property bool trailing: index % 2 === 1
                    readonly property bool lower: index >= 2
                    x: corner.trailing ? card.width - card.radius : 0
                    y: corner.lower ? card.height - card.radius : 0
                    width: card.radius
                    height: card.radius
                    clip: true
                    Rectangle {
                        x: corner.trailing ? -card.radius : 0
                        y: corner.lower ? -card.radius : 0
                        width: 2 * card.radius
                        height: 2 * card.radius
                        radius: card.radius
                        color: "transparent"
                        border.width: 1
                        border.color: outline.stroke
                    }
                }
            }
        }
    }

    Row {
        id: altRow
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        OptionKeyBadge {
            id: firstBadge
            objectName: "firstAltBadge"
            anchors.verticalCenter: parent.verticalCenter
            scale: 1 + (card.peakBadgeScale - 1) * card.pulsePhase
            opacity: card.restingBadgeOpacity + (1 - card.restingBadgeOpacity) * card.pulsePhase
            layer.enabled: card.badgesAsLayers
            layer.smooth: true
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: ","
            font: IslandStyle.font("bodySemibold")
            color: IslandStyle.textTertiary
            Accessible.ignored: true
        }
        OptionKeyBadge {
            id: secondBadge
            objectName: "secondAltBadge"
            anchors.verticalCenter: parent.verticalCenter
            scale: 1 + (card.peakBadgeScale - 1) * card.pulsePhase
            opacity: card.restingBadgeOpacity + (1 - card.restingBadgeOpacity) * card.pulsePhase
            layer.enabled: card.badgesAsLayers
            layer.smooth: true
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            text: "opens the island"
            font: IslandStyle.font("body")
            color: IslandStyle.textSecondary
        }
    }

    // One animation for the whole pulse: the phase eases from 0 to 1 and back, for ever, and the
    // badges and the outline follow it (0 at rest).
    property real pulsePhase
    SequentialAnimation on pulsePhase {
        id: pulse
        objectName: "altRowPulse"
        running: card.pulsing
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: card.pulseHalfPeriod; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: card.pulseHalfPeriod; easing.type: Easing.InOutQuad }
        // Stopped, the row is back at rest.
        onRunningChanged: {
            if (!running)
                card.pulsePhase = 0;
        }
    }
}
