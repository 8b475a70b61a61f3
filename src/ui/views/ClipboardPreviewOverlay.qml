import QtQuick
import Kalvor

// The open clip at full size over the strip: a header with its type symbol, title and type and
// age, the body (the image, or the whole text selectable and read-only, monospaced for code) and
// the actions Copy, Pin or Unpin, Delete and Close. No control takes keyboard focus.
Item {
    id: overlay
    required property ClipboardStore store
    required property ClipboardPanelViewModel viewModel
    property bool reduceMotion: false

    readonly property string kind: overlay.viewModel.previewKind

    Rectangle { anchors.fill: parent; color: IslandStyle.black(0.88); radius: 16 }
    TapHandler { onTapped: {} } // the strip below takes nothing

    IslandGlassSurface {
        anchors.fill: card
        accent: IslandStyle.cyan
        isProminent: true
        isSelected: true
        chromeStyle: "clipboard"
        cornerRadius: 16
    }
    Item {
        id: card
        anchors { fill: parent; margins: 4 }

        Row {
            id: header
            anchors { left: parent.left; right: close.left; top: parent.top; margins: 10 }
            spacing: 8
            height: 30
            IslandSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 18; height: 18; pointSize: 15
                name: overlay.kind === "image" ? "photo" : overlay.kind === "link" ? "link"
                    : overlay.kind === "file" ? "doc" : overlay.viewModel.previewIsCode ? "chevron.left.forwardslash.chevron.right" : "text.alignleft"
                color: IslandStyle.cyan
            }
            Column {
                width: header.width - 30
                IslandText {
                    width: parent.width
                    text: overlay.viewModel.previewTitle
                    elide: Text.ElideRight
                    font: IslandStyle.systemFont(13, Font.DemiBold)
                }
                IslandText {
                    width: parent.width
                    text: overlay.viewModel.previewSubtitle()
                    elide: Text.ElideRight
                    font: IslandStyle.systemFont(11, Font.Medium)
                    color: IslandStyle.textSecondary
                }
            }
        }
        ClipboardCardIconButton {
            id: close
            anchors { right: parent.right; top: parent.top; margins: 10 }
            symbol: "xmark"
            toolTipText: "Close preview"
            onClicked: overlay.viewModel.closePreview()
        }

        Item {
            id: body
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: actions.top; margins: 10 }
            clip: true
            ClipboardCardThumbnail {
                id: image
                anchors.fill: parent
                store: overlay.store
                itemKey: overlay.viewModel.previewKey
                showsPreviewPoster: true
                visible: hasImage
            }
            Flickable {
                id: textScroll
                anchors.fill: parent
                visible: !image.hasImage
                contentWidth: width
                contentHeight: text.paintedHeight
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: text
                    width: textScroll.width
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    activeFocusOnTab: false
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.WrapAnywhere
                    color: IslandStyle.white(0.92)
                    selectionColor: IslandStyle.withOpacity(IslandStyle.cyan, 0.35)
                    font: overlay.viewModel.previewIsCode ? IslandStyle.monospacedFont(12.5, Font.Medium)
                                                          : IslandStyle.systemFont(13, Font.Medium)
                    text: overlay.viewModel.previewText
                }
            }
        }

        Row {
            id: actions
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 10 }
            spacing: 8
            height: 28
            ClipboardPreviewActionButton {
                label: "Copy"; symbol: "doc.on.doc"; keyText: "↵"
                onClicked: overlay.viewModel.copyPreviewedItem()
            }
            ClipboardPreviewActionButton {
                label: overlay.viewModel.previewIsPinned ? "Unpin" : "Pin"
                symbol: overlay.viewModel.previewIsPinned ? "pin.slash" : "pin"
                keyText: "P"
                onClicked: overlay.viewModel.togglePreviewedItemPinned()
            }
            ClipboardPreviewActionButton {
                label: "Delete"; symbol: "trash"; keyText: "⌫"
                onClicked: overlay.viewModel.deletePreviewedItem()
            }
            ClipboardPreviewActionButton {
                label: "Close"; symbol: "xmark"; keyText: "Space"
                onClicked: overlay.viewModel.closePreview()
            }
        }
    }
}
