pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The Clipboard tab: a search row, the strip of clip cards (a horizontal list over the store's
// list model), the empty state, the undo toast after a delete and the preview overlay. The view
// draws; its state and actions are the view-model's and the store's.
Item {
    id: view
    required property IslandTabContext context
    // False while the island keeps the tab hidden: a pending dismissal after a copy ends with the
    // showing, and the strip starts from its first card again.
    property bool isShownByHost: true
    onIsShownByHostChanged: {
        if (view.isShownByHost)
            return
        dismissAfterCopy.stop()
        revealAfterRows.stop()
        strip.positionViewAtBeginning()
    }
    readonly property ClipboardStore store: view.context.clipboardStore
    readonly property bool reduceMotion: view.context.reduceMotion
    // The cards' spotlight animates once the island has settled open with the tab on screen;
    // until then it takes its values at once.
    readonly property bool animatesSpotlight: view.isShownByHost && view.context.isPanelSettled
    // While the strip scrolls, each card is drawn once into a picture that moves with the strip
    // (see ClipboardItemCardSlot). Under Qt's software renderer this halves the strip's drawing
    // while it scrolls. Under OpenGL the pictures cost more than they save (a render target per
    // card): there the cards are drawn as they are.
    property bool drawsCardsAsPicturesWhileScrolling: view.GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool cardsAreDrawnAsPictures: view.drawsCardsAsPicturesWhileScrolling
                                                    && (view.store ? view.store.isClipboardScrolling : false)

    // The lengths of the pane: made from the size the tab is given (the expanded island's pane
    // when it is given too little).
    readonly property clipboardCardMetrics metrics: viewModel.metrics
    readonly property bool isPreviewChromeHidden: viewModel.isPreviewOpen
    onWidthChanged: viewModel.setPaneSize(view.width, view.height)
    onHeightChanged: viewModel.setPaneSize(view.width, view.height)
    Component.onCompleted: viewModel.setPaneSize(view.width, view.height)

    ClipboardPanelViewModel {
        id: viewModel
        store: view.store
        isActive: view.visible
        isIslandSettled: view.context.isPanelSettled
        // The island closes once a second click (a preview) can no longer follow the copy.
        onCopied: dismissAfterCopy.restart()
        onWillOpenPreview: dismissAfterCopy.stop()
    }

    Timer {
        id: dismissAfterCopy
        interval: Application.styleHints.mouseDoubleClickInterval + 50
        onTriggered: {
            const controller = view.context.controller
            if (controller)
                controller.dismissFromPanel()
        }
    }

    // MARK: Search
    Item {
        id: searchRow
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: view.metrics.searchHeight
        opacity: view.isPreviewChromeHidden ? 0 : 1
        Behavior on opacity { IslandNumberAnimation { curve: ClipboardPreviewMotion.listVisibilityCurve(view.reduceMotion) } }
        enabled: !view.isPreviewChromeHidden
        Accessible.ignored: view.isPreviewChromeHidden
        IslandJewelSurface {
            anchors.fill: parent
            accent: IslandStyle.cyan
            isHovered: search.isFocused || searchHover.hovered
            cornerRadius: 10
        }
        HoverHandler { id: searchHover }
        IslandSymbol {
            id: glass
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            width: 15; height: 15; pointSize: 12
            name: "magnifyingglass"
            color: IslandStyle.textSecondary
        }
        IslandPlainTextField {
            id: search
            objectName: "clipboardSearchField"
            anchors { left: glass.right; leftMargin: 8; right: clear.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
            text: view.store ? view.store.searchQuery : ""
            isFocused: view.store ? view.store.isSearchFocused : false
            placeholder: "/ to search"
            onTextChanged: viewModel.setSearchQuery(search.text)
            onFocusChange: function(focused) {
                if (view.store && view.store.isSearchFocused !== focused)
                    view.store.isSearchFocused = focused
            }
        }
        Connections {
            target: search.editor
            function onAccepted() { viewModel.copySelectedItem() }
        }
        // The search key ("/") asks the store for the search field; the letters typed after it
        // belong to the field, never to the island's section keys.
        Connections {
            target: view.store
            function onSearchFocusRequestIDChanged() {
                if (view.store && !view.store.isSearchFocused)
                    view.store.isSearchFocused = true
            }
        }
        Item {
            id: clear
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            width: 20; height: 20
            readonly property bool shown: search.text.length > 0
            opacity: clear.shown ? 1 : 0
            enabled: clear.shown
            Accessible.role: Accessible.Button
            Accessible.name: "Clear search"
            IslandSymbol {
                anchors.fill: parent
                pointSize: 14
                name: "xmark.circle.fill"
                color: clearHover.hovered ? IslandStyle.white(0.7) : IslandStyle.white(0.4)
            }
            HoverHandler { id: clearHover }
            TapHandler { onTapped: viewModel.setSearchQuery("") }
        }
    }

    // MARK: Key strip
    ClipboardCommandStripView {
        id: commandStrip
        objectName: "clipboardCommandStrip"
        anchors { left: parent.left; right: parent.right; top: searchRow.bottom; topMargin: view.metrics.verticalSpacing }
        height: view.metrics.commandStripHeight
        deleteKey: viewModel.deleteKeyLabel(view.context.settings ? view.context.settings.clipboardDeleteShortcutKey : "Delete")
        opacity: view.isPreviewChromeHidden ? 0 : 1
        Behavior on opacity { IslandNumberAnimation { curve: ClipboardPreviewMotion.listVisibilityCurve(view.reduceMotion) } }
        Accessible.ignored: view.isPreviewChromeHidden
    }

    // MARK: Strip
    ListView {
        id: strip
        objectName: "clipboardStrip"
        anchors { left: parent.left; right: parent.right; top: commandStrip.bottom; topMargin: view.metrics.verticalSpacing }
        height: view.metrics.cardHeight + 2 * view.metrics.scrollVerticalInset
        orientation: ListView.Horizontal
        spacing: view.metrics.cardSpacing
        leftMargin: view.metrics.horizontalContentPadding
        rightMargin: view.metrics.horizontalContentPadding
        clip: true
        cacheBuffer: Math.round(view.metrics.cardWidth)
        // A search takes cards out and brings others in within one change: the cards that leave
        // are handed to the clips that come in instead of being destroyed and made again.
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        // Under the preview the strip stays drawn but takes nothing, wheel events included.
        interactive: !view.isPreviewChromeHidden
        enabled: !view.isPreviewChromeHidden
        Accessible.ignored: view.isPreviewChromeHidden
        visible: !viewModel.isEmpty
        model: view.store ? view.store.listModel : null
        highlightFollowsCurrentItem: false
        currentIndex: -1

        // The cards on screen and the scrolling, for the store's card work.
        function reportGeometry() {
            const slotWidth = view.metrics.cardWidth + 4
            viewModel.reportStripGeometry(strip.contentX, strip.width, slotWidth, slotWidth + strip.spacing, strip.originX)
        }
        onContentXChanged: strip.reportGeometry()
        onOriginXChanged: strip.reportGeometry()
        onWidthChanged: strip.reportGeometry()
        onCountChanged: strip.reportGeometry()

        delegate: ClipboardItemCardSlot {
            required property int index
            y: view.metrics.scrollVerticalInset
            store: view.store
            viewModel: viewModel
            metrics: view.metrics
            footer: viewModel.cardFooter(clipId, viewModel.relativeTimeGeneration)
            // The spotlight's hero is drawn as the selected card; every other card recedes.
            isSelected: viewModel.heroKey === key
            isReceded: ClipboardItemCardPolicy.isReceded(viewModel.heroKey.length > 0, isSelected, isDeleting)
            isCopied: viewModel.copiedKey === key
            isDeleting: viewModel.deletingKey === key
            reduceMotion: view.reduceMotion
            animatesSpotlight: view.animatesSpotlight
            isDrawnAsPicture: view.cardsAreDrawnAsPictures
        }

        // The selection moved by keys is brought into view, once the strip holds the list it
        // belongs to: a whole new list replaces the rows after the selection has moved.
        function revealSelection() {
            const row = viewModel.selectedRow()
            if (row >= 0 && row < strip.count) {
                strip.positionViewAtIndex(row, ListView.Contain)
                viewModel.noteSelectionRevealed()
            }
        }
        // Set while the selected clip waits for its row: the list model takes a new list on a
        // later turn than the selection moves to it.
        property bool revealPending: false
        // Where the strip was when rows left to be replaced within one sync, until the sync ends.
        property real contentXBeforeHandover: NaN
        Timer {
            id: revealAfterRows
            interval: 0
            onTriggered: strip.revealSelection()
        }
        Connections {
            target: view.store
            function onSelectedItemIDChanged() {
                // A query change brings the selection into view with the new rows.
                if (viewModel.selectionScrollAwaitsRows)
                    return
                strip.revealPending = viewModel.selectedRow() < 0
                strip.revealSelection()
                revealAfterRows.restart()
            }
            // The selection stays but must come back into view (it was scrolled away).
            function onSelectionScrollRequestIDChanged() {
                strip.revealSelection()
            }
        }
        Connections {
            target: viewModel
            // The strip lets the cards of the rows that left go before the rows that replace them
            // arrive, so they take those cards instead of new ones (a list view makes the cards
            // for new rows before it lets go of the removed ones it learnt of at the same time).
            // Left with no rows for a moment, the strip would fall back to its start; it stays
            // where it was, as it does when rows leave and come in together.
            function onRowsRemovedBeforeInsertion() {
                if (isNaN(strip.contentXBeforeHandover))
                    strip.contentXBeforeHandover = strip.contentX
                strip.forceLayout()
            }
            function onRowsSynced() {
                // After a query change the strip goes to the selection in the new list (the
                // first two cards at its leading edge, a later one in the middle), straight from
                // where the rows left it: restoring its old place first would lay out cards there
                // only to leave them. The rows are laid out before the selection is kept inside
                // the list: a card handed to a clip that came in has taken that clip's look, and
                // does not spring from the spotlight of the clip it showed before.
                if (viewModel.selectionScrollAwaitsRows)
                    strip.forceLayout()
                const selectionRow = viewModel.takeSelectionScrollRow()
                if (selectionRow >= 0 && selectionRow < strip.count) {
                    strip.contentXBeforeHandover = NaN
                    strip.revealPending = false
                    if (selectionRow === 0)
                        strip.positionViewAtBeginning() // its margin included, as the strip rests
                    else
                        strip.positionViewAtIndex(selectionRow, viewModel.scrollsRowToLeadingEdge(selectionRow) ? ListView.Beginning : ListView.Center)
                    return
                }
                if (!isNaN(strip.contentXBeforeHandover)) {
                    strip.forceLayout()
                    strip.contentX = strip.contentXBeforeHandover
                    strip.contentXBeforeHandover = NaN
                }
                if (!strip.revealPending)
                    return
                strip.revealPending = false
                strip.revealSelection()
            }
        }
    }

    ClipboardEdgeFade {
        anchors { left: strip.left; top: strip.top; bottom: strip.bottom }
        visible: strip.visible
        edge: "leading"
    }
    ClipboardEdgeFade {
        anchors { right: strip.right; top: strip.top; bottom: strip.bottom }
        visible: strip.visible
        edge: "trailing"
    }

    // MARK: Empty state
    Column {
        anchors.centerIn: strip
        spacing: 6
        visible: viewModel.isEmpty
        IslandSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 34; height: 34; pointSize: 28
            name: viewModel.emptySymbol === "magnifyingglass" ? "magnifyingglass" : "doc.on.clipboard"
            color: IslandStyle.white(0.35)
        }
        IslandText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: viewModel.emptyTitle
            font: IslandStyle.systemFont(14, Font.DemiBold)
            color: IslandStyle.white(0.8)
        }
        IslandText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: viewModel.emptySubtitle
            font: IslandStyle.systemFont(12, Font.Medium)
            color: IslandStyle.textSecondary
        }
    }

    // MARK: Undo toast
    // A capsule 2 pt above the bottom edge and at least 16 pt from the sides, over whatever lies
    // there, while the store keeps the last deleted clip.
    Rectangle {
        id: toast
        objectName: "clipboardUndoToast"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: viewModel.canUndoDelete ? 2 : -height }
        Behavior on anchors.bottomMargin { enabled: !view.reduceMotion; NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }
        opacity: viewModel.canUndoDelete ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: view.reduceMotion ? 120 : 280 } }
        visible: opacity > 0
        width: Math.min(view.width - 32, toastRow.implicitWidth + 24)
        height: toastRow.implicitHeight + 18
        radius: height / 2
        color: IslandStyle.black(0.84)
        border.color: IslandStyle.strongBorder
        Row {
            id: toastRow
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 10
            IslandSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 15; height: 15; pointSize: 12
                name: "trash.slash"
                color: IslandStyle.white(0.72)
            }
            IslandText {
                id: toastText
                anchors.verticalCenter: parent.verticalCenter
                // The row keeps the symbol, the spacing and "Undo" inside the capsule.
                width: Math.min(implicitWidth, view.width - 32 - 24 - 15 - 20 - undoLabel.implicitWidth)
                text: viewModel.undoToastText
                elide: Text.ElideRight
                font: IslandStyle.systemFont(12, Font.DemiBold)
                color: IslandStyle.textPrimary
            }
            // A plain button: the word alone, dimmed while pressed.
            IslandText {
                id: undoLabel
                anchors.verticalCenter: parent.verticalCenter
                text: "Undo"
                font: IslandStyle.systemFont(12, Font.DemiBold)
                color: IslandStyle.cyan
                opacity: undoTap.pressed ? 0.6 : 1
                Accessible.role: Accessible.Button
                Accessible.name: "Undo"
                TapHandler { id: undoTap; margin: 8; onTapped: viewModel.undoLastDelete() }
            }
        }
    }

    // MARK: Preview
    // Made on the first open and kept while the tab lives: a later open only shows it again. A
    // closed overlay is hidden and shows nothing (no clip, no player, no pages). Its type (with
    // the media, effects and shape modules it needs) is not part of the tab: it is loaded off the
    // GUI thread once the strip has drawn, or at once when a preview opens before that.
    Item {
        id: previewHost
        readonly property url overlayUrl: Qt.resolvedUrl("ClipboardPreviewOverlay.qml")
        property Component overlayComponent: null
        // Typed as a plain item: naming the overlay's type here would load it with the tab.
        property Item overlay: null
        anchors.fill: parent
        visible: viewModel.isPreviewOpen

        function mount() {
            if (previewHost.overlay || !viewModel.isPreviewOpen)
                return
            // A load still running on the loader thread is finished here, synchronously.
            if (!previewHost.overlayComponent || previewHost.overlayComponent.status !== Component.Ready)
                previewHost.overlayComponent = Qt.createComponent(previewHost.overlayUrl)
            if (previewHost.overlayComponent.status !== Component.Ready) {
                console.warn("Clipboard preview unavailable:", previewHost.overlayComponent.errorString())
                return
            }
            const made = previewHost.overlayComponent.createObject(previewHost, {
                store: view.store,
                viewModel: viewModel,
                reduceMotion: view.reduceMotion,
                width: previewHost.width,
                height: previewHost.height
            }) as Item
            if (!made)
                return
            previewHost.overlay = made
        }
        Connections {
            target: viewModel
            function onIsPreviewOpenChanged() { previewHost.mount() }
        }
        Binding { target: previewHost.overlay; property: "store"; value: view.store; when: previewHost.overlay !== null }
        Binding { target: previewHost.overlay; property: "reduceMotion"; value: view.reduceMotion; when: previewHost.overlay !== null }
        Binding { target: previewHost.overlay; property: "width"; value: previewHost.width; when: previewHost.overlay !== null }
        Binding { target: previewHost.overlay; property: "height"; value: previewHost.height; when: previewHost.overlay !== null }
        Component.onCompleted: previewHost.mount()
        Component.onDestruction: if (previewHost.overlay) previewHost.overlay.destroy()
        Timer {
            interval: 250
            running: view.visible && previewHost.overlayComponent === null
            onTriggered: previewHost.overlayComponent = Qt.createComponent(previewHost.overlayUrl, Component.Asynchronous)
        }
    }
}
