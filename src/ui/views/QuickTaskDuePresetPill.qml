import QtQuick
import Kalvor

// One due (or snooze) preset: a mint capsule with its raw-value title. Selected and keyboard-
// focused pills read primary; the border follows the first matching state: keyboard-focused
// 0.72 / 1.5 pt, selected 0.42, hovered 0.28, resting 0.14. It never takes keyboard focus.
Item {
    id: pill
    property string title: ""
    property bool isSelected: false
    property bool isKeyboardFocused: false
    property bool reduceMotion: false
    property bool isHovered: hover.hovered
    readonly property bool pressed: tap.pressed
    readonly property real borderOpacity: isKeyboardFocused ? 0.72 : isSelected ? 0.42 : isHovered ? 0.28 : 0.14
    readonly property real borderWidth: isKeyboardFocused ? 1.5 : 1
    readonly property color textColor: isSelected || isKeyboardFocused ? IslandStyle.textPrimary : IslandStyle.textSecondary
    signal clicked()

    implicitWidth: Math.max(36, label.implicitWidth + 16)
    height: 26
    activeFocusOnTab: false
    Accessible.role: Accessible.Button
    Accessible.name: title

    Item {
        anchors.fill: parent
        scale: pill.pressed && !pill.reduceMotion ? 0.97 : 1
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.pressAnimation() } }
        IslandJewelSurface {
            anchors.fill: parent
            accent: IslandStyle.mint
            cornerRadius: 13
            isHovered: pill.isHovered || pill.isKeyboardFocused
            isSelected: pill.isSelected || pill.isKeyboardFocused
        }
        Rectangle {
            objectName: "pillBorder"
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            color: pill.pressed ? IslandStyle.black(0.02) : "transparent"
            border.width: pill.borderWidth
            border.color: IslandStyle.withOpacity(IslandStyle.mint, pill.borderOpacity)
        }
        IslandText {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, pill.width - 8)
            horizontalAlignment: Text.AlignHCenter
            text: pill.title
            font: IslandStyle.font("captionSemibold")
            color: pill.textColor
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: font.pointSize * 0.82
            minimumPixelSize: Math.floor(font.pixelSize * 0.82)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    HoverHandler { id: hover }
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: pill.clicked()
    }
}
