import QtQuick
import Kalvor

// The island's multi-line text field (task notes): plain white text, no chrome, wrapping by
// word, at most `maximumNumberOfLines` lines. Focus follows `isFocused` like the one-line field.
Item {
    id: field
    property alias text: edit.text
    property bool isFocused: false
    property bool isEnabled: true
    // At most this many characters as drawn (0: no bound). What an edit puts past it is removed
    // from what the edit inserted, so the text typed before stays and the cursor stays put.
    property int maximumLength: 0
    // The text as it was after the last edit, within the bound.
    property string textWithinLength: ""
    property int maximumNumberOfLines: 6
    readonly property alias editor: edit
    signal focusChange(bool focused)
    signal command(string command)

    implicitWidth: 240
    implicitHeight: Math.min(edit.implicitHeight, edit.font.pixelSize * 1.4 * maximumNumberOfLines)
    clip: true

    TextEdit {
        id: edit
        width: parent.width
        readOnly: !field.isEnabled
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.WordWrap
        color: IslandStyle.white(0.96)
        selectionColor: IslandStyle.withOpacity(IslandStyle.cyan, 0.35)
        selectedTextColor: "white"
        font: IslandStyle.systemFont(13, Font.Medium)
        selectByMouse: true
        activeFocusOnTab: false
        cursorDelegate: Rectangle {
            width: 1.5
            color: IslandStyle.white(0.92)
            visible: (parent as TextEdit)?.cursorVisible ?? false
        }
        onActiveFocusChanged: field.focusChange(activeFocus)
        // Declared here, the check runs before the owner's own text handler: the owner only ever
        // sees the text within the bound.
        onTextChanged: field.keepWithinLength()
        Keys.onTabPressed: function(event) { field.command("moveFocusForward"); event.accepted = true }
        Keys.onBacktabPressed: function(event) { field.command("moveFocusBackward"); event.accepted = true }
    }
    function keepWithinLength() {
        if (field.maximumLength > 0) {
            const overflow = IslandTextLength.overflowOfEdit(field.textWithinLength, edit.text, field.maximumLength)
            if (!overflow.isEmpty) {
                // The removal changes the text again and comes back here within the bound.
                edit.remove(overflow.start, overflow.end)
                return
            }
        }
        field.textWithinLength = edit.text
    }
    IslandTextFocusClaim {
        target: edit
        focused: field.isFocused
        singleLine: false
    }
}
