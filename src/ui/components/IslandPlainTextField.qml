import QtQuick
import Kalvor

// The island's one-line text field: white text on the island's own surface with no frame, no
// focus ring and no highlight. Its keyboard focus follows `isFocused` (and is claimed again if
// something takes it); Tab and Shift+Tab are handed to `command` instead of moving focus.
Item {
    id: field
    property alias text: input.text
    property bool isFocused: false
    property string style: "body" // "title" (17 semibold) or "body" (13 medium)
    property bool isEnabled: true
    property string placeholder: ""
    readonly property alias editor: input
    signal focusChange(bool focused)
    signal command(string command) // "moveFocusForward" or "moveFocusBackward"

    implicitHeight: input.implicitHeight
    implicitWidth: 200

    TextInput {
        id: input
        anchors.fill: parent
        enabled: field.isEnabled
        color: IslandStyle.white(0.96)
        selectionColor: IslandStyle.withOpacity(IslandStyle.cyan, 0.35)
        selectedTextColor: "white"
        cursorDelegate: Rectangle {
            width: 1.5
            color: IslandStyle.white(0.92)
            visible: (parent as TextInput)?.cursorVisible ?? false
        }
        font: field.style === "title" ? IslandStyle.systemFont(17, Font.DemiBold) : IslandStyle.systemFont(13, Font.Medium)
        clip: true
        selectByMouse: true
        activeFocusOnTab: false
        onActiveFocusChanged: field.focusChange(activeFocus)
        Keys.onTabPressed: function(event) { field.command("moveFocusForward"); event.accepted = true }
        Keys.onBacktabPressed: function(event) { field.command("moveFocusBackward"); event.accepted = true }
    }
    IslandText {
        anchors.fill: parent
        visible: input.length === 0 && field.placeholder.length > 0
        text: field.placeholder
        font: input.font
        color: IslandStyle.textPlaceholder
        elide: Text.ElideRight
    }
    IslandTextFocusClaim {
        target: input
        focused: field.isFocused
        singleLine: true
    }
}
