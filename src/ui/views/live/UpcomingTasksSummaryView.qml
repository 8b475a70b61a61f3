pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The Live tasks card: the most pressing open tasks with checkbox, due label and snooze, a
// hand-off chip to the Tasks tab, an empty state, and in the expanded layout (tasks alone) a
// hero for a single task or taller rows, with the task's detail inside the card. Every decision
// is the card model's.
Item {
    id: card
    objectName: "upcomingTasksCard"
    required property UpcomingTasksCardModel cardModel
    // The detail's store and settings (null: the card shows no detail).
    property QuickTaskStore store: null
    property SettingsStore settings: null
    property bool reduceMotion: false
    signal openTasks(int visibleRowCount)

    readonly property bool isHovered: hover.hovered
    readonly property bool expanded: cardModel.isExpandedLayout
    readonly property bool showsDetail: cardModel.selectedTaskID.length > 0 && expanded

    height: cardModel.effectiveHeight
    clip: true
    HoverHandler { id: hover }

    LiveCardSurface {
        anchors.fill: parent
        visible: card.cardModel.selectedTaskID.length === 0
        accent: IslandStyle.mint
        isHovered: card.isHovered
        isProminent: card.isHovered
        showsGlow: card.isHovered
        cornerRadius: 14
    }

    Column {
        id: list
        anchors {
            fill: parent
            leftMargin: card.expanded ? 18 : 8; rightMargin: card.expanded ? 16 : 8
            topMargin: card.expanded ? 9 : 8; bottomMargin: card.expanded ? 9 : 8
        }
        spacing: card.expanded ? 6 : 3
        opacity: !card.expanded || card.cardModel.revealsLiveTaskList ? 1 : 0
        enabled: card.cardModel.selectedTaskID.length === 0 && (!card.expanded || card.cardModel.revealsLiveTaskList)

        Item {
            width: parent.width
            height: Math.max(17, chip.height)
            LiveSectionHeader {
                id: tasksHeader
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checklist"
                title: "UPCOMING TASKS"
                accent: IslandStyle.mint
                iconSize: card.expanded ? 12 : 11
            }
            LiveTasksHandoffChip {
                id: chip
                objectName: "liveTasksHandoffChip"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                maximumWidth: Math.max(0, parent.width - tasksHeader.implicitWidth - 8)
                title: card.cardModel.headerActionText
                font: IslandStyle.font(card.expanded ? "caption" : "microSemibold")
                showsProminentAffordance: card.cardModel.showsProminentHandoff
                helpText: card.cardModel.handoffHelpText
                accessibilityHint: card.cardModel.handoffAccessibilityHint
                onActivated: card.openTasks(card.cardModel.handoffRowCount())
            }
        }

        // Empty state.
        Item {
            width: parent.width
            height: parent.height - 20
            visible: card.cardModel.shownCount === 0
            readonly property bool tight: card.cardModel.usesTightEmptyDensity
            Row {
                anchors.verticalCenter: parent.verticalCenter
                anchors.horizontalCenter: card.expanded ? parent.horizontalCenter : undefined
                spacing: parent.tight ? 10 : 12
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: card.cardModel.usesTightEmptyDensity ? 24 : 38; height: width; radius: width / 2
                    color: IslandStyle.withOpacity(IslandStyle.mint, 0.12)
                    IslandSymbol {
                        anchors.centerIn: parent
                        name: "checklist.checked"
                        pointSize: card.cardModel.usesTightEmptyDensity ? 13 : 19
                        width: pointSize + 2; height: width
                        color: IslandStyle.mint
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    IslandText {
                        objectName: "tasksEmptyTitle"
                        text: card.cardModel.emptyTitle
                        font: IslandStyle.font(card.cardModel.usesTightEmptyDensity ? "captionSemibold" : "smallSemibold")
                    }
                    IslandText {
                        id: emptySubtitle
                        objectName: "tasksEmptySubtitle"
                        // As wide as the sentence on one line, at most the room beside the badge;
                        // measured apart, since a wrapping text's own width feeds back into it.
                        width: Math.min(Math.ceil(emptySubtitleMetrics.advanceWidth) + 1, list.width - 60)
                        text: card.cardModel.emptySubtitle
                        font: IslandStyle.font("caption")
                        color: IslandStyle.textSecondary
                        maximumLineCount: card.cardModel.usesTightEmptyDensity ? 1 : 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        TextMetrics {
                            id: emptySubtitleMetrics
                            font: emptySubtitle.font
                            text: emptySubtitle.text
                        }
                    }
                }
            }
        }

        // Rows.
        Column {
            width: parent.width
            visible: card.cardModel.shownCount > 0
            spacing: card.expanded ? 8 : 3
            Repeater {
                model: card.cardModel
                delegate: LiveTaskRow {
                    required property int index
                    width: list.width
                    cardModel: card.cardModel
                    isFirstRow: index === 0
                    rowHeight: card.expanded ? (card.cardModel.shownCount === 1 ? 64 : 24) : 22
                    checkboxSize: card.expanded ? 18 : 14
                    clockButtonSize: card.expanded ? 28 : 22
                }
            }
        }
        IslandText {
            objectName: "tasksFooter"
            visible: card.expanded && card.cardModel.footerText.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.cardModel.footerText
            font: IslandStyle.font("caption")
            color: IslandStyle.textSecondary
            TapHandler { onTapped: card.openTasks(card.cardModel.handoffRowCount()) }
        }
    }

    // The in-card detail (expanded layout): the Tasks tab's editor, scrolling inside the card.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.showsDetail && card.store !== null && card.settings !== null
        sourceComponent: inCardDetailComponent
    }
    Component {
        id: inCardDetailComponent
        TaskDetailOverlay {
            objectName: "liveInCardDetail"
            store: card.store
            settings: card.settings
            taskID: card.cardModel.selectedTaskID
            scrollsContent: true
            reduceMotion: card.reduceMotion
            suppressesActionHoverEffects: card.cardModel.isLiveTaskDetailDismissing
            onBack: card.cardModel.closeLiveTaskDetail()
        }
    }
}
