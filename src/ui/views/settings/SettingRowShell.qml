pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The frame every settings row sits in: the padded plate drawn for the surface's style (the
// desktop's palette in the window, the island's lit surface in the island), the whole plate as
// the hover area, and the row's content inside the padding. Headers, captions, the conflict card
// and About's header sit in it without a plate. A disabled row is drawn faded. Each kind of row
// is a shell with its content; the row's own values come from the pane model's roles.
Item {
    id: shell
    required property SettingsSplitModel splitModel
    required property SystemPalette systemPalette
    required property int index
    required property string key
    required property string title
    required property string subtitle
    required property bool rowEnabled
    required property bool nested
    required property string blockedMessage
    required property bool showsBlockedMessage
    property bool reduceMotion: false
    // Whether the row sits on a plate; each kind of row says.
    property bool plated: true
    // The height of the row's content; the plate adds its padding.
    property real contentHeight: 0
    // A bar along the plate's leading edge (a picker's conflict); transparent: none.
    property color accentBarColor: "transparent"
    default property alias content: slot.data

    readonly property bool island: splitModel.island
    readonly property color primary: island ? IslandStyle.textPrimary : systemPalette.windowText
    readonly property color secondary: island ? IslandStyle.textSecondary : systemPalette.placeholderText
    readonly property color accent: island ? IslandStyle.cyan : systemPalette.highlight

    function titleFont(): font { return island ? IslandStyle.font("bodySemibold") : Qt.font({ pointSize: 10, weight: Font.DemiBold }) }
    function captionFont(): font { return island ? IslandStyle.font("caption") : Qt.font({ pointSize: 8, weight: Font.Medium }) }

    objectName: "settingsRow_" + (key !== "" ? key : title)
    height: contentHeight + (plated ? 18 : 0)
    opacity: rowEnabled ? 1 : 0.5

    // The plate of the surface's style, made only for a plated row: the window's is the palette's
    // secondary text colour, faint, the same under the pointer; the island's rises while the
    // pointer is over it, the whole plate being its hover area.
    IslandComponentHost {
        anchors.fill: parent
        anchors.leftMargin: shell.nested ? 14 : 0
        fillsWidth: true
        fillsHeight: true
        active: shell.plated
        sourceComponent: shell.island ? islandPlate : windowPlate
    }
    Component {
        id: windowPlate
        Rectangle {
            radius: 9
            color: IslandStyle.withOpacity(shell.systemPalette.placeholderText, 0.08)
            border.width: 1
            border.color: IslandStyle.withOpacity(shell.systemPalette.placeholderText, 0.14)
        }
    }
    Component {
        id: islandPlate
        SettingsRowSurface {
            hovered: plateHover.containsMouse
            MouseArea {
                id: plateHover
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
            }
        }
    }
    Rectangle {
        objectName: "conflictAccentBar"
        visible: shell.accentBarColor.a > 0
        x: (shell.nested ? 14 : 0) + 2
        y: 8
        width: 3
        height: Math.max(0, shell.height - 16)
        radius: shell.island ? 10 : 9
        color: shell.accentBarColor
    }
    Item {
        id: slot
        x: (shell.plated ? 12 : 0) + (shell.nested ? 14 : 0)
        y: shell.plated ? 9 : 0
        width: shell.width - x - (shell.plated ? 12 : 0)
        height: shell.contentHeight
    }
}
