pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Fusion as Fusion
import Kalvor

// The card at the top of the Shortcuts pane while keys conflict: a red mark, the headline and the
// line that matters most, then "Fix for me" (only when the automatic fix can resolve something)
// and "Review". It sits on the island's red-accented glass in both styles, so its texts take the
// island's colours there too; the window draws the desktop's buttons, the island its own. Each
// press runs exactly one action.
SettingRowShell {
    id: row
    required property string buttonTitle
    required property string symbol
    plated: false
    contentHeight: card.height

    readonly property real padding: row.island ? 12 : 14
    readonly property font headlineFont: row.island ? IslandStyle.font("bodySemibold") : Qt.font({ pointSize: 10, weight: Font.DemiBold })
    readonly property font detailFont: row.island ? IslandStyle.font("caption") : Qt.font({ pointSize: 8, weight: Font.Medium })

    Item {
        id: card
        objectName: "conflictResolveCard"
        width: parent.width
        height: cardColumn.implicitHeight + 2 * row.padding
        Accessible.role: Accessible.Grouping
        Accessible.name: row.title

        IslandJewelSurface {
            anchors.fill: parent
            accent: IslandStyle.red
            isProminent: true
            cornerRadius: row.island ? 12 : 11
        }
        Column {
            id: cardColumn
            x: row.padding
            y: row.padding
            width: parent.width - 2 * row.padding
            spacing: 10

            Row {
                width: parent.width
                spacing: 8
                IslandSymbol {
                    id: mark
                    y: 1
                    name: row.symbol
                    pointSize: 13
                    color: IslandStyle.withOpacity(IslandStyle.red, 0.9)
                }
                Column {
                    width: parent.width - mark.width - 8
                    spacing: 4
                    Text {
                        objectName: "conflictCardHeadline"
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: row.headlineFont
                        color: IslandStyle.textPrimary
                    }
                    Text {
                        objectName: "conflictCardDetail"
                        width: parent.width
                        text: row.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: row.detailFont
                        color: IslandStyle.textSecondary
                    }
                }
            }
            IslandComponentHost {
                sourceComponent: row.island ? islandButtons : windowButtons
            }
        }
    }
    Component {
        id: windowButtons
        Row {
            spacing: 8
            Fusion.Button {
                objectName: "conflictFixButton"
                visible: row.buttonTitle !== ""
                text: row.buttonTitle
                highlighted: true
                onClicked: row.splitModel.autoFixConflicts()
            }
            Fusion.Button {
                objectName: "conflictReviewButton"
                text: "Review"
                onClicked: row.splitModel.setShortcutCustomizationShown(true)
            }
        }
    }
    Component {
        id: islandButtons
        Row {
            spacing: 8
            SettingsIslandButton {
                objectName: "conflictFixButton"
                visible: row.buttonTitle !== ""
                text: row.buttonTitle
                prominent: true
                tint: IslandStyle.cyan
                onClicked: row.splitModel.autoFixConflicts()
            }
            SettingsIslandButton {
                objectName: "conflictReviewButton"
                text: "Review"
                onClicked: row.splitModel.setShortcutCustomizationShown(true)
            }
        }
    }
}
