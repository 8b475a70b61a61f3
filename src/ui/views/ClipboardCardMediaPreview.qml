pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// A card's content layer, the card's full size: by the clip's kind its text, its code, a link,
// its picture (the pending backdrop while it has none) or the unknown clip's symbol (on a gray
// wash). Everything comes from `model`, which changes only when the preview's value does, so
// hover, selection and the spotlight never rebuild or re-lay out a body. Only the body of the
// clip's kind is made. Takes no input.
Item {
    id: preview
    required property ClipboardCardMediaPreviewModel model
    required property ClipboardItemCardState cardState
    property real cornerRadius: 16
    // While the strip scrolls the picture is drawn without smoothing: its texture is sampled
    // at every step, and the unfiltered copy is cheaper and cannot be told apart in motion.
    property bool isScrolling: false
    // Where the text of a text, code or link body sits.
    property real textTopInset: ClipboardItemCardPolicy.textTopInset
    property real textBottomInset: ClipboardItemCardPolicy.textBottomInset
    readonly property real textInset: 12

    readonly property string body: preview.model.body
    enabled: false

    // One host makes the body of the clip's kind: a card makes one body item, and makes it again
    // only when its kind changes or its picture comes.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        sourceComponent: preview.body === "text" ? textBody
                       : preview.body === "code" ? codeBody
                       : preview.body === "link" ? linkBody
                       : preview.body === "symbol" ? symbolBody
                       : preview.model.hasImage ? pictureBody : pendingBody
    }

    Component {
        id: textBody
        Item {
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
    Component {
        id: codeBody
        Item {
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
    // The height of one line of a text body.
    FontMetrics {
        id: linkLine
        readonly property real height: linkLine.lineSpacing
        font: IslandStyle.systemFont(13, Font.Medium)
    }
    Component {
        id: linkBody
        Item {
            Column {
                x: preview.textInset
                y: preview.textTopInset
                width: parent.width - 2 * preview.textInset
                spacing: 10
                IslandSymbol {
                    id: linkSymbol
                    width: 26; height: 26; pointSize: 22
                    name: "link"
                    color: IslandStyle.cyan
                }
                // At most 5 lines, and only as many as end above the text's bottom inset (at least
                // one): the link's text stays clear of the footer.
                ClipboardCardPlainText {
                    id: linkText
                    objectName: "clipboardCardText"
                    readonly property real room: preview.height - preview.textBottomInset - preview.textTopInset - linkSymbol.height - parent.spacing
                    width: parent.width
                    expandsVertically: false
                    text: preview.model.text
                    lineLimit: Math.max(1, Math.min(5, Math.floor(linkText.room / Math.max(1, linkLine.height))))
                }
            }
        }
    }
    // A picture or file: the picture the card settled on, placed by the layout rule (fit or fill,
    // inset), or the pending backdrop until there is one.
    Component {
        id: pictureBody
        Item {
            ClipboardCardThumbnail {
                objectName: "clipboardCardPicture"
                anchors.fill: parent
                anchors.margins: preview.model.imageInset
                cardState: preview.cardState
                fills: preview.model.fillsImage
                cornerRadius: Math.max(0, preview.cornerRadius - preview.model.imageInset)
                smooth: !preview.isScrolling
            }
        }
    }
    Component {
        id: pendingBody
        ClipboardCardThumbnailBackdrop {}
    }
    // The unknown clip's symbol on a gray wash. Text, code and links lie on the glass itself: a
    // full-card wash under every text card cost the strip's frame time more than its faint tint
    // showed.
    Component {
        id: symbolBody
        Rectangle {
            radius: preview.cornerRadius
            antialiasing: true
            color: IslandStyle.withOpacity(IslandStyle.gray, 0.12)
            IslandSymbol {
                anchors.centerIn: parent
                width: 38; height: 38; pointSize: 32
                name: "questionmark.app.dashed"
                color: IslandStyle.gray
            }
        }
    }
}
