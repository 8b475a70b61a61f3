import QtQuick
import Kalvor

// A row's title and subtitle, with the warning line of a refused change beneath them. It takes
// the width of its row less what the row's control needs.
Column {
    id: labels
    required property SettingRowShell shell
    property real reservedWidth: 0

    spacing: 2
    width: parent ? parent.width - reservedWidth : 0

    Text {
        width: parent.width
        text: labels.shell.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: labels.shell.titleFont()
        color: labels.shell.primary
    }
    Text {
        width: parent.width
        visible: labels.shell.subtitle !== ""
        text: labels.shell.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: labels.shell.captionFont()
        color: labels.shell.secondary
    }
    Text {
        objectName: "blockedMessage"
        width: parent.width
        visible: labels.shell.showsBlockedMessage && labels.shell.blockedMessage !== ""
        text: labels.shell.blockedMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: labels.shell.captionFont()
        color: IslandStyle.orange
    }
}
