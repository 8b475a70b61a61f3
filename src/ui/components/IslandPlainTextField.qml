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
    // At most this many characters as drawn (0: no bound). What an edit puts past it is removed
    // from what the edit inserted, so the text typed before stays and the cursor stays put.
    property int maximumLength: 0
    // The text as it was after the last edit, within the bound.
    property string textWithinLength: ""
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
        // Declared here, the check runs before the owner's own text handler: the owner only ever
        // sees the text within the bound.
        onTextChanged: field.keepWithinLength()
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
    function keepWithinLength() {
        if (field.maximumLength > 0) {
            const overflow = IslandTextLength.overflowOfEdit(field.textWithinLength, input.text, field.maximumLength)
            if (!overflow.isEmpty) {
                // The removal changes the text again and comes back here within the bound.
                input.remove(overflow.start, overflow.end)
                return
            }
        }
        field.textWithinLength = input.text
    }
    IslandTextFocusClaim {
        target: input
        focused: field.isFocused
        singleLine: true
    }
}
