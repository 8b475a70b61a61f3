pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kalvor

// Where the sound goes: the device's name (shrinking first, then elided), the output's symbol,
// its volume and, for headphones, the battery. Shown only; nothing here sets the volume.
Item {
    id: pill
    required property LiveMediaCardModel cardModel
    readonly property bool compactChrome: cardModel.usesCompactOutputChrome
    readonly property color border: IslandStyle.withOpacity(cardModel.mediaAccent, 0.16)

    implicitWidth: row.implicitWidth + 2 * (cardModel.layoutDensity === 2 ? 6 : 8)
    implicitHeight: cardModel.outputChromeHeight
    Layout.preferredWidth: implicitWidth
    Layout.preferredHeight: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: pill.cardModel.outputChromeCornerRadius
        color: IslandStyle.white(0.055)
        border.width: 1
        border.color: pill.border
    }
    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: pill.cardModel.layoutDensity === 2 ? 6 : 8; rightMargin: pill.cardModel.layoutDensity === 2 ? 6 : 8 }
        spacing: pill.compactChrome ? 4 : 5
        IslandText {
            objectName: "nowPlayingOutputLabel"
            visible: pill.cardModel.showsPlayingContent
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            text: pill.cardModel.outputLabel
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.max(1, Math.floor(font.pixelSize * (pill.compactChrome ? 0.82 : 0.94)))
            font: IslandStyle.font("microSemibold")
            color: IslandStyle.textTertiary
        }
        Rectangle {
            visible: pill.cardModel.showsPlayingContent
            Layout.preferredWidth: 1
            Layout.preferredHeight: pill.compactChrome ? 10 : 11.44
            color: IslandStyle.withOpacity(pill.border, 0.45)
        }
        IslandSymbol {
            name: pill.cardModel.outputIcon
            pointSize: pill.cardModel.layoutDensity === 2 ? 9.5 : 10.5
            Layout.preferredWidth: pointSize * 1.2
            Layout.preferredHeight: pointSize * 1.2
            color: IslandStyle.textSecondary
        }
        IslandText {
            objectName: "nowPlayingOutputVolume"
            text: pill.cardModel.outputVolumeText
            font: IslandStyle.font("monoMicro")
            color: IslandStyle.textSecondary
        }
        Rectangle {
            visible: pill.cardModel.outputBatteryText.length > 0
            Layout.preferredWidth: 1
            Layout.preferredHeight: pill.compactChrome ? 10 : 11.44
            color: IslandStyle.withOpacity(pill.border, 0.45)
        }
        IslandText {
            visible: pill.cardModel.outputBatteryText.length > 0
            text: pill.cardModel.outputBatteryText
            font: IslandStyle.font("monoMicro")
            color: IslandStyle.textTertiary
        }
    }
}
