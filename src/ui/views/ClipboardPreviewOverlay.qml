pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Kalvor

// The open clip at full size over the strip: a header with its type symbol, title, type and age
// and source badge, the body the view-model's presentation names (the image, the file's own
// viewer or the playing audio or video file, the whole code or text selectable and read-only, the
// link card, or "Preview unavailable") and the actions Copy, Pin or Unpin, Delete and Close. No
// control takes keyboard focus.
Item {
    id: overlay
    required property ClipboardStore store
    required property ClipboardPanelViewModel viewModel
    property bool reduceMotion: false

    readonly property string presentation: overlay.viewModel.previewPresentation
    readonly property bool showsFile: overlay.presentation === "quickLook"
    readonly property bool showsCode: overlay.presentation === "code"
    // A file clip's own viewer: its PDF pages, its text, or its icon and details when nothing
    // else can show it (the document or the text could not be read).
    readonly property string fileViewer: overlay.showsFile ? overlay.viewModel.previewFileViewer : ""
    readonly property bool readsFileText: overlay.fileViewer === "text" || overlay.fileViewer === "code"
    readonly property bool showsPdfPages: overlay.fileViewer === "pdf" && pdf.state === "ready"
    readonly property bool showsFileText: overlay.readsFileText && overlay.viewModel.previewFileTextState === "ready"
    readonly property bool showsFileDetails: overlay.fileViewer === "other"
        || (overlay.fileViewer === "pdf" && pdf.state === "unavailable")
        || (overlay.readsFileText && overlay.viewModel.previewFileTextState === "unavailable")
    // Behind a player only a real frame of the clip shows; a type icon gives way to the backdrop.
    readonly property bool showsPoster: image.hasImage && !overlay.showsPdfPages && !overlay.showsFileText && !overlay.showsFileDetails
        && (!overlay.viewModel.previewHasMedia || image.isMediaFrame)
        && (overlay.presentation === "image" || overlay.showsFile)
    readonly property bool showsText: overlay.presentation === "text" || overlay.showsCode || overlay.showsFileText

    // The backdrop: black with a faint accent wash around the card's upper middle, 210 pt out.
    Rectangle { anchors.fill: parent; color: IslandStyle.black(0.88); radius: 16 }
    Shape {
        objectName: "clipboardPreviewBackdropWash"
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: overlay.width * 0.5; centerY: overlay.height * 0.42; centerRadius: 210
                focalX: centerX; focalY: centerY; focalRadius: 0
                GradientStop { position: 0; color: IslandStyle.withOpacity(IslandStyle.cyan, 0.091) }
                GradientStop { position: 1; color: "transparent" }
            }
            PathLine { x: overlay.width; y: 0 }
            PathLine { x: overlay.width; y: overlay.height }
            PathLine { x: 0; y: overlay.height }
            PathLine { x: 0; y: 0 }
        }
    }
    TapHandler { onTapped: {} } // the strip below takes nothing

    // The card's accent shadow, 12 pt lower; its black shadow would not show on the backdrop and
    // is not drawn, as with every glass surface on the island.
    IslandRectangularGlow {
        objectName: "clipboardPreviewAccentShadow"
        anchors.fill: card
        anchors.topMargin: 12
        anchors.bottomMargin: -12
        glowRadius: 20
        spread: 0
        cornerRadius: 16 + glowRadius
        color: IslandStyle.withOpacity(IslandStyle.cyan, 0.11)
    }
    IslandGlassSurface {
        anchors.fill: card
        accent: IslandStyle.cyan
        isProminent: true
        isSelected: true
        showsGlow: true
        chromeStyle: "clipboard"
        cornerRadius: 16
    }
    Item {
        id: card
        anchors { fill: parent; margins: 4 }

        Row {
            id: header
            anchors { left: parent.left; right: close.left; top: parent.top; margins: 10 }
            spacing: 10
            height: 30
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 28; height: 28; radius: 14
                color: IslandStyle.withOpacity(IslandStyle.cyan, 0.12)
                IslandSymbol {
                    objectName: "clipboardPreviewKindSymbol"
                    anchors.centerIn: parent
                    width: 16; height: 16; pointSize: 14
                    name: overlay.viewModel.previewIconName
                    color: IslandStyle.cyan
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 38 - (badge.visible ? badge.width + 10 : 0)
                spacing: 2
                IslandText {
                    width: parent.width
                    text: overlay.viewModel.previewTitle
                    elide: Text.ElideRight
                    font: IslandStyle.font("smallSemibold")
                    color: IslandStyle.textPrimary
                }
                IslandText {
                    objectName: "clipboardPreviewSubtitle"
                    width: parent.width
                    text: overlay.viewModel.previewSubtitle
                    elide: Text.ElideRight
                    font: IslandStyle.font("microSemibold")
                    color: IslandStyle.textTertiary
                }
            }
            // The source: its application's icon, else the symbol of a clip from another device,
            // else the dashed app symbol on a faint circle.
            Rectangle {
                id: badge
                objectName: "clipboardPreviewSourceBadge"
                readonly property bool showsIcon: overlay.viewModel.previewSourceBadge === "icon"
                anchors.verticalCenter: parent.verticalCenter
                visible: overlay.viewModel.previewSourceBadge !== "none"
                width: 28; height: 28; radius: 14
                color: badge.showsIcon ? "transparent" : IslandStyle.white(0.08)
                Accessible.role: Accessible.Graphic
                Accessible.name: overlay.viewModel.previewSourceName
                ClipboardCardThumbnail {
                    objectName: "clipboardPreviewSourceIcon"
                    anchors.centerIn: parent
                    width: 22; height: 22
                    visible: badge.showsIcon
                    showsSourceIcon: true
                    store: badge.showsIcon ? overlay.store : null
                    itemKey: badge.showsIcon ? overlay.viewModel.previewKey : ""
                }
                IslandSymbol {
                    anchors.centerIn: parent
                    width: 16; height: 16; pointSize: 13
                    visible: !badge.showsIcon
                    name: overlay.viewModel.previewSourceBadge === "remote" ? "laptop.and.phone" : "app.dashed"
                    color: IslandStyle.white(overlay.viewModel.previewSourceBadge === "remote" ? 0.86 : 0.58)
                }
                HoverHandler { id: badgeHover }
                IslandHoverToolTip { shown: badgeHover.hovered; text: overlay.viewModel.previewSourceName }
            }
        }
        ClipboardCardIconButton {
            id: close
            objectName: "clipboardPreviewClose"
            anchors { right: parent.right; top: parent.top; margins: 10 }
            size: 28
            symbol: "xmark"
            toolTipText: "Close preview"
            onClicked: overlay.viewModel.closePreview()
        }

        Item {
            id: body
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: actions.top; margins: 10 }
            clip: true
            // The image, fitted, zoomed by a double click or a pinch and panned by a drag or the
            // wheel while zoomed. Its zoom state is its own object; the view only draws it.
            Item {
                id: imageArea
                objectName: "clipboardPreviewImageArea"
                anchors.fill: parent
                visible: overlay.showsPoster
                clip: true

                ClipboardPreviewZoomState {
                    id: zoom
                    objectName: "clipboardPreviewZoom"
                    allowsZoom: overlay.viewModel.previewAllowsZoom
                    forcedZoomScale: overlay.viewModel.previewForcedZoomScale
                    reduceMotion: overlay.reduceMotion
                    imageSize: Qt.size(image.imageSize.width, image.imageSize.height)
                    viewportSize: Qt.size(imageArea.width, imageArea.height)
                    itemKey: overlay.viewModel.previewKey
                }

                Rectangle { anchors.fill: parent; color: IslandStyle.white(0.03) }

                // The wheel pans only while zoomed; otherwise its events go on as usual.
                ClipboardZoomScrollMonitor {
                    objectName: "clipboardPreviewWheel"
                    anchors.fill: parent
                    isEnabled: zoom.takesWheel
                    onScrolled: delta => zoom.applyScrollPan(Qt.point(delta.width, -delta.height))
                }

                ClipboardCardThumbnail {
                    id: image
                    objectName: "clipboardPreviewImage"
                    width: imageArea.width
                    height: imageArea.height
                    x: zoom.offset.x
                    y: zoom.offset.y
                    scale: zoom.displayScale
                    detailScale: zoom.displayScale
                    store: overlay.store
                    itemKey: overlay.viewModel.previewKey
                    showsPreviewPoster: true
                    previewSource: overlay.viewModel
                    Behavior on scale {
                        enabled: zoom.animation !== "none"
                        IslandNumberAnimation { curve: IslandStyle.spring(0.28, zoom.animation === "zoomIn" ? 0.86 : 0.9) }
                    }
                    Behavior on x {
                        enabled: zoom.animation !== "none"
                        IslandNumberAnimation { curve: IslandStyle.spring(0.28, 0.9) }
                    }
                    Behavior on y {
                        enabled: zoom.animation !== "none"
                        IslandNumberAnimation { curve: IslandStyle.spring(0.28, 0.9) }
                    }
                }

                TapHandler {
                    acceptedButtons: Qt.LeftButton
                    onDoubleTapped: zoom.toggleDoubleTapZoom()
                }
                DragHandler {
                    target: null
                    enabled: zoom.isInteractive
                    dragThreshold: 10
                    onTranslationChanged: zoom.dragChanged(Qt.point(translation.x, translation.y))
                    onActiveChanged: if (!active) zoom.dragEnded()
                }
                PinchHandler {
                    target: null
                    enabled: zoom.isInteractive
                    onActiveScaleChanged: if (active) zoom.pinchChanged(activeScale)
                    onActiveChanged: if (!active) zoom.pinchEnded()
                }
                HoverHandler { id: imageHover }
                IslandHoverToolTip {
                    shown: imageHover.hovered && zoom.toolTipText.length > 0 && !zoom.isZoomed
                    text: zoom.toolTipText
                }

                // Reset chip.
                Rectangle {
                    objectName: "clipboardPreviewResetChip"
                    anchors { right: parent.right; bottom: parent.bottom; margins: 10 }
                    visible: zoom.showsResetChip
                    width: resetRow.implicitWidth + 20
                    height: 28
                    radius: height / 2
                    color: IslandStyle.black(0.55)
                    border.color: IslandStyle.white(0.12)
                    Accessible.role: Accessible.Button
                    Accessible.name: "Reset"
                    Row {
                        id: resetRow
                        anchors.centerIn: parent
                        spacing: 5
                        IslandSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 13; height: 13; pointSize: 11
                            name: "arrow.down.right.and.arrow.up.left"
                            color: IslandStyle.white(0.9)
                        }
                        IslandText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Reset"
                            font: IslandStyle.systemFont(11, Font.DemiBold)
                            color: IslandStyle.white(0.9)
                        }
                    }
                    HoverHandler { id: resetHover }
                    IslandHoverToolTip { shown: resetHover.hovered; text: "Reset zoom" }
                    TapHandler { onTapped: zoom.resetZoom(true) }
                }
            }
            // Audio and video play here, over the poster, for as long as the view-model names
            // the file: a new name is a new player, and no name destroys it.
            Repeater {
                model: overlay.viewModel.previewHasMedia ? [overlay.viewModel.previewMediaSource] : []
                ClipboardPreviewMediaPlayer {
                    required property url modelData
                    width: body.width
                    height: body.height
                    source: modelData
                    isVideo: overlay.viewModel.previewMediaIsVideo
                }
            }
            // A PDF's pages, one under the other, each made only near the viewport.
            ClipboardPreviewPdfDocument {
                id: pdf
                store: overlay.store
                path: overlay.fileViewer === "pdf" ? overlay.viewModel.previewFilePath : ""
                pixelWidth: Math.round(body.width * Screen.devicePixelRatio)
            }
            IslandComponentHost {
                anchors.fill: parent
                fillsWidth: true
                fillsHeight: true
                active: overlay.showsPdfPages
                sourceComponent: ListView {
                    objectName: "clipboardPreviewPdfPages"
                    model: pdf.pageCount
                    spacing: 8
                    cacheBuffer: 200
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    activeFocusOnTab: false
                    delegate: ClipboardPreviewPdfPage {
                        required property int index
                        width: ListView.view.width
                        height: implicitHeight
                        document: pdf
                        pageIndex: index
                    }
                }
            }
            // Files nothing here can show: the symbol, the name, the size and the date.
            IslandComponentHost {
                anchors.fill: parent
                fillsWidth: true
                fillsHeight: true
                active: overlay.showsFileDetails
                sourceComponent: Item {
                    objectName: "clipboardPreviewFileDetails"
                    Column {
                        anchors.centerIn: parent
                        width: parent.width - 40
                        spacing: 6
                        IslandSymbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 48; height: 48; pointSize: 40
                            name: "doc"
                            color: IslandStyle.white(0.7)
                        }
                        IslandText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: overlay.viewModel.previewFileName
                            elide: Text.ElideMiddle
                            font: IslandStyle.systemFont(13, Font.DemiBold)
                        }
                        IslandText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: overlay.viewModel.previewFileDetails
                            elide: Text.ElideRight
                            font: IslandStyle.systemFont(11, Font.Medium)
                            color: IslandStyle.textSecondary
                        }
                    }
                }
            }
            // Code on a darker ground, text on a lighter one.
            Rectangle {
                anchors.fill: parent
                visible: overlay.showsText
                radius: 12
                color: overlay.showsCode ? IslandStyle.black(0.34) : IslandStyle.white(0.04)
            }
            Flickable {
                id: textScroll
                anchors { fill: parent; margins: 14 }
                visible: overlay.showsText
                contentWidth: width
                contentHeight: bodyText.paintedHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                TextEdit {
                    id: bodyText
                    objectName: "clipboardPreviewText"
                    width: textScroll.width
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    activeFocusOnTab: false
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.WrapAnywhere
                    color: IslandStyle.textPrimary
                    selectionColor: IslandStyle.withOpacity(IslandStyle.cyan, 0.35)
                    font: overlay.showsCode || (overlay.showsFileText && overlay.fileViewer === "code") ? IslandStyle.monospacedFont(13, Font.Medium)
                                                                                                      : IslandStyle.font("body")
                    // Laid out a part per event-loop turn (see bodyFill): a long text set at once
                    // would hold the island still while all of it is laid out.
                    property string fullText: overlay.showsFileText ? overlay.viewModel.previewFileText
                                                                    : overlay.showsText ? overlay.viewModel.previewBodyText : ""
                    // Characters of fullText the view holds so far.
                    property int filledLength: 0
                    readonly property bool isFilled: filledLength >= fullText.length
                    onFullTextChanged: {
                        bodyFill.stop()
                        bodyText.filledLength = 0
                        bodyText.text = ""
                        bodyFill.fillPart()
                    }
                    Component.onCompleted: bodyFill.fillPart()
                }
                Timer {
                    id: bodyFill
                    interval: 0
                    onTriggered: bodyFill.fillPart()
                    // Puts the next part of the text in the view: up to partLength characters,
                    // ending after a line break where the part holds one, never inside a
                    // surrogate pair.
                    readonly property int partLength: 32768
                    function fillPart() {
                        const full = bodyText.fullText
                        const from = bodyText.filledLength
                        if (from >= full.length) {
                            bodyFill.stop()
                            return
                        }
                        let to = Math.min(full.length, from + partLength)
                        if (to < full.length) {
                            const lineEnd = full.lastIndexOf("\n", to - 1)
                            if (lineEnd >= from)
                                to = lineEnd + 1
                            else if (full.charCodeAt(to - 1) >= 0xD800 && full.charCodeAt(to - 1) <= 0xDBFF)
                                to -= 1
                        }
                        const part = full.substring(from, to)
                        if (from === 0)
                            bodyText.text = part
                        else
                            bodyText.insert(bodyText.length, part)
                        bodyText.filledLength = to
                        if (to < full.length)
                            bodyFill.restart()
                    }
                }
                // A code clip's colours, applied when the highlighting thread has them (once the
                // view holds the whole text: the colours are placed by position in it).
                ClipboardPreviewCodeHighlighter {
                    objectName: "clipboardPreviewCodeHighlighter"
                    document: bodyText.textDocument
                    text: overlay.viewModel.previewBodyText
                    language: overlay.viewModel.previewCodeLanguage
                    active: overlay.showsCode && bodyText.isFilled
                }
            }
            // A link: its symbol, its large line and the address, selectable.
            IslandComponentHost {
                anchors.fill: parent
                fillsWidth: true
                fillsHeight: true
                active: overlay.presentation === "link"
                sourceComponent: Rectangle {
                    objectName: "clipboardPreviewLink"
                    radius: 12
                    color: IslandStyle.withOpacity(IslandStyle.cyan, 0.06)
                    Column {
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                        spacing: 12
                        IslandSymbol {
                            width: 38; height: 38; pointSize: 34
                            name: "link.circle.fill"
                            color: IslandStyle.cyan
                        }
                        IslandText {
                            width: parent.width
                            text: overlay.viewModel.previewLinkSubtitle
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font: IslandStyle.font("title")
                            color: IslandStyle.textPrimary
                        }
                        TextEdit {
                            objectName: "clipboardPreviewLinkText"
                            width: parent.width
                            height: Math.min(implicitHeight, Math.ceil(fontInfo.lineSpacing * 4))
                            clip: true
                            readOnly: true
                            selectByMouse: true
                            activeFocusOnPress: false
                            activeFocusOnTab: false
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.WrapAnywhere
                            color: IslandStyle.textSecondary
                            selectionColor: IslandStyle.withOpacity(IslandStyle.cyan, 0.35)
                            font: IslandStyle.font("small")
                            text: overlay.presentation === "link" ? overlay.viewModel.previewBodyText : ""
                            FontMetrics { id: fontInfo; font: IslandStyle.font("small") }
                        }
                    }
                }
            }
            // Nothing to show.
            IslandComponentHost {
                anchors.fill: parent
                fillsWidth: true
                fillsHeight: true
                active: overlay.presentation === "fallback"
                sourceComponent: Rectangle {
                    objectName: "clipboardPreviewUnavailable"
                    radius: 12
                    color: IslandStyle.white(0.04)
                    Column {
                        anchors.centerIn: parent
                        spacing: 10
                        IslandSymbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 38; height: 38; pointSize: 34
                            name: "doc.text.magnifyingglass"
                            color: IslandStyle.textTertiary
                        }
                        IslandText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "Preview unavailable"
                            font: IslandStyle.font("smallSemibold")
                            color: IslandStyle.textPrimary
                        }
                    }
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
