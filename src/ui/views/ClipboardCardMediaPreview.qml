pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// A card's content layer, the card's full size: by the clip's kind its text, its code, a link,
// its picture (the pending backdrop while it has none) or the unknown clip's symbol, each on its
// faint wash. Everything comes from `model`, which changes only when the preview's value does, so
// hover, selection and the spotlight never rebuild or re-lay out a body. Only the body of the
// clip's kind is made. Takes no input.
Item {
    id: preview
    required property ClipboardCardMediaPreviewModel model
    required property ClipboardItemCardState cardState
    property real cornerRadius: 16
    // Where the text of a text, code or link body sits.
    property real textTopInset: ClipboardItemCardPolicy.textTopInset
    property real textBottomInset: ClipboardItemCardPolicy.textBottomInset
    readonly property real textInset: 12

    readonly property string body: preview.model.body
    enabled: false

    // The wash under a text, code, link or symbol body: three colours top to bottom.
    readonly property var wash: preview.body === "code" ? [IslandStyle.withOpacity(IslandStyle.cyan, 0.1), IslandStyle.withOpacity(IslandStyle.blue, 0.045), IslandStyle.white(0.025)]
                              : preview.body === "link" ? [IslandStyle.withOpacity(IslandStyle.cyan, 0.14), IslandStyle.withOpacity(IslandStyle.blue, 0.055), IslandStyle.white(0.035)]
                              : preview.body === "symbol" ? [IslandStyle.withOpacity(IslandStyle.gray, 0.12), IslandStyle.withOpacity(IslandStyle.gray, 0.12), IslandStyle.withOpacity(IslandStyle.gray, 0.12)]
                              : [IslandStyle.white(0.085), IslandStyle.withOpacity(IslandStyle.cyan, 0.035), IslandStyle.white(0.03)]
    Rectangle {
        anchors.fill: parent
        visible: preview.body !== "media"
        radius: preview.cornerRadius
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: preview.wash[0] }
            GradientStop { position: 0.5; color: preview.wash[1] }
            GradientStop { position: 1; color: preview.wash[2] }
        }
    }

    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: preview.body === "text"
        sourceComponent: Item {
            ClipboardCardPlainText {
                objectName: "clipboardCardText"
                x: preview.textInset
                y: preview.textTopInset
                width: parent.width - 2 * preview.textInset
                height: Math.max(0, parent.height - preview.textTopInset - preview.textBottomInset)
                expandsVertically: false
                text: preview.model.text
                lineLimit: 6
            }
        }
    }
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: preview.body === "code"
        sourceComponent: Item {
            ClipboardCardCodeText {
                objectName: "clipboardCardCode"
                x: preview.textInset
                y: preview.textTopInset
                width: parent.width - 2 * preview.textInset
                height: Math.max(0, parent.height - preview.textTopInset - preview.textBottomInset)
                previewModel: preview.model
                maximumLineCount: 7
            }
        }
    }
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: preview.body === "link"
        sourceComponent: Item {
            Column {
                x: preview.textInset
                y: preview.textTopInset
                width: parent.width - 2 * preview.textInset
                spacing: 10
                IslandSymbol {
                    width: 26; height: 26; pointSize: 22
                    name: "link"
                    color: IslandStyle.cyan
                }
                ClipboardCardPlainText {
                    objectName: "clipboardCardText"
                    width: parent.width
                    expandsVertically: false
                    text: preview.model.text
                    lineLimit: 5
                }
            }
        }
    }
    // A picture or file: the picture the card settled on, placed by the layout rule (fit or
    // fill, inset), or the pending backdrop until there is one.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: preview.body === "media" && !preview.model.hasImage
        sourceComponent: ClipboardCardThumbnailBackdrop {}
    }
    ClipboardCardThumbnail {
        id: thumbnail
        objectName: "clipboardCardPicture"
        anchors.fill: parent
        anchors.margins: preview.model.imageInset
        visible: preview.body === "media" && hasImage
        cardState: preview.body === "media" ? preview.cardState : null
        fills: preview.model.fillsImage
        cornerRadius: Math.max(0, preview.cornerRadius - preview.model.imageInset)
    }
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: preview.body === "symbol"
        sourceComponent: Item {
            IslandSymbol {
                anchors.centerIn: parent
                width: 38; height: 38; pointSize: 32
                name: "questionmark.app.dashed"
                color: IslandStyle.gray
            }
        }
    }
}
