import QtQuick
import Kalvor

// The look of every labelled task action (Cancel, Back, Delete, Complete...): a tinted glass pill
// with an icon and a title. Hover brightens its fill and border and either lifts it a little or
// steps its brightness. The hit area is the whole rounded shape, corners included. It never takes
// keyboard focus; `clicked` is the caller's action.
Item {
    id: label
    property string title: ""
    property string systemImage: ""
    property color accent: IslandStyle.mint
    property bool isProminent: false
    // A fixed width; below 0 the label takes the width it is given.
    property real fixedWidth: -1
    property font labelFont: IslandStyle.font("captionSemibold")
    property bool usesHoverLift: true
    property bool forceRestingAppearance: false
    property bool reduceMotion: false
    property bool isHovered: false
    readonly property bool pressed: tap.pressed
    readonly property real iconPointSize: TasksTabStyle.actionIconPointSize(height)
    readonly property real fillOpacity: TasksTabStyle.actionFillOpacity(isProminent, isHovered)
    readonly property real borderOpacity: TasksTabStyle.actionBorderOpacity(isProminent, isHovered)
    signal clicked()

    width: fixedWidth >= 0 ? fixedWidth : implicitWidth
    implicitWidth: row.implicitWidth + 24
    height: 30
    activeFocusOnTab: false
    Accessible.role: Accessible.Button
    Accessible.name: title

    onForceRestingAppearanceChanged: if (forceRestingAppearance) isHovered = false

    // The hover and press look, on one face so the hit area stays put.
    Item {
        id: face
        anchors.fill: parent
        scale: (label.usesHoverLift ? IslandStyle.hoverScale(label.isHovered, label.reduceMotion, label.isProminent) : 1)
               * (label.pressed && !label.reduceMotion ? 0.97 : 1)
        transform: Translate { y: label.usesHoverLift ? IslandStyle.hoverOffset(label.isHovered, label.reduceMotion) : 0 }
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }

        IslandJewelSurface {
            anchors.fill: parent
            accent: label.accent
            isHovered: label.isHovered
            isProminent: label.isProminent
            isSelected: label.isHovered
            cornerRadius: 10
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            antialiasing: true
            color: IslandStyle.withOpacity(label.accent, label.fillOpacity)
            border.width: 1
            border.color: IslandStyle.withOpacity(label.accent, label.borderOpacity)
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            IslandSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: label.iconPointSize + 2
                height: label.iconPointSize + 2
                name: label.systemImage
                pointSize: label.iconPointSize
                color: IslandStyle.textPrimary
                visible: label.systemImage.length > 0
            }
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: label.title
                font: label.labelFont
                color: IslandStyle.textPrimary
            }
        }
        // Without the lift, hover steps the brightness: a white wash gives the same step on every
        // renderer.
        Rectangle {
            objectName: "brightnessWash"
            anchors.fill: parent
            radius: 10
            antialiasing: true
            color: "white"
            opacity: !label.usesHoverLift && label.isHovered ? 0.04 : 0
            Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
        // Pressed: a faint accent edge and a slight dim.
        Rectangle {
            anchors.fill: parent
            radius: 10
            antialiasing: true
            color: label.pressed ? IslandStyle.black(0.02) : "transparent"
            border.width: 1
            border.color: IslandStyle.withOpacity(label.accent, label.pressed ? 0.18 : 0)
        }
    }

    // The whole radius-10 shape reacts, transparent corners included.
    containmentMask: hitShape
    IslandRoundedShape {
        id: hitShape
        anchors.fill: parent
        topRadius: 10
        bottomRadius: 10
        fillColor: "#01000000"
        opacity: 0
    }
    HoverHandler {
        id: hover
        onHoveredChanged: label.isHovered = hovered
    }
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: label.clicked()
    }
}
