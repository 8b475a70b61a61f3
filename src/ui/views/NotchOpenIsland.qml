pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The open island inside the shell: the header, the strip, the tab content and the shortcut help.
// The island's root view makes it from this file when the island first opens, or a moment after
// launch, so the types of the tabs and of their effects are loaded then, not in the launch path.
Item {
    id: island
    // The root view that hosts it, its presentation and what every content view is handed.
    required property NotchPanelView panel
    required property NotchPanelPresentation presentation
    required property IslandTabContext tabContext
    anchors.fill: parent
    visible: !island.presentation.panel.isCompactTaskPill
    opacity: island.presentation.panel.isExpandedIslandContinuityLaunching ? island.presentation.continuity.launchContentOpacity
             : island.presentation.panel.isExpandedIslandDismissContentActive ? island.presentation.continuity.dismissContentOpacity : 1
    transform: Scale {
        origin.x: island.width / 2
        origin.y: 0
        xScale: island.presentation.panel.isExpandedIslandContinuityLaunching ? island.presentation.continuity.launchContentScale
                : island.presentation.panel.isExpandedIslandDismissContentActive ? island.presentation.continuity.dismissContentScale : 1
        yScale: xScale
    }
    // A dismissal fades and shrinks it without a blur: the blur effect at hand
    // (Qt5Compat's GaussianBlur) compiles and bakes its shaders when it is made and
    // again whenever its radius changes, which stalled the first closing by about
    // 0.3 s and every closing frame after; made ahead of time it probed the GL
    // context from the GUI thread and kept the threaded renderer from drawing.

    // The tabs made once and kept. They are made ahead of their first section key, one per tick,
    // while the island is closed or rests open with no key for a moment: made at that key, the
    // Clipboard tab over a long history held the key (and the frames after it) for tens of
    // milliseconds.
    readonly property var keptTabKeys: ["tab:Tasks", "tab:Clipboard"]
    property int keptTabsPrepared: 0
    readonly property bool restsOpen: island.presentation.panel.isPanelSettled && !island.panel.model.showsShortcutHelp
    Timer {
        id: keptTabsMaker
        objectName: "keptTabsMaker"
        interval: 400
        repeat: true
        running: island.keptTabsPrepared < island.keptTabKeys.length && !island.presentation.panel.isCompactTaskPill
                 && (!island.panel.showsOpenIsland || island.restsOpen)
        // A tab that is already made (the one the island opened on) costs no tick: the next one
        // is made in its place, so a first section key after a short rest only shows its tab.
        onTriggered: {
            while (island.keptTabsPrepared < island.keptTabKeys.length) {
                const made = tabContent.prepareKeptView(island.keptTabKeys[island.keptTabsPrepared])
                island.keptTabsPrepared += 1
                if (made)
                    break
            }
        }
    }
    Connections {
        target: island.panel.controller
        enabled: keptTabsMaker.running
        function onKeyHandled() { keptTabsMaker.restart() }
    }

    // Not flattened into an offscreen layer while it fades: on software OpenGL that
    // layer doubled the slowest growth frames, and over the near-black shell the parts
    // fading one by one look the same.
    Item {
        id: column
        objectName: "openIslandColumn"
        anchors.fill: parent

        NotchIslandHeader {
            id: header
            objectName: "islandHeader"
            visible: island.presentation.panel.showsHeader
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: implicitHeight
            opacity: island.presentation.panel.headerOpacity
            enabled: !island.presentation.panel.blocksPointerDuringContinuityMorph
            presentation: island.presentation
            settings: island.panel.settings
            isExpanded: island.presentation.panel.isHeaderVisuallyExpanded
            hasHardwareNotch: island.presentation.hasHardwareNotch
            headerNotchGap: island.presentation.headerNotchGap
            reduceMotion: island.panel.reduceMotion
            isLiveMediaPlaying: island.panel.isLiveMediaPlaying
            liveSubtitle: island.panel.liveSubtitle
            onSelectTab: function(tab) {
                if (island.panel.controller)
                    island.panel.controller.selectTabFromPanel(tab)
            }
            onOpenMirror: {
                if (island.panel.controller)
                    island.panel.controller.openMirrorFromPanel()
            }
            onOpenSettings: {
                if (island.panel.controller)
                    island.panel.controller.openSettingsFromPanel()
            }

            NotchHeaderTrayDivider {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                visible: island.presentation.panel.isHeaderVisuallyExpanded
            }
        }

        IslandSwapContainer {
            id: strip
            objectName: "headerStripHost"
            anchors { left: parent.left; right: parent.right; top: header.visible ? header.bottom : parent.top; leftMargin: 14; rightMargin: 14 }
            height: item ? item.height : 0
            visible: island.presentation.panel.shouldRenderContent
            opacity: island.presentation.panel.contentOpacity
            enabled: !island.presentation.panel.blocksPointerDuringContinuityMorph
            key: island.presentation.panel.shouldRenderContent ? island.presentation.panel.headerStripIdentity : ""
            curve: IslandStyle.overlayAnimation(island.panel.reduceMotion)
            animated: island.presentation.panel.isPanelSettled
            offsetsInViewHeights: true
            insertion: ({ offsetX: 0, offsetY: 1, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
            removal: ({ offsetX: 0, offsetY: -1, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
            delegate: Component {
                Item {
                    id: stripView
                    property string swapKey: ""
                    readonly property bool isUpdate: swapKey.indexOf("update:") === 0
                    height: childrenRect.height
                    Repeater {
                        model: stripView.isUpdate ? 0 : 1
                        delegate: CommandStripView {
                            objectName: "commandStrip"
                            width: stripView.width
                            liveKey: island.panel.settings.liveShortcutKey
                            clipboardKey: island.panel.settings.clipboardShortcutKey
                            tasksKey: island.panel.settings.tasksShortcutKey
                            mirrorKey: island.panel.settings.mirrorShortcutKey
                            settingsKey: island.panel.settings.settingsShortcutKey
                            helpKey: island.panel.settings.shortcutHelpKey
                            showsGuideTip: island.presentation.panel.headerStripGuideTip
                            reduceMotion: island.panel.reduceMotion
                        }
                    }
                    Repeater {
                        model: stripView.isUpdate ? 1 : 0
                        delegate: UpdateAvailableStripView {
                            objectName: "updateStrip"
                            width: stripView.width
                            version: island.presentation.panel.headerStripVersion
                            accessibilityLabel: island.presentation.panel.updateStripAccessibilityLabel
                            reduceMotion: island.panel.reduceMotion
                            onUpdate: island.panel.updateRequested()
                            onLater: island.panel.updateStripDismissRequested()
                        }
                    }
                }
            }
        }

        Item {
            id: contentArea
            objectName: "contentArea"
            visible: island.presentation.panel.shouldRenderContent
            anchors {
                left: parent.left; right: parent.right
                top: strip.visible && strip.item ? strip.bottom : (header.visible ? header.bottom : parent.top)
                topMargin: strip.visible && strip.item ? 4 : 0
            }
            height: island.presentation.panel.contentHeight
            clip: true
            opacity: island.presentation.panel.contentOpacity
            enabled: !island.presentation.panel.blocksPointerDuringContinuityMorph
            Behavior on height {
                enabled: island.presentation.panel.isPanelSettled
                IslandNumberAnimation { curve: IslandStyle.overlayAnimation(island.panel.reduceMotion) }
            }

            IslandSwapContainer {
                id: tabContent
                objectName: "tabContentHost"
                anchors.fill: parent
                opacity: island.panel.model.showsShortcutHelp ? 0 : 1
                enabled: !island.panel.model.showsShortcutHelp
                key: island.presentation.contentModeIdentity
                curve: IslandStyle.contentSwitchAnimation(island.panel.reduceMotion)
                animated: island.presentation.panel.isPanelSettled && !island.presentation.isContentTransitionIdentity
                insertion: island.presentation.contentInsertion
                removal: island.presentation.contentRemoval
                // The Tasks and Clipboard tabs are made once and kept, so a section key only
                // shows them; each drops its passing state when it is hidden.
                keepsView: function(key) { return island.keptTabKeys.indexOf(key) >= 0 }
                Accessible.ignored: island.panel.model.showsShortcutHelp
                delegate: Component {
                    Item {
                        id: destination
                        property string swapKey: ""
                        property bool isShownByHost: true
                        height: contentArea.height
                        // The island's base fill behind the content, rounded to sit inside
                        // the shell's bottom corners.
                        IslandStillShape {
                            anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 2; bottomMargin: 10 }
                            topRadius: 0
                            bottomRadius: Math.max(0, island.presentation.expandedCornerRadius - 12)
                            fillColor: IslandStyle.baseFill
                        }
                        // The mode this view was made for, read from its own key: a view
                        // leaving during a switch keeps showing the mode it was made for,
                        // and is never rebuilt as the new mode beside the one coming in.
                        IslandTabContent {
                            anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 2; bottomMargin: 10 }
                            context: island.tabContext
                            swapKey: destination.swapKey
                            isShownByHost: destination.isShownByHost
                            modeKind: destination.swapKey.startsWith("tab:") ? "tab" : destination.swapKey
                            tabName: destination.swapKey.startsWith("tab:") ? destination.swapKey.substring(4) : ""
                            isEnabled: !(modeKind === "tab" && tabName === "Tasks") || island.panel.settings.quickTasksEnabled
                        }
                    }
                }
            }

            IslandSwapContainer {
                id: help
                objectName: "shortcutHelpHost"
                anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 2; bottomMargin: 10 }
                key: island.panel.model.showsShortcutHelp ? "help" : ""
                curve: IslandStyle.overlayAnimation(island.panel.reduceMotion)
                animated: island.presentation.panel.isPanelSettled
                insertion: island.panel.reduceMotion ? ({ offsetX: 0, offsetY: 0, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
                                             : ({ offsetX: 0, offsetY: -6, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
                removal: insertion
                delegate: Component {
                    ShortcutHelpSheetView {
                        objectName: "shortcutHelpSheet"
                        height: help.height
                        settings: island.panel.settings
                        onCustomize: {
                            if (island.panel.controller)
                                island.panel.controller.openShortcutSettingsFromHelp()
                        }
                        onDismiss: island.panel.hideShortcutHelp()
                    }
                }
            }
        }
    }
}
