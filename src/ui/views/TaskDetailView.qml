pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The editor of one quick task: Back and Delete, the title, the due line, the notes (a summary
// once archived), the complete / reopen / restore button, and the snooze choices or, for a done
// task, its history. Every decision is its TaskDetailEditor's; the view only draws.
Item {
    id: detail
    required property QuickTaskStore store
    required property SettingsStore settings
    property string taskID: ""
    property bool embedsInLiveCard: false
    property bool suppressesActionHoverEffects: false
    // -1: no landing ring; else the TaskDetailLandingSource (0 hand-off, 1 keyboard, 2 list).
    property int landingFocusSource: -1
    property bool reduceMotion: false
    readonly property TaskDetailEditor detailEditor: editor
    signal back()

    // One line of the history: a green symbol and up to two lines of text.
    component HistoryRow: Row {
        id: historyRow
        required property string symbol
        required property string text
        property real rowWidth: 200
        spacing: 7
        IslandSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            height: 13
            name: historyRow.symbol
            pointSize: 11
            color: IslandStyle.withOpacity(IslandStyle.green, 0.9)
        }
        IslandText {
            anchors.verticalCenter: parent.verticalCenter
            width: historyRow.rowWidth - 20
            text: historyRow.text
            font: IslandStyle.font("caption")
            color: IslandStyle.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    TaskDetailEditor {
        id: editor
        store: detail.store
        settings: detail.settings
        taskID: detail.taskID
        reduceMotion: detail.reduceMotion
        isOnScreen: detail.visible
        onBack: detail.back()
    }

    Item {
        id: card
        anchors.fill: parent
        scale: editor.isDeleting && !detail.reduceMotion ? 0.985 : 1
        opacity: editor.isDeleting && !detail.reduceMotion ? 0.42 : 1
        // While deleting nothing in the card changes: it is drawn once into a layer, and each
        // frame of the dimming only scales and fades that picture (the software renderer would
        // otherwise draw every text of the card scaled, frame after frame).
        layer.enabled: editor.isDeleting && !detail.reduceMotion
        layer.smooth: true
        Behavior on scale { NumberAnimation { duration: detail.reduceMotion ? 80 : 180; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: detail.reduceMotion ? 80 : 180; easing.type: Easing.OutCubic } }

        IslandJewelSurface {
            anchors.fill: parent
            accent: editor.isTaskCompleted ? IslandStyle.green : IslandStyle.mint
            isProminent: true
            cornerRadius: 16
        }

        Item {
            anchors.fill: parent
            anchors.margins: 12

            // Back and Delete.
            Item {
                id: actionRow
                objectName: "detailActionRow"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 30
                opacity: detail.suppressesActionHoverEffects ? 0 : 1
                enabled: !detail.suppressesActionHoverEffects
                TaskActionButtonLabel {
                    objectName: "detailBackButton"
                    anchors.left: parent.left
                    fixedWidth: 86
                    height: 30
                    title: "Back"
                    systemImage: "chevron.left"
                    accent: IslandStyle.mint
                    forceRestingAppearance: detail.suppressesActionHoverEffects
                    reduceMotion: detail.reduceMotion
                    onClicked: editor.goBack()
                }
                TaskActionButtonLabel {
                    objectName: "detailDeleteButton"
                    anchors.right: parent.right
                    fixedWidth: 96
                    height: 30
                    title: "Delete"
                    systemImage: "trash"
                    accent: IslandStyle.red
                    enabled: !editor.isDeleting
                    forceRestingAppearance: detail.suppressesActionHoverEffects
                    reduceMotion: detail.reduceMotion
                    onClicked: editor.deleteWithFeedback()
                }
            }

            Flickable {
                id: bodyArea
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: actionRow.bottom
                anchors.topMargin: editor.detailContentSpacing
                anchors.bottom: parent.bottom
                contentWidth: width
                contentHeight: body.implicitHeight
                // In the Live card the body always scrolls; in the Tasks tab only when it is taller
                // than the card (the Custom snooze picker under the pills).
                readonly property bool overflows: contentHeight > height
                interactive: overflows
                clip: detail.embedsInLiveCard || overflows
                // The picker opens under the pills, so the body scrolls it into view; a body that
                // got shorter again comes back within its bounds.
                onContentHeightChanged: {
                    const end = Math.max(0, contentHeight - height)
                    contentY = editor.snoozePreset === "Custom" ? end : Math.min(contentY, end)
                }

                Column {
                    id: body
                    width: bodyArea.width
                    spacing: editor.detailContentSpacing

                    IslandPlainTextField {
                        id: titleField
                        objectName: "detailTitleField"
                        maximumLength: IslandTextLength.taskTitle
                        width: parent.width
                        style: "title"
                        placeholder: "Task title"
                        text: editor.editTitle
                        isFocused: editor.isTitleFocused
                        isEnabled: !editor.isDeleting
                        onTextChanged: editor.editTitle = text
                        onFocusChange: function(focused) { editor.titleFocusChanged(focused) }
                        onCommand: function(command) { editor.titleCommand(command === "moveFocusForward") }
                    }
                    IslandText {
                        objectName: "detailDueLine"
                        width: parent.width
                        text: editor.dueLineText
                        font: IslandStyle.font("small")
                        color: editor.detailMetaColor
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "transparent" }
                            GradientStop { position: 0.5; color: IslandStyle.white(0.12) }
                            GradientStop { position: 1; color: "transparent" }
                        }
                    }

                    // Archived: the notes as two quiet lines.
                    Item {
                        objectName: "detailArchivedNotes"
                        visible: editor.showsArchivedNotesSummary
                        width: parent.width
                        height: visible ? summaryText.implicitHeight + 14 : 0
                        IslandJewelSurface {
                            anchors.fill: parent
                            accent: "white"
                            cornerRadius: 11
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 11
                            color: "transparent"
                            border.width: 1
                            border.color: IslandStyle.white(0.08)
                        }
                        IslandSymbol {
                            id: noteSymbol
                            x: 10
                            y: 8
                            width: 13
                            height: 13
                            name: "note.text"
                            pointSize: 11
                            color: IslandStyle.textTertiary
                        }
                        IslandText {
                            id: summaryText
                            objectName: "detailArchivedNotesText"
                            anchors.left: noteSymbol.right
                            anchors.leftMargin: 7
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            y: 7
                            // Laid out only while shown: typed notes never reach a hidden summary.
                            text: editor.showsArchivedNotesSummary ? editor.trimmedNotes : ""
                            font: IslandStyle.font("caption")
                            color: IslandStyle.textSecondary
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }

                    // Open or completed: the notes editor.
                    Column {
                        objectName: "detailNotesSection"
                        visible: editor.showsNotesSection
                        width: parent.width
                        spacing: 5
                        IslandText {
                            text: "Notes"
                            font: IslandStyle.font("captionSemibold")
                            color: IslandStyle.textSecondary
                        }
                        Item {
                            width: parent.width
                            height: 40
                            IslandJewelSurface {
                                anchors.fill: parent
                                accent: IslandStyle.mint
                                isHovered: editor.isNotesFocused
                                cornerRadius: 12
                            }
                            IslandText {
                                anchors.fill: parent
                                anchors.leftMargin: 8
                                anchors.rightMargin: 8
                                anchors.topMargin: 4
                                // Focus first: while the notes are edited the texts are not read at all.
                                visible: !editor.isNotesFocused && editor.trimmedNotes.length === 0
                                text: "Tap to add description or context..."
                                font: IslandStyle.font("bodyMedium")
                                color: IslandStyle.textTertiary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            IslandPlainMultilineTextField {
                                objectName: "detailNotesField"
                                maximumLength: IslandTextLength.taskNotes
                                anchors.fill: parent
                                anchors.leftMargin: 8
                                anchors.rightMargin: 8
                                anchors.topMargin: 4
                                anchors.bottomMargin: 4
                                maximumNumberOfLines: 2
                                text: editor.editNotes
                                isFocused: editor.isNotesFocused
                                isEnabled: !editor.isDeleting
                                onTextChanged: editor.editNotes = text
                                onFocusChange: function(focused) { editor.notesFocusChanged(focused) }
                                onCommand: function(command) { editor.notesCommand(command === "moveFocusForward") }
                            }
                        }
                    }

                    TaskActionButtonLabel {
                        objectName: "detailCompletionButton"
                        width: parent.width
                        height: editor.completionHeight
                        title: editor.completionTitle
                        systemImage: editor.completionSymbol
                        accent: TasksTabStyle.accentNamed(editor.completionAccent)
                        isProminent: editor.completionProminent
                        enabled: !editor.isDeleting
                        reduceMotion: detail.reduceMotion
                        onClicked: editor.performCompletionAction()
                    }

                    // Done: when it was completed and archived, or when it will be archived.
                    Column {
                        objectName: "detailHistory"
                        visible: editor.showsHistory
                        width: parent.width
                        spacing: 5
                        IslandText {
                            text: "History"
                            font: IslandStyle.font("captionSemibold")
                            color: IslandStyle.textSecondary
                        }
                        Item {
                            width: parent.width
                            height: historyRows.implicitHeight + (editor.isPreviewArchived ? 12 : 16)
                            IslandJewelSurface {
                                anchors.fill: parent
                                accent: IslandStyle.green
                                cornerRadius: 12
                            }
                            Column {
                                id: historyRows
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: editor.isPreviewArchived ? 3 : 4
                                HistoryRow {
                                    objectName: "detailCompletedAt"
                                    rowWidth: historyRows.width
                                    symbol: "clock"
                                    text: editor.completedHistoryTimestamp
                                }
                                HistoryRow {
                                    objectName: "detailArchivedAt"
                                    rowWidth: historyRows.width
                                    visible: editor.isPreviewArchived
                                    symbol: "archivebox.fill"
                                    text: editor.archivedHistoryTimestamp
                                }
                                HistoryRow {
                                    objectName: "detailAutoArchive"
                                    rowWidth: historyRows.width
                                    visible: !editor.isPreviewArchived && editor.autoArchiveText.length > 0
                                    symbol: "archivebox"
                                    text: editor.autoArchiveText
                                }
                            }
                        }
                    }

                    // Open: the snooze choices.
                    Column {
                        objectName: "detailSnooze"
                        visible: !editor.showsHistory
                        width: parent.width
                        spacing: 6
                        IslandText {
                            text: "Snooze for"
                            font: IslandStyle.font("captionSemibold")
                            color: IslandStyle.textSecondary
                        }
                        QuickTaskSnoozePresetPills {
                            objectName: "detailSnoozePills"
                            width: parent.width
                            store: detail.store
                            presets: editor.snoozePresets
                            selection: editor.snoozePreset
                            customDate: editor.snoozeCustomDueDate
                            reduceMotion: detail.reduceMotion
                            enabled: !editor.isDeleting
                            onSelect: function(preset) { editor.selectSnoozePreset(preset) }
                            onCustomDateEdited: function(value) { editor.snoozeCustomDueDate = value }
                        }
                    }
                }
            }
        }
    }

    // Deleting: the dust effect over the card, drawn by one item.
    TaskDeleteDustOverlay {
        id: dust
        objectName: "detailDeleteDust"
        anchors.fill: parent
        cornerRadius: 16
        visible: editor.isDeleting
        onVisibleChanged: {
            if (visible) {
                progress = 0
                dustClock.restart()
            } else {
                dustClock.stop()
            }
        }
        FrameAnimation {
            id: dustClock
            onTriggered: {
                dust.progress = TasksTabStyle.dustProgress(elapsedTime)
                if (dust.progress >= 1)
                    stop()
            }
        }
    }

    // The landing ring: how the detail was reached.
    Rectangle {
        objectName: "detailLandingRing"
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: "transparent"
        border.width: 1.5
        border.color: IslandStyle.mint
        opacity: detail.landingFocusSource === 2 ? 0.28 : detail.landingFocusSource >= 0 ? 0.52 : 0
        Behavior on opacity { NumberAnimation { duration: detail.reduceMotion ? 120 : 240; easing.type: Easing.OutCubic } }
    }
}
