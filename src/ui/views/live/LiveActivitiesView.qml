pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The Live tab: the calendar card, the media section and the upcoming-tasks card stacked in the
// heights of the Live budget, revealed one after another when the island opens, with the task
// detail over the tab beside other sections. It draws only; LiveActivitiesViewModel decides (the
// reveal and data priming, the shared "now", the cards' state). Everything is drawn in the
// island's dark tokens whatever the desktop theme.
Item {
    id: view
    objectName: "liveActivitiesView"
    required property IslandTabContext context
    readonly property LiveActivitiesViewModel viewModel: vm
    readonly property NotchPanelModel panelModel: context.model
    readonly property int revealedCount: panelModel !== null ? panelModel.liveSectionRevealCount : 0
    readonly property bool revealsFirstStepInstantly: (panelModel !== null && panelModel.usedInstantFirstLiveReveal)
                                                      || context.forcesInstantLiveSectionReveal

    LiveActivitiesViewModel {
        id: vm
        store: view.context.liveActivities
        taskStore: view.context.quickTaskStore
        settings: view.context.settings
        panelModel: view.context.model
        calendarCoordinator: view.context.calendarCoordinator
        mediaCoordinator: view.context.mediaCoordinator
        isPanelSettled: view.context.isPanelSettled
        isLiveSectionRevealEligible: view.context.isLiveSectionRevealEligible
        forcesInstantLiveSectionReveal: view.context.forcesInstantLiveSectionReveal
        reduceMotion: view.context.reduceMotion
        availableHeight: view.height
        isOnScreen: view.visible && view.Window.window !== null && view.Window.window.visible
        holdsTasksCardWhileHidden: true
    }
    Component.onCompleted: vm.appear()
    Component.onDestruction: vm.disappear()

    // Layer 1: the sections.
    Column {
        id: sections
        objectName: "liveSections"
        width: view.width
        spacing: vm.sectionSpacing
        opacity: vm.revealsLivePanelContent ? 1 : 0
        enabled: vm.revealsLivePanelContent && vm.livePanelSelectedTaskID.length === 0
        Behavior on opacity {
            IslandNumberAnimation { curve: view.context.reduceMotion ? IslandStyle.easeOut(0.12) : IslandStyle.spring(0.18, 0.92) }
        }

        LiveSectionStaggerReveal {
            objectName: "liveCalendarReveal"
            width: parent.width
            height: vm.calendarHeight
            visible: vm.showsCalendar
            step: vm.calendarRevealStep
            revealedCount: view.revealedCount
            reduceMotion: view.context.reduceMotion
            revealsFirstStepInstantly: view.revealsFirstStepInstantly
            suppressRevealMotion: view.context.forcesInstantLiveSectionReveal
            CalendarLiveSummaryView {
                width: parent.width
                viewModel: vm
                reduceMotion: view.context.reduceMotion
                onConnectRequested: vm.connectCalendar()
                onOpenSettingsRequested: if (view.context.controller) view.context.controller.openCalendarSettingsFromLive()
            }
        }

        // The media section's slot ("live-media-card"): no stagger of its own here.
        LiveMediaSlot {
            objectName: "liveMediaCard"
            width: parent.width
            height: vm.mediaHeight
            visible: vm.showsMedia
            store: view.context.liveActivities
            coordinator: view.context.mediaCoordinator
            settings: view.context.settings
            panelModel: view.context.model
            isSoloCard: !vm.showsCalendar && !vm.showsTasks
            density: vm.mediaDensity
            clockSource: vm
            ambientCinema: view.context.ambientCinema
            isSectionRevealed: view.context.reduceMotion || vm.mediaRevealStep < view.revealedCount
            suppressRevealMotion: view.context.forcesInstantLiveSectionReveal
            reduceMotion: view.context.reduceMotion
        }

        LiveSectionStaggerReveal {
            objectName: "liveTasksReveal"
            width: parent.width
            height: vm.tasksCard !== null ? vm.tasksCard.effectiveHeight : vm.tasksHeight
            visible: vm.showsTasks && vm.tasksCard !== null
            step: vm.tasksRevealStep
            revealedCount: view.revealedCount
            reduceMotion: view.context.reduceMotion
            revealsFirstStepInstantly: view.revealsFirstStepInstantly
            suppressRevealMotion: view.context.forcesInstantLiveSectionReveal
            Repeater {
                model: vm.tasksCard !== null ? [vm.tasksCard] : []
                delegate: UpcomingTasksSummaryView {
                    required property UpcomingTasksCardModel modelData
                    width: sections.width
                    cardModel: modelData
                    store: view.context.quickTaskStore
                    settings: view.context.settings
                    reduceMotion: view.context.reduceMotion
                    onOpenTasks: function(rows) { if (view.context.controller) view.context.controller.openTasksFromLiveCard(rows) }
                }
            }
        }
    }

    // Layer 2: the task detail over the tab, the same editor the Tasks tab shows.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: vm.livePanelSelectedTaskID.length > 0 && view.context.quickTaskStore !== null
                && view.context.settings !== null
        sourceComponent: livePanelDetailComponent
    }
    Component {
        id: livePanelDetailComponent
        // (Inside the overlay `view` names its own detail view: reach the tab through `vm`.)
        TaskDetailOverlay {
            objectName: "livePanelTaskDetail"
            store: vm.taskStore
            settings: vm.settings
            taskID: vm.livePanelSelectedTaskID
            reduceMotion: vm.reduceMotion
            suppressesActionHoverEffects: vm.isLivePanelTaskDetailDismissing
            onBack: vm.closeLivePanelTaskDetail()
        }
    }
}
