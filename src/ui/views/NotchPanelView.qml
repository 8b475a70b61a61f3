import QtQuick
import Qt5Compat.GraphicalEffects as Effects
import Kalvor

// The island's root view, hosted by the panel controller in the island window. It draws the
// shell at the top centre and fills it with a compact task pill or with the open island (header,
// strip, tab content and the shortcut help). It keeps no state: every size, opacity and
// visibility comes from the panel model through NotchPanelPresentation, and every action goes
// back to the controller. An action whose controller is gone does nothing.
//
// Inputs: `model` (NotchPanelModel), `controller` (the panel controller), `settings`
// (SettingsStore), `reduceMotion`; optionally `updateAvailability` (availableVersion,
// isUpdateStripDismissed, dismissUpdateStrip()), `container` (callCheckForUpdates()),
// `nowPlayingIsPlaying`, `liveSubtitle` and `cinemaPrimary` (the artwork's primary colour).
Item {
    id: root
    objectName: "notchPanelView"
    property QtObject model: null
    property QtObject controller: null
    property QtObject settings: null
    property QtObject container: null
    property QtObject updateAvailability: null
    property bool reduceMotion: false
    property bool nowPlayingIsPlaying: false
    property string liveSubtitle: ""
    property color cinemaPrimary: "transparent"

    readonly property alias presentation: p
    readonly property bool isLiveMediaPlaying: settings !== null && settings.nowPlayingIntegrationEnabled === true && nowPlayingIsPlaying

    function callController(name, args) {
        if (root.controller && typeof root.controller[name] === "function") {
            root.controller[name].apply(root.controller, args || [])
            return true
        }
        return false
    }
    // The reminder pill's buttons reach the controller one event-loop turn after the click.
    function deferReminderAction(name) {
        Qt.callLater(function() { root.callController(name) })
    }
    function selectTab(tab) { callController("selectTabFromPanel", [tab]) }
    function openMirror() { callController("openMirrorFromPanel") }
    function openSettings() { callController("openSettingsFromPanel") }
    function hideShortcutHelp() {
        if (!callController("closeShortcutHelp"))
            callController("hideShortcutHelp", [true])
    }

    NotchPanelPresentation {
        id: p
        model: root.model
        reduceMotion: root.reduceMotion
        availableUpdateVersion: root.updateAvailability && root.updateAvailability.availableVersion ? root.updateAvailability.availableVersion : ""
        isUpdateStripDismissed: root.updateAvailability ? root.updateAvailability.isUpdateStripDismissed === true : true
        cinemaPrimary: root.cinemaPrimary
    }

    // The regression snapshot follows the launch and dismiss morphs of the open island and of the
    // morphing pills step by step, but not the closing contraction of a pill.
    Connections {
        target: root.model
        ignoreUnknownSignals: true
        // The presentation may hear of the change after this handler: bring it up to date first.
        function onLaunchMorphProgressChanged() {
            p.recompute()
            if (p.usesMorphCompactPillShell && p.motionPhase === "contract")
                return
            if (p.usesMorphCompactPillShell || p.usesExpandedIslandContinuityMorph)
                root.callController("refreshRegressionSnapshot")
        }
        function onStateChanged() {
            p.recompute()
            if (p.usesMorphCompactPillShell || p.state === "expanding" || p.state === "dismissing")
                root.callController("refreshRegressionSnapshot")
        }
    }

    Item {
        id: canvas
        objectName: "islandCanvas"
        x: Math.round((root.width - width) / 2)
        y: p.canvasTopInset
        width: p.canvasWidth
        height: p.canvasHeight

        NotchIslandShell {
            id: shell
            objectName: "islandShell"
            p: p
            x: p.shellOffsetX
            y: p.shellOffsetY
            width: p.shellWidth
            height: p.shellHeight
            opacity: p.shellOpacity
            enabled: !p.blocksPointerDuringContinuityMorph
            reduceMotion: root.reduceMotion
            teaserPresentationOpacity: root.model ? root.model.teaserPresentationOpacity : 1
            transform: Scale {
                origin.x: shell.width / 2
                origin.y: 0
                xScale: p.shellScaleX * p.shellScaleY
                yScale: p.shellScaleX * p.shellScaleY * (p.isExpandedIslandContinuityLaunching ? p.settleScaleY : 1)
            }

            // Compact pills.
            Loader {
                id: successPill
                objectName: "successPillLoader"
                anchors.fill: parent
                active: p.isQuickTaskSuccess
                sourceComponent: QuickTaskSuccessPill {
                    objectName: "quickTaskSuccessPill"
                    presentation: root.model ? root.model.quickTaskSuccess : undefined
                    contentOpacity: p.contentOpacity
                    contentScale: p.usesMorphCompactPillShell ? p.morphCompactPillContentScale : 1
                    contentOffsetY: p.usesMorphCompactPillShell ? p.morphCompactPillContentOffset : 0
                    contentTopInset: p.usesMorphCompactPillShell ? p.compactPillNotchClearance : 0
                    reduceMotion: root.reduceMotion
                    onOpen: root.callController("openQuickTaskSuccessTask")
                }
            }
            Loader {
                id: reminderPill
                objectName: "reminderPillLoader"
                anchors.fill: parent
                active: p.isTaskReminder
                sourceComponent: QuickTaskReminderPill {
                    objectName: "taskReminderPill"
                    presentation: root.model ? root.model.taskReminder : undefined
                    contentOpacity: p.contentOpacity
                    contentScale: p.morphCompactPillContentScale
                    contentOffsetY: p.morphCompactPillContentOffset
                    contentTopInset: p.compactPillNotchClearance
                    onOpen: root.deferReminderAction("openTaskReminderDetail")
                    onComplete: root.deferReminderAction("completeTaskReminder")
                    onSnooze: root.deferReminderAction("snoozeTaskReminder")
                }
            }

            // The open island.
            Item {
                id: column
                objectName: "openIslandColumn"
                anchors.fill: parent
                visible: !p.isCompactTaskPill
                opacity: p.isExpandedIslandContinuityLaunching ? p.launchContentOpacity
                         : p.isExpandedIslandDismissContentActive ? p.dismissContentOpacity : 1
                transform: Scale {
                    origin.x: column.width / 2
                    origin.y: 0
                    xScale: p.isExpandedIslandContinuityLaunching ? p.launchContentScale
                            : p.isExpandedIslandDismissContentActive ? p.dismissContentScale : 1
                    yScale: xScale
                }
                // Not flattened into an offscreen layer while it fades: on software OpenGL that layer
                // doubled the slowest growth frames, and over the near-black shell the parts fading
                // one by one look the same. While a dismissal blurs it, it is drawn through a blur
                // (where the renderer runs shaders; the software renderer only fades it).
                layer.enabled: p.dismissBlurRadius > 0.05 && GraphicsInfo.api !== GraphicsInfo.Software
                layer.effect: Effects.GaussianBlur {
                    radius: p.dismissBlurRadius * 2
                    samples: 9
                    transparentBorder: true
                }

                NotchIslandHeader {
                    id: header
                    objectName: "islandHeader"
                    visible: p.showsHeader
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    height: implicitHeight
                    opacity: p.headerOpacity
                    enabled: !p.blocksPointerDuringContinuityMorph
                    presentation: p
                    settings: root.settings
                    isExpanded: p.isHeaderVisuallyExpanded
                    hasHardwareNotch: p.hasHardwareNotch
                    headerNotchGap: p.headerNotchGap
                    reduceMotion: root.reduceMotion
                    isLiveMediaPlaying: root.isLiveMediaPlaying
                    liveSubtitle: root.liveSubtitle
                    onSelectTab: function(tab) { root.selectTab(tab) }
                    onOpenMirror: root.openMirror()
                    onOpenSettings: root.openSettings()

                    NotchHeaderTrayDivider {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        visible: p.isHeaderVisuallyExpanded
                    }
                }

                IslandSwapContainer {
                    id: strip
                    objectName: "headerStripHost"
                    anchors { left: parent.left; right: parent.right; top: header.visible ? header.bottom : parent.top; leftMargin: 14; rightMargin: 14 }
                    height: item ? item.height : 0
                    visible: p.shouldRenderContent
                    opacity: p.contentOpacity
                    enabled: !p.blocksPointerDuringContinuityMorph
                    key: p.shouldRenderContent ? p.headerStripIdentity : ""
                    curve: IslandStyle.overlayAnimation(root.reduceMotion)
                    animated: p.isPanelSettled
                    offsetsInViewHeights: true
                    insertion: ({ offsetX: 0, offsetY: 1, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
                    removal: ({ offsetX: 0, offsetY: -1, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
                    delegate: Component {
                        Item {
                            id: stripView
                            property string swapKey: ""
                            readonly property bool isUpdate: swapKey.indexOf("update:") === 0
                            height: stripLoader.item ? stripLoader.item.implicitHeight : 0
                            Loader {
                                id: stripLoader
                                width: stripView.width
                                height: stripView.height
                                sourceComponent: stripView.isUpdate ? updateStrip : commandStrip
                            }
                        }
                    }
                }

                Item {
                    id: contentArea
                    objectName: "contentArea"
                    visible: p.shouldRenderContent
                    anchors {
                        left: parent.left; right: parent.right
                        top: strip.visible && strip.item ? strip.bottom : (header.visible ? header.bottom : parent.top)
                        topMargin: strip.visible && strip.item ? 4 : 0
                    }
                    height: p.contentHeight
                    clip: true
                    opacity: p.contentOpacity
                    enabled: !p.blocksPointerDuringContinuityMorph
                    Behavior on height {
                        enabled: p.isPanelSettled
                        IslandNumberAnimation { curve: IslandStyle.overlayAnimation(root.reduceMotion) }
                    }

                    IslandSwapContainer {
                        id: tabContent
                        objectName: "tabContentHost"
                        anchors.fill: parent
                        opacity: root.model && root.model.showsShortcutHelp ? 0 : 1
                        enabled: !(root.model && root.model.showsShortcutHelp)
                        key: p.contentModeIdentity
                        curve: IslandStyle.contentSwitchAnimation(root.reduceMotion)
                        animated: p.isPanelSettled && !p.contentTransition.identity
                        insertion: p.contentTransition.insertion
                        removal: p.contentTransition.removal
                        Accessible.ignored: root.model && root.model.showsShortcutHelp
                        delegate: Component {
                            Item {
                                id: destination
                                property string swapKey: ""
                                height: contentArea.height
                                // The island's base fill behind the content, rounded to sit inside
                                // the shell's bottom corners.
                                IslandRoundedShape {
                                    anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 2; bottomMargin: 10 }
                                    topRadius: 0
                                    bottomRadius: Math.max(0, (root.model ? root.model.metrics.expandedCornerRadius : 24) - 12)
                                    fillColor: IslandStyle.baseFill
                                }
                                IslandTabContent {
                                    anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 2; bottomMargin: 10 }
                                    swapKey: destination.swapKey
                                    modeKind: p.contentModeKind
                                    tabName: p.selectedTab
                                    isPanelSettled: p.isPanelSettled
                                    isLiveSectionRevealEligible: p.shouldRenderContent
                                    forcesInstantLiveSectionReveal: p.isExpandedIslandContinuityLaunching
                                    isEnabled: !(modeKind === "tab" && tabName === "Tasks") || (root.settings ? root.settings.quickTasksEnabled : true)
                                }
                            }
                        }
                    }

                    IslandSwapContainer {
                        id: help
                        objectName: "shortcutHelpHost"
                        anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 2; bottomMargin: 10 }
                        key: root.model && root.model.showsShortcutHelp ? "help" : ""
                        curve: IslandStyle.overlayAnimation(root.reduceMotion)
                        animated: p.isPanelSettled
                        insertion: root.reduceMotion ? ({ offsetX: 0, offsetY: 0, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
                                                     : ({ offsetX: 0, offsetY: -6, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
                        removal: insertion
                        delegate: Component {
                            ShortcutHelpSheetView {
                                objectName: "shortcutHelpSheet"
                                height: help.height
                                settings: root.settings
                                onCustomize: root.callController("openShortcutSettingsFromHelp")
                                onDismiss: root.hideShortcutHelp()
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: commandStrip
        CommandStripView {
            objectName: "commandStrip"
            liveKey: root.settings ? root.settings.liveShortcutKey : "L"
            clipboardKey: root.settings ? root.settings.clipboardShortcutKey : "C"
            tasksKey: root.settings ? root.settings.tasksShortcutKey : "T"
            mirrorKey: root.settings ? root.settings.mirrorShortcutKey : "M"
            settingsKey: root.settings ? root.settings.settingsShortcutKey : "G"
            helpKey: root.settings ? root.settings.shortcutHelpKey : "."
            showsGuideTip: p.headerStripGuideTip
            reduceMotion: root.reduceMotion
        }
    }
    Component {
        id: updateStrip
        UpdateAvailableStripView {
            objectName: "updateStrip"
            version: p.headerStripVersion
            accessibilityLabel: p.updateStripAccessibilityLabel
            reduceMotion: root.reduceMotion
            onUpdate: {
                if (root.container && typeof root.container.callCheckForUpdates === "function")
                    root.container.callCheckForUpdates()
            }
            onLater: {
                if (root.updateAvailability && typeof root.updateAvailability.dismissUpdateStrip === "function")
                    root.updateAvailability.dismissUpdateStrip()
            }
        }
    }
}
