pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Fusion as Fusion
import Kalvor

// A row with a button that does something (check for updates, open a guide, email support),
// with an optional symbol before its labels. The button is the prominent one, filled with the
// accent: the desktop's in the window, the island's own in the island; neither takes focus.
SettingRowShell {
    id: row
    required property string buttonTitle
    required property string symbol
    required property string iconTint
    required property bool iconProminent
    contentHeight: body.height

    Item {
        id: body
        width: parent.width
        implicitHeight: Math.max(actionLabels.implicitHeight, 24)

        IslandSymbol {
            id: actionIcon
            visible: row.symbol !== ""
            anchors.top: parent.top
            anchors.topMargin: 1
            name: row.symbol
            pointSize: row.iconProminent ? 16 : 12
            color: row.iconTint === "green" ? IslandStyle.green : row.iconTint === "orange" ? IslandStyle.orange : row.accent
        }
        SettingRowLabels {
            id: actionLabels
            shell: row
            x: actionIcon.visible ? actionIcon.width + 10 : 0
            reservedWidth: x + actionButton.width + 12
        }
        IslandComponentHost {
            id: actionButton
            anchors.right: parent.right
            anchors.top: parent.top
            sourceComponent: row.island ? islandActionButton : windowActionButton
        }
    }
    Component {
        id: windowActionButton
        Fusion.Button {
            objectName: "settingActionButton"
            focusPolicy: Qt.NoFocus
            // The prominent push button: filled with the desktop's highlight.
            highlighted: true
            palette.button: row.systemPalette.highlight
            palette.buttonText: row.systemPalette.highlightedText
            font.pointSize: 8
            font.weight: Font.DemiBold
            text: row.buttonTitle
            onClicked: row.splitModel.act(row.index)
            Accessible.name: row.buttonTitle + " " + row.title
        }
    }
    Component {
        id: islandActionButton
        SettingsIslandButton {
            objectName: "settingActionButton"
            prominent: true
            labelFont: IslandStyle.font("captionSemibold")
            text: row.buttonTitle
            onClicked: row.splitModel.act(row.index)
        }
    }
}
