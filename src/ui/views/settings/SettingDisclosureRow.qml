pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// A row that shows or hides the rows nested under it, with a chevron that turns down while open.
// The whole header is the button: a press anywhere on the plate opens or closes the rows.
SettingRowShell {
    id: row
    required property bool isOn
    contentHeight: body.height

    Item {
        id: body
        width: parent.width
        implicitHeight: Math.max(labels.implicitHeight, 22)
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.title
        Accessible.description: row.subtitle
        Accessible.checked: row.isOn

        MouseArea {
            objectName: "disclosureHeader"
            // The whole row, its padding included, above the content.
            parent: row
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.splitModel.act(row.index)
        }

        SettingRowLabels {
            id: labels
            shell: row
            reservedWidth: 56
        }
        IslandSymbol {
            anchors.right: parent.right
            anchors.top: parent.top
            name: "chevron.right"
            pointSize: 12
            color: row.secondary
            rotation: row.isOn ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: row.reduceMotion ? 0 : 180; easing.type: Easing.OutCubic } }
        }
    }
}
