import QtQuick
import Kalvor

// A heading over a group of rows, without a plate.
SettingRowShell {
    id: row
    plated: false
    contentHeight: heading.height

    Text {
        id: heading
        width: parent.width
        text: row.title
        textFormat: Text.PlainText
        topPadding: 4
        font: row.island ? IslandStyle.font("captionSemibold") : Qt.font({ pointSize: 9, weight: Font.DemiBold })
        color: row.secondary
        Accessible.role: Accessible.Heading
        Accessible.name: row.title
    }
}
