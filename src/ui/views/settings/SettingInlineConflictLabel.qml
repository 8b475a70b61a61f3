import QtQuick
import Kalvor

// One shortcut conflict told in a line of its own, wrapped to the width it is given.
Text {
    id: label
    required property string message

    text: message
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
}
