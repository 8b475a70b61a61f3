pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The ready step's Alt row: two Alt keycaps, then "opens the island", in an outlined card. The
// badges' scale and opacity and the outline's strength are the pulse's (at rest: 1, 0.88, 0.22).
//
// Where a frame repaints only what changed (Qt's software renderer), the pulsing copy draws its
// outline in pieces, its four sides and four corners, in the pulse's strongest colour shown at the
// outline's strength: a pulse frame then repaints a thin frame around the card and the two badges,
// not the whole card. Elsewhere the card's own border draws it.
Rectangle {
    id: card
    property real badgeScale: 1
    property real badgeOpacity: 0.88
    property real outlineOpacity: 0.22
    // Whether the outline is drawn in pieces (only where the renderer repaints what changed).
    property bool outlineInPieces: false
    // Whether each badge is drawn once into a layer that the pulse then scales and fades.
    property bool badgesAsLayers: false
    // The outline's strongest colour, at the height of the pulse.
    readonly property real outlinePeak: 0.4

    implicitHeight: altRow.implicitHeight + 28
    radius: 12
    color: IslandStyle.elevatedFill
    border.width: card.outlineInPieces ? 0 : 1
    border.color: card.outlineInPieces ? "transparent" : IslandStyle.withOpacity(IslandStyle.cyan, card.outlineOpacity)

    // Made in this file's own context (a Loader's context is refused by a bound component).
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.outlineInPieces
        sourceComponent: outlinePieces
    }
    Component {
        id: outlinePieces
        Item {
            id: outline
            objectName: "altRowOutline"
            opacity: Math.min(1, card.outlineOpacity / card.outlinePeak)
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
            objectName: "firstAltBadge"
            anchors.verticalCenter: parent.verticalCenter
            scale: card.badgeScale
            opacity: card.badgeOpacity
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
            anchors.verticalCenter: parent.verticalCenter
            scale: card.badgeScale
            opacity: card.badgeOpacity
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
}
