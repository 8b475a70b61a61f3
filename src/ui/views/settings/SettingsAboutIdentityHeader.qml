pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The top of the About pane: the application's icon beside its name and tagline, read out as one
// element.
SettingRowShell {
    id: row
    plated: false
    contentHeight: header.height

    Row {
        id: header
        width: parent.width
        spacing: 14
        Accessible.role: Accessible.StaticText
        Accessible.name: "Kalvor. " + row.subtitle

        IslandApplicationIcon {
            objectName: "aboutApplicationIcon"
            width: 56
            height: 56
            visible: available
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: row.title
                textFormat: Text.PlainText
                font: row.island ? IslandStyle.font("title") : Qt.font({ pointSize: 14, weight: Font.DemiBold })
                color: row.primary
            }
            Text {
                text: row.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: row.captionFont()
                color: row.secondary
            }
        }
    }
}
