pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Fusion as Fusion
import Kalvor

// A number setting: the title with the formatted value beside it, and a slider over the row's
// range beneath. The slider never takes focus; each move goes to the split model.
SettingRowShell {
    id: row
    required property double value
    required property double minimum
    required property double maximum
    required property string valueText
    contentHeight: body.height

    Column {
        id: body
        width: parent.width
        spacing: 6

        Item {
            width: parent.width
            height: sliderTitle.implicitHeight
            Text {
                id: sliderTitle
                text: row.title
                textFormat: Text.PlainText
                font: row.titleFont()
                color: row.primary
            }
            Text {
                anchors.right: parent.right
                text: row.valueText
                textFormat: Text.PlainText
                font: row.island ? IslandStyle.font("smallSemibold") : Qt.font({ pointSize: 9, weight: Font.Medium })
                color: row.secondary
            }
        }
        Fusion.Slider {
            objectName: "settingSlider"
            width: parent.width
            focusPolicy: Qt.NoFocus
            from: row.minimum
            to: row.maximum
            stepSize: 1
            value: row.value
            onMoved: row.splitModel.slide(row.index, value)
            Accessible.name: row.title
            Accessible.description: row.valueText
        }
    }
}
