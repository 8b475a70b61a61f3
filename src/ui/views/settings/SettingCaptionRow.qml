import QtQuick
import Kalvor

// A line of explanation between rows, without a plate. The Permissions pane's footnote is one,
// read out under its own name with the text as its description.
SettingRowShell {
    id: row
    property bool footnote: false
    plated: false
    contentHeight: caption.height

    Text {
        id: caption
        width: parent.width
        text: row.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        leftPadding: 2
        font: row.captionFont()
        color: row.island ? IslandStyle.textTertiary : row.secondary
        Accessible.name: row.footnote ? "Other permissions" : row.title
        Accessible.description: row.footnote ? row.title : ""
    }
}
