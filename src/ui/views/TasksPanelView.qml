pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The Tasks tab. It draws only: every decision is its view-model's (TasksPanelViewModel), built
// over the task store the island hands in. The island makes this view once and keeps it; leaving
// the tab drops the view's passing state (detail, composer fields, focus, pending steps, scroll),
// so each showing starts as a fresh tab over the store.
Item {
    id: view
    objectName: "tasksPanelView"
    required property IslandTabContext context
    // False while the island keeps the tab hidden.
    property bool isShownByHost: true
    readonly property TasksPanelViewModel viewModel: vm
    readonly property QuickTaskStore store: context.quickTaskStore
    readonly property QuickTaskBrowserState browser: store ? store.browser : null

    TasksPanelViewModel {
        id: vm
        store: view.context.quickTaskStore
        settings: view.context.settings
        isEnabled: view.context.settings ? view.context.settings.quickTasksEnabled : true
        isPanelSettled: view.context.isPanelSettled
        reduceMotion: view.context.reduceMotion
        // Hidden with the closed island, the rows' due texts stop following the time; they are
        // read anew when it opens again.
        isOnScreen: view.visible
        onComposerStateChanged: if (view.context.controller) view.context.controller.refreshRegressionSnapshot()
        onCreateFlowEnded: if (view.context.controller) view.context.controller.completeQuickAddComposerSession()
        onCreateComposerPresented: if (view.context.controller) view.context.controller.focusCreateComposerWhenReady()
        onScrollToTaskRequested: function(taskID, animated) { taskList.scrollToTask(taskID, animated) }
        onIsListFocusedChanged: if (isListFocused) listBody.forceActiveFocus()
    }
    // Made ahead of its first showing, it appears when the island shows it (and holds the list's
    // rows until then).
    Component.onCompleted: view.isShownByHost ? vm.appear() : vm.disappear()
    onIsShownByHostChanged: {
        if (view.isShownByHost) {
            vm.appear()
            return
        }
        vm.disappear()
        landingEntrance.stop()
        listBody.landingScale = 1
        listBody.landingOffset = 0
        listBody.landingOpacity = 1
        scrollAnimation.stop()
        taskList.positionViewAtBeginning()
    }
    Connections {
        target: vm
        function onDeleteConfirmationChanged() {
            view.showDeleteConfirmation(vm.showsDeleteConfirmation)
        }
    }

    // ---- Disabled notice ----
    Item {
        anchors.fill: parent
        visible: vm.surface === "disabled"
        IslandJewelSurface {
            anchors.centerIn: parent
            width: parent.width
            height: parent.height
            accent: IslandStyle.mint
            cornerRadius: 16
        }
        Column {
            anchors.centerIn: parent
            spacing: 9
            IslandSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 34; height: 34
                name: "checklist"
                pointSize: 30
                color: IslandStyle.mint
            }
            IslandText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Quick Tasks is off"
                font: IslandStyle.font("title")
            }
            IslandText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Turn it on in Settings to capture lightweight tasks"
                font: IslandStyle.font("small")
                color: IslandStyle.textTertiary
            }
        }
    }

    // ---- Composer ----
    Item {
        id: composerSurface
        anchors.fill: parent
        clip: true
        visible: vm.surface === "composer"
        // A fresh composer each time the tab shows it. The one shown is dropped when it leaves;
        // the next is made ahead, hidden, once the tab has been quiet for a while (its
        // animations done), so an opening only presents it.
        property bool makesNextComposerAhead: false
        onVisibleChanged: {
            if (visible)
                return
            makesNextComposerAhead = false
            composerAheadTimer.restart()
        }
        Timer {
            id: composerAheadTimer
            interval: 700
            running: true
            onTriggered: composerSurface.makesNextComposerAhead = true
        }
        IslandComponentHost {
            id: composerLoader
            anchors.fill: parent
            fillsWidth: true
            fillsHeight: true
            active: view.store !== null && vm.surface !== "disabled"
                    && (composerSurface.visible || composerSurface.makesNextComposerAhead)
            sourceComponent: TaskCreateView {
                // Finders of the composer (tests, tools) see the one on screen only.
                objectName: isPresented ? "taskCreateView" : "taskCreateViewAhead"
                isPresented: composerSurface.visible
                viewModel: vm
                store: view.store
                isConfirming: vm.hasCreateConfirmation
            }
        }
        // Made only while a confirmation shows (its exit included).
        IslandComponentHost {
            anchors.fill: parent
            fillsWidth: true
            fillsHeight: true
            active: vm.hasCreateConfirmation
            sourceComponent: TaskCreateConfirmationOverlay {
                enabled: !vm.isCreateConfirmationExiting
                taskTitle: vm.createConfirmationTitle
                isExiting: vm.isCreateConfirmationExiting
                reduceMotion: vm.reduceMotion
            }
        }
    }

    // ---- List and detail ----
    Item {
        id: listAndDetail
        anchors.fill: parent
        visible: vm.surface === "list"

        Item {
            id: listMode
            anchors.fill: parent
            anchors.bottomMargin: 2
            visible: vm.isTaskListVisible

            // Search row.
            Item {
                id: searchRow
                objectName: "tasksSearchRow"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 34
                IslandJewelSurface {
                    anchors.fill: parent
                    accent: IslandStyle.cyan
                    cornerRadius: 10
                    isHovered: vm.isSearchFocused || searchHover.hovered
                }
                HoverHandler { id: searchHover }
                IslandSymbol {
                    id: searchIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14; height: 14
                    name: "magnifyingglass"
                    pointSize: 13
                    color: IslandStyle.textTertiary
                }
                IslandText {
                    anchors.left: searchField.left
                    anchors.verticalCenter: parent.verticalCenter
                    visible: view.browser !== null && view.browser.searchQuery.length === 0 && !vm.isSearchFocused
                    text: "/ to search"
                    font: IslandStyle.font("body")
                    color: IslandStyle.textPlaceholder
                }
                IslandPlainTextField {
                    id: searchField
                    objectName: "tasksSearchField"
                    anchors.left: searchIcon.right
                    anchors.leftMargin: 8
                    anchors.right: clearButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    height: 18
                    text: view.browser ? view.browser.searchQuery : ""
                    editor.maximumLength: 400
                    isFocused: vm.isSearchFocused
                    onFocusChange: function(focused) { vm.isSearchFocused = focused }
                    onTextChanged: if (view.browser && text !== view.browser.searchQuery) view.browser.searchQuery = text
                }
                Item {
                    id: clearButton
                    objectName: "tasksSearchClearButton"
                    readonly property bool shown: view.browser !== null && view.browser.searchQuery.length > 0
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16; height: 16
                    opacity: shown ? 1 : 0
                    enabled: shown
                    Accessible.role: Accessible.Button
                    Accessible.name: "Clear search"
                    IslandSymbol {
                        anchors.fill: parent
                        name: "xmark.circle.fill"
                        pointSize: 14
                        color: clearHover.hovered ? IslandStyle.textSecondary : IslandStyle.textTertiary
                    }
                    HoverHandler { id: clearHover }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: vm.clearSearchFromButton()
                    }
                }
            }

            // Filter chips.
            Row {
                id: filterRow
                objectName: "tasksFilterRow"
                anchors.top: searchRow.bottom
                anchors.topMargin: 6
                anchors.left: parent.left
                anchors.right: parent.right
                height: 28
                spacing: 6
                Repeater {
                    model: [["Today", "1"], ["Upcoming", "2"], ["Completed", "3"]]
                    delegate: QuickTaskFilterChip {
                        required property var modelData
                        objectName: "filterChip_" + modelData[0]
                        width: (filterRow.width - 12) / 3
                        height: 28
                        title: modelData[0]
                        shortcutLabel: modelData[1]
                        isSelected: view.browser !== null && view.browser.filterRawValue === modelData[0]
                        reduceMotion: vm.reduceMotion
                        onActivated: vm.chooseFilter(modelData[0])
                    }
                }
            }

            Rectangle {
                id: topSeparator
                anchors.top: filterRow.bottom
                anchors.topMargin: 6
                anchors.left: parent.left
                anchors.right: parent.right
                height: 1
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.5; color: IslandStyle.white(0.12) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }

            // The list area: the grouped list or the empty state; keys go to the view-model.
            FocusScope {
                id: listBody
                objectName: "tasksListBody"
                anchors.top: topSeparator.bottom
                anchors.topMargin: 6
                anchors.bottom: bottomSeparator.top
                anchors.bottomMargin: 6
                anchors.left: parent.left
                anchors.right: parent.right
                activeFocusOnTab: false
                onActiveFocusChanged: vm.isListFocused = activeFocus
                // After a create the list content rises into place (only while the tab lands
                // the list; otherwise it has no entrance of its own).
                property real landingScale: 1
                property real landingOffset: 0
                property real landingOpacity: 1
                readonly property var landing: TasksTabStyle.listLanding(vm.reduceMotion, taskList.count > 0)
                Connections {
                    target: vm
                    function onIsLandingTaskListAfterCreateChanged() {
                        if (!vm.isLandingTaskListAfterCreate)
                            return
                        landingEntrance.stop()
                        listBody.landingScale = listBody.landing.scale
                        listBody.landingOffset = listBody.landing.offset
                        listBody.landingOpacity = 0
                        landingEntrance.start()
                    }
                }
                ParallelAnimation {
                    id: landingEntrance
                    IslandNumberAnimation { target: listBody; property: "landingScale"; to: 1; curve: listBody.landing.curve }
                    IslandNumberAnimation { target: listBody; property: "landingOffset"; to: 0; curve: listBody.landing.curve }
                    IslandNumberAnimation { target: listBody; property: "landingOpacity"; to: 1; curve: listBody.landing.curve }
                }
                Keys.onPressed: function(event) {
                    event.accepted = vm.handleListKeyPress(event.key, event.modifiers, event.isAutoRepeat)
                }

                ListView {
                    id: taskList
                    objectName: "tasksList"
                    anchors.fill: parent
                    visible: count > 0
                    clip: true
                    spacing: 2
                    topMargin: 2
                    bottomMargin: 2
                    boundsBehavior: Flickable.StopAtBounds
                    cacheBuffer: 120
                    // Rows scrolled out, removed by a search or by another filter are kept and
                    // given to the rows that come in: only their data changes.
                    reuseItems: true
                    model: view.store ? view.store.listModel : null
                    // True while another filter's rows are written into the delegates.
                    property bool isRewritingRows: false
                    Connections {
                        target: view.store ? view.store.listModel : null
                        function onRowsAboutToBeReplaced() { taskList.isRewritingRows = true }
                        function onRowsReplaced() {
                            taskList.isRewritingRows = false
                            taskList.positionViewAtBeginning()
                        }
                    }
                    opacity: listBody.landingOpacity
                    transform: [
                        Scale { origin.x: taskList.width / 2; origin.y: 0; xScale: listBody.landingScale; yScale: listBody.landingScale },
                        Translate { y: listBody.landingOffset }
                    ]

                    function scrollToTask(taskID: string, animated: bool) {
                        if (!view.store)
                            return
                        const row = view.store.listModel.rowOfTask(taskID)
                        if (row < 0)
                            return
                        scrollAnimation.stop()
                        const from = contentY
                        positionViewAtIndex(row, ListView.Beginning)
                        if (!animated)
                            return
                        const to = contentY
                        contentY = from
                        scrollAnimation.from = from
                        scrollAnimation.to = to
                        scrollAnimation.start()
                    }
                    IslandNumberAnimation {
                        id: scrollAnimation
                        target: taskList
                        property: "contentY"
                        curve: TasksTabStyle.scrollAnimation(vm.reduceMotion)
                    }

                    // The rows' backgrounds, beneath every row (QuickTaskRow.backdropLayer).
                    Item {
                        id: rowBackdrops
                        objectName: "tasksRowBackdrops"
                        // In the rows' own coordinates, so it scrolls with them.
                        parent: taskList.contentItem
                        z: -1
                    }

                    delegate: Item {
                        id: cell
                        required property int index
                        required property bool isSectionHeader
                        required property string title
                        required property string taskID
                        required property bool isCompleted
                        required property bool isSelected
                        required property bool isArchived
                        required property string urgency
                        required property string accessoryText
                        width: taskList.width
                        height: isSectionHeader ? header.implicitHeight : 26
                        // A kept row takes its next task's data without animating the change.
                        property bool isPooled: false
                        ListView.onPooled: cell.isPooled = true
                        ListView.onReused: cell.isPooled = false

                        QuickTaskSectionHeaderRow {
                            id: header
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 4
                            visible: cell.isSectionHeader
                            title: cell.isSectionHeader ? cell.title : ""
                            addsTopInset: cell.index > 0
                        }
                        QuickTaskRow {
                            objectName: "taskRow_" + cell.taskID
                            anchors.fill: parent
                            visible: !cell.isSectionHeader
                            taskID: cell.taskID
                            title: cell.isSectionHeader ? "" : cell.title
                            accessoryText: cell.accessoryText
                            urgency: cell.urgency
                            filter: view.browser ? view.browser.filterRawValue : "Today"
                            isCompleted: cell.isCompleted
                            isArchived: cell.isArchived
                            isSelected: cell.isSelected
                            isCompleting: vm.rowStateRevision >= 0 && vm.isCompleting(cell.taskID)
                            isReopening: vm.rowStateRevision >= 0 && vm.isReopening(cell.taskID)
                            isHighlighted: vm.rowStateRevision >= 0 && vm.isHighlighted(cell.taskID)
                            reduceMotion: vm.reduceMotion
                            animatesChanges: !cell.isPooled && !taskList.isRewritingRows
                            backdropLayer: rowBackdrops
                            backdropOrigin: Qt.point(cell.x, cell.y)
                            backdropShown: !cell.isPooled
                            onSelectRequested: vm.selectRow(cell.taskID)
                            onCompleteRequested: vm.completeRow(cell.taskID)
                        }
                    }
                }

                QuickTaskListEmptyStateView {
                    objectName: "tasksEmptyState"
                    anchors.fill: parent
                    visible: taskList.count === 0
                    opacity: listBody.landingOpacity
                    transform: Translate { y: listBody.landingOffset }
                    filter: view.browser ? view.browser.filterRawValue : "Today"
                    hasTasks: vm.hasTasks
                    searchQuery: view.browser ? view.browser.searchQuery : ""
                    autoArchiveAfterDays: vm.emptyStateAutoArchiveDays
                    quickAddShortcutText: vm.quickAddShortcutText
                }

                // The create confirmation over the list.
                TaskCreateConfirmationOverlay {
                    anchors.fill: parent
                    visible: vm.hasCreateConfirmation
                    enabled: !vm.isCreateConfirmationExiting
                    taskTitle: vm.createConfirmationTitle
                    isExiting: vm.isCreateConfirmationExiting
                    reduceMotion: vm.reduceMotion
                }
            }

            Rectangle {
                id: bottomSeparator
                anchors.bottom: addArea.top
                anchors.bottomMargin: 6
                anchors.left: parent.left
                anchors.right: parent.right
                height: 1
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.5; color: IslandStyle.white(0.12) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }

            // The add button.
            Item {
                id: addArea
                objectName: "tasksAddButton"
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                height: 32
                readonly property bool hovered: addHover.hovered
                Accessible.role: Accessible.Button
                Accessible.name: "Add New Task"
                y: IslandStyle.hoverOffset(hovered, vm.reduceMotion)
                IslandJewelSurface {
                    anchors.fill: parent
                    accent: IslandStyle.mint
                    cornerRadius: 14
                    isHovered: addArea.hovered
                    isProminent: true
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    antialiasing: true
                    color: IslandStyle.withOpacity(IslandStyle.mint, addArea.hovered ? 0.24 : 0.16)
                    border.width: 1
                    border.color: IslandStyle.withOpacity(IslandStyle.mint, addArea.hovered ? 0.5 : 0.34)
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    IslandSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 15; height: 15
                        name: "plus.circle.fill"
                        pointSize: 14
                        color: IslandStyle.mint
                    }
                    IslandText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Add New Task"
                        font: IslandStyle.font("smallSemibold")
                    }
                    IslandText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: vm.quickAddShortcutText
                        font: IslandStyle.font("monoMicro")
                        color: IslandStyle.textSecondary
                    }
                }
                HoverHandler { id: addHover }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        // A composer opened by hand ends any quick-add chord session first.
                        if (view.context.controller)
                            view.context.controller.prepareManualCreateComposerPresentation()
                        vm.addNewTask()
                    }
                }
            }
        }

        // The detail over the list.
        IslandComponentHost {
            id: detailLoader
            anchors.fill: parent
            anchors.bottomMargin: 2
            fillsWidth: true
            fillsHeight: true
            active: vm.presentedDetailTaskID.length > 0 && view.store !== null
            sourceComponent: detailComponent
        }
    }
    Component {
        id: detailComponent
        TaskDetailOverlay {
            id: detailOverlay
            objectName: "taskDetailOverlay"
            store: view.store
            settings: view.context ? view.context.settings : null
            taskID: vm.presentedDetailTaskID
            reduceMotion: vm.reduceMotion
            overlayOpacity: vm.detailOverlayOpacity
            suppressesActionHoverEffects: vm.isTaskDetailDismissing
            landingFocusSource: vm.detailLandingFocusSource
            onBack: vm.closeTaskDetail()
            Behavior on overlayOpacity {
                enabled: vm.detailOpacityAnimation !== "none"
                IslandNumberAnimation {
                    curve: vm.detailOpacityAnimation === "fadeOut" ? TasksTabStyle.detailFadeOutAnimation(vm.reduceMotion)
                                                                   : TasksTabStyle.detailFadeInAnimation(vm.reduceMotion)
                }
            }
        }
    }

    // The delete question (TasksDeleteDialog): made from its file the first time it is asked, so
    // the tab, which the island makes ahead while it is closed, does not load the toolkit's
    // popups with it.
    property var deleteDialog: null
    function showDeleteConfirmation(shows) {
        if (shows && view.deleteDialog === null) {
            const component = Qt.createComponent(Qt.resolvedUrl("TasksDeleteDialog.qml"))
            if (component.status !== Component.Ready) {
                console.warn("The delete question cannot be made:", component.errorString())
                return
            }
            view.deleteDialog = component.createObject(view, { viewModel: vm })
        }
        if (view.deleteDialog === null)
            return
        if (shows)
            view.deleteDialog.open()
        else
            view.deleteDialog.close()
    }
}
