pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// One card of the strip: the clip's card with the strip's flags and metrics, padded 2 pt on each
// side. The card reads its thumbnail again only when the store announces a new one for this clip:
// an announcement for one clip re-renders one card.
Item {
    id: slot
    objectName: "clipboardItemCardSlot"
    required property ClipboardStore store
    required property ClipboardPanelViewModel viewModel
    required property clipboardCardMetrics metrics
    // The list model's roles.
    required property var clipId
    required property string kind
    required property string title
    required property string preview
    required property string previewStyle
    required property bool pinned
    required property bool hasThumbnail
    required property string quickCopyLabel
    property clipboardCardFooter footer
    property bool isSelected: false
    property bool isReceded: false
    property bool isCopied: false
    property bool isDeleting: false
    property bool reduceMotion: false
    property bool animatesSpotlight: true

    // The strip hands a card that left it to a clip that comes in (a search removes and brings in
    // rows at once). The card takes its new clip's spotlight at once, never springing from the
    // clip it showed before: the new clip's values are set while the card is still pooled.
    property bool isPooled: false
    ListView.onPooled: slot.isPooled = true
    ListView.onReused: slot.isPooled = false

    readonly property string key: slot.viewModel.keyOf(slot.clipId)
    // Grows by one for each new thumbnail announced for this clip; nothing else changes it.
    property int thumbnailRefreshToken: 0

    // While the strip scrolls, the card can be drawn once into a picture that then moves with the
    // strip, instead of painting its texts, picture and outline again on every frame. Nothing
    // changes a card's look while the strip moves (its hover and the spotlight's springs wait for
    // the strip to settle); a card whose content does change is drawn into its picture again.
    // The strip sets this while it scrolls (see the panel view's `cardsAreDrawnAsPictures`).
    property bool isDrawnAsPicture: false
    // The picture takes in the hero's glow and its larger scale around the slot. Only a picture
    // reaches past the slot: a still card's surface over its neighbours' edges would take their
    // hover.
    readonly property real pictureMargin: slot.isDrawnAsPicture ? 16 : 0

    width: slot.metrics.cardWidth + 4
    height: slot.metrics.cardHeight
    // The hero's slot stacks above its neighbours, so its larger card is not overlapped.
    z: cardView.z

    // A card's own reload can make the store announce this clip's picture at once (a cached one
    // found while asking); the count grows after that turn, so it never feeds back into the
    // binding that started the reload.
    function noteThumbnailUpdated() {
        slot.thumbnailRefreshToken += 1
    }
    Connections {
        target: slot.store
        function onCardThumbnailDidUpdate(itemID) {
            const announced = slot.viewModel.keyOf(itemID)
            if (announced.length > 0 && announced === slot.key)
                Qt.callLater(slot.noteThumbnailUpdated)
        }
    }

    Item {
        id: surface
        x: -slot.pictureMargin
        y: -slot.pictureMargin
        width: slot.width + 2 * slot.pictureMargin
        height: slot.height + 2 * slot.pictureMargin
        objectName: "clipboardItemCardSurface"
        layer.enabled: slot.isDrawnAsPicture

        ClipboardItemCardView {
            id: cardView
            objectName: "clipboardItemCard"
            x: 2 + slot.pictureMargin
            y: slot.pictureMargin
            width: slot.metrics.cardWidth
            height: slot.metrics.cardHeight
            store: slot.store
            viewModel: slot.viewModel
            clipId: slot.clipId
            kind: slot.kind
            title: slot.title
            preview: slot.preview
            previewStyle: slot.previewStyle
            pinned: slot.pinned
            hasThumbnail: slot.hasThumbnail
            quickCopyLabel: slot.quickCopyLabel
            footer: slot.footer
            metrics: slot.metrics
            isSelected: slot.isSelected
            isReceded: slot.isReceded
            isCopied: slot.isCopied
            isDeleting: slot.isDeleting
            reduceMotion: slot.reduceMotion
            animatesSpotlight: slot.animatesSpotlight && !slot.isPooled
            thumbnailRefreshToken: slot.thumbnailRefreshToken
            forcedPointerHover: slot.key.length > 0 && slot.viewModel.simulatedHoverKey === slot.key
        }
    }
}
