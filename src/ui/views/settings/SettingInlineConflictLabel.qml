import QtQuick
import Kalvor

// One shortcut conflict told beside its picker: the severity's symbol in its tint, then the line,
// wrapped under itself to the width it is given and aligned with the symbol's top.
Row {
    id: label
    required property string symbol
    required property color tint
    required property string message
    required property font font
    required property color textColor

    spacing: 5
    Accessible.role: Accessible.StaticText
    Accessible.name: message

    IslandSymbol {
        id: icon
        objectName: "conflictSymbol"
        y: 1
        name: label.symbol
        pointSize: 10
        color: label.tint
    }
    Text {
        objectName: "conflictMessage"
        width: label.width - icon.width - label.spacing
        text: label.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: label.font
        color: label.textColor
    }
}
