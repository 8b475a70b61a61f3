import QtQuick
import Kalvor

// The island's multi-line text field (task notes): plain white text, no chrome, wrapping by
// word, at most `maximumNumberOfLines` lines tall. A longer text scrolls within the field: the
// line with the cursor is always in view, and the wheel moves through the rest. Focus follows
// `isFocused` like the one-line field.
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
    // How far the text is scrolled up inside the field.
    property real scrollY: 0
    readonly property real maximumScrollY: Math.max(0, edit.height - field.height)
    onMaximumScrollYChanged: field.revealCursor()
    signal focusChange(bool focused)
    signal command(string command)

    implicitWidth: 240
    // Every line of the plain text is as tall as the next, so the field is a whole number of lines
    // tall and a scrolled text never shows a sliver of the line above.
    readonly property real lineHeight: edit.contentHeight / Math.max(1, edit.lineCount)
    implicitHeight: Math.min(edit.implicitHeight, edit.topPadding + edit.bottomPadding + field.lineHeight * maximumNumberOfLines)
    clip: true

    TextEdit {
        id: edit
        width: parent.width
        y: -field.scrollY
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
        onCursorRectangleChanged: field.revealCursor()
        Keys.onTabPressed: function(event) { field.command("moveFocusForward"); event.accepted = true }
        Keys.onBacktabPressed: function(event) { field.command("moveFocusBackward"); event.accepted = true }
    }
    WheelHandler {
        enabled: field.maximumScrollY > 0
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: function(event) {
            const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * field.lineHeight
            field.scrollY = Math.max(0, Math.min(field.maximumScrollY, field.scrollY - step))
        }
    }
    function revealCursor() {
        const caret = edit.cursorRectangle
        let scroll = field.scrollY
        if (caret.y < scroll)
            scroll = caret.y
        else if (caret.y + caret.height > scroll + field.height)
            scroll = caret.y + caret.height - field.height
        field.scrollY = Math.max(0, Math.min(field.maximumScrollY, scroll))
    }
    // After the text was changed from outside (which puts the cursor at the start).
    function placeCursorAtEnd() {
        edit.cursorPosition = edit.length
        field.revealCursor()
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
