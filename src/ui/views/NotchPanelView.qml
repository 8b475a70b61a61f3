pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The island's root view, hosted by the panel controller in the island window. It draws the
// shell at the top centre and fills it with a compact task pill or with the open island (header,
// strip, tab content and the shortcut help). It keeps no state: every size, opacity and
// visibility comes from the panel model through NotchPanelPresentation, and every action goes
// back to the controller. Without a controller the buttons do nothing.
Item {
    id: root
    objectName: "notchPanelView"
    // The panel controller (may be null: a view shown without one, as in the previews).
    required property NotchPanelController controller
    // The panel model the controller animates, frame by frame.
    required property NotchPanelModel model
    required property SettingsStore settings
    // The stores the tabs show (null: a view shown without them, as in the previews).
    property QuickTaskStore quickTaskStore: null
    property ClipboardStore clipboardStore: null
    property SettingsServices settingsServices: null
    property CameraMirrorService cameraMirrorService: null
    property bool reduceMotion: false
    // The Live tab's store and its calendar coordinator (null in previews without them).
    property LiveActivityStore liveActivities: null
    property CalendarCoordinator calendarCoordinator: null
    property MediaCoordinator mediaCoordinator: null
    property bool nowPlayingIsPlaying: false
    property string liveSubtitle: ""
    // The playing track's cover colour tints the shell (transparent without a palette).
    property color cinemaPrimary: ambientCinema.primary
    // (Named apart from the tab context's own property, which would otherwise shadow the id.)
    readonly property AmbientCinemaContextModel ambientCinemaContext: ambientCinema
    AmbientCinemaContextModel {
        id: ambientCinema
        store: root.liveActivities
        settings: root.settings
    }
    // The update on offer (empty: none) and whether the user put its strip aside.
    property string availableUpdateVersion: ""
    property bool isUpdateStripDismissed: true
    // The update strip's buttons, for whoever handles updates.
    signal updateRequested()
    signal updateStripDismissRequested()

    readonly property alias presentation: p
    // What every content view is handed.
    IslandTabContext {
        id: tabContext
        controller: root.controller
        model: root.model
        settings: root.settings
        quickTaskStore: root.quickTaskStore
        clipboardStore: root.clipboardStore
        settingsServices: root.settingsServices
        cameraMirrorService: root.cameraMirrorService
        liveActivities: root.liveActivities
        calendarCoordinator: root.calendarCoordinator
        mediaCoordinator: root.mediaCoordinator
        ambientCinema: root.ambientCinemaContext
        hasHardwareNotch: p.hasHardwareNotch
        reduceMotion: root.reduceMotion
        isPanelSettled: p.panel.isPanelSettled
        isLiveSectionRevealEligible: p.panel.shouldRenderContent
        forcesInstantLiveSectionReveal: p.panel.isExpandedIslandContinuityLaunching
    }
    // The item whose outline the island window is cut to without a compositor, and the radius of
    // its bottom corners.
    readonly property Item shapeItem: shell.bodyItem
    readonly property real shapeRadius: shell.radius
    readonly property bool isLiveMediaPlaying: settings.nowPlayingIntegrationEnabled && nowPlayingIsPlaying
    // The open island (header, strip, tab content, help) is on screen or on its way.
    readonly property bool showsOpenIsland: p.panel.showsHeader || p.panel.shouldRenderContent
                                            || p.panel.usesExpandedIslandContinuityMorph
    // Set when the island first opens: until then the closed island holds the shell and the pills
    // alone, however long the application has run (the open island and its kept tabs are most of
    // the scene's memory). Once made, the open island stays.
    property bool openIslandPrepared: false
    onShowsOpenIslandChanged: {
        if (showsOpenIsland)
            openIslandPrepared = true
    }

    // The reminder pill's buttons reach the controller one event-loop turn after the click.
    Timer {
        id: openReminderStep
        interval: 0
        onTriggered: if (root.controller) root.controller.openTaskReminderDetail()
    }
    Timer {
        id: completeReminderStep
        interval: 0
        onTriggered: if (root.controller) root.controller.completeTaskReminder()
    }
    Timer {
        id: snoozeReminderStep
        interval: 0
        onTriggered: if (root.controller) root.controller.snoozeTaskReminder()
    }
    function hideShortcutHelp() {
        if (root.controller)
            root.controller.closeShortcutHelp()
    }

    NotchPanelPresentation {
        id: p
        model: root.model
        reduceMotion: root.reduceMotion
        availableUpdateVersion: root.availableUpdateVersion
        isUpdateStripDismissed: root.isUpdateStripDismissed
        cinemaPrimary: root.cinemaPrimary
    }

    // The regression snapshot follows the launch and dismiss morphs of the open island and of the
    // morphing pills step by step, but not the closing contraction of a pill. Only then does the
    // view bring the presentation up to date itself, as the model changes: elsewhere it follows a
    // frame on its own and a new state at the end of the turn.
    Connections {
        target: root.model
        enabled: !!root.controller && root.controller.regressionEnabled
        function onLaunchMorphProgressChanged() {
            p.recompute()
            if (p.panel.usesMorphCompactPillShell && p.motionPhase === "contract")
                return
            if (p.panel.usesMorphCompactPillShell || p.panel.usesExpandedIslandContinuityMorph)
                root.controller.refreshRegressionSnapshot()
        }
        function onStateChanged() {
            p.recompute()
            if (p.panel.usesMorphCompactPillShell || p.state === "expanding" || p.state === "dismissing")
                root.controller.refreshRegressionSnapshot()
        }
    }

    Item {
        id: canvas
        objectName: "islandCanvas"
        x: Math.round((root.width - width) / 2)
        y: p.panel.canvasTopInset
        width: p.panel.shellCanvasSize.width
        height: p.panel.shellCanvasSize.height

        NotchIslandShell {
            id: shell
            objectName: "islandShell"
            presentation: p
            x: p.panel.shellOffset.x
            y: p.panel.shellOffset.y
            width: p.panel.shellCanvasFrame.width
            height: p.panel.shellCanvasFrame.height
            opacity: p.shellOpacity
            enabled: !p.panel.blocksPointerDuringContinuityMorph
            reduceMotion: root.reduceMotion
            teaserPresentationOpacity: root.model.teaserPresentationOpacity
            transform: Scale {
                origin.x: shell.width / 2
                origin.y: 0
                xScale: p.panel.shellScaleX * p.panel.shellScaleY
                yScale: p.panel.shellScaleX * p.panel.shellScaleY * (p.panel.isExpandedIslandContinuityLaunching ? p.continuity.settleScaleY : 1)
            }

            // Compact pills.
            // Compact pills, made only while shown.
            Repeater {
                model: p.panel.isQuickTaskSuccess ? 1 : 0
                delegate: QuickTaskSuccessPill {
                    objectName: "quickTaskSuccessPill"
                    anchors.fill: parent
                    title: root.model.quickTaskSuccess?.title ?? ""
                    contentOpacity: p.panel.contentOpacity
                    contentScale: p.panel.usesMorphCompactPillShell ? p.panel.morphCompactPillContentScale : 1
                    contentOffsetY: p.panel.usesMorphCompactPillShell ? p.panel.morphCompactPillContentOffset : 0
                    contentTopInset: p.panel.usesMorphCompactPillShell ? p.compactPillNotchClearance : 0
                    reduceMotion: root.reduceMotion
                    onOpen: {
                        if (root.controller)
                            root.controller.openQuickTaskSuccessTask()
                    }
                }
            }
            Repeater {
                model: p.panel.isTaskReminder ? 1 : 0
                delegate: QuickTaskReminderPill {
                    objectName: "taskReminderPill"
                    anchors.fill: parent
                    title: root.model.taskReminder?.title ?? ""
                    dueLabel: root.model.taskReminder?.dueLabel ?? ""
                    urgency: root.model.taskReminder?.urgencyRawValue ?? "upcoming"
                    contentOpacity: p.panel.contentOpacity
                    contentScale: p.panel.morphCompactPillContentScale
                    contentOffsetY: p.panel.morphCompactPillContentOffset
                    contentTopInset: p.compactPillNotchClearance
                    onOpen: openReminderStep.start()
                    onComplete: completeReminderStep.start()
                    onSnooze: snoozeReminderStep.start()
                }
            }

            // The open island: made when the island first opens, never while it is closed.
            Repeater {
                objectName: "openIslandMaker"
                model: root.openIslandPrepared || root.showsOpenIsland ? 1 : 0
                delegate: Item {
                    id: openIslandHost
                    anchors.fill: parent
                    // Made from its file here rather than named as a type, so that loading this
                    // view does not load the open island's views with it.
                    Component.onCompleted: {
                        const component = Qt.createComponent(Qt.resolvedUrl("NotchOpenIsland.qml"))
                        if (component.status !== Component.Ready) {
                            console.warn("The open island cannot be made:", component.errorString())
                            return
                        }
                        component.createObject(openIslandHost, {
                            panel: root, presentation: p, tabContext: tabContext
                        })
                    }
                }
            }
        }
    }
}
