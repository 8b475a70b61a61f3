pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The "NEW TASK" composer of the Tasks tab: the title, the notes, the due preset pills with the
// custom date and time picker, and "Create Task". Its decisions are its TaskCreateViewState's
// (focus, keyboard actions, placeholder hold); it edits the tab's draft and hands create, cancel,
// focus and draft changes back to the tab. The tab shows a fresh composer each time (made ahead,
// hidden, with `isPresented` false until it shows).
Item {
    id: composer
    required property TasksPanelViewModel viewModel
    required property QuickTaskStore store
    property bool isConfirming: false
    readonly property TaskCreateViewState viewState: composerState
    readonly property bool hasCaptureNotice: viewModel.createCaptureNotice.length > 0

    TaskCreateViewState {
        id: composerState
        store: composer.store
        reduceMotion: composer.viewModel.reduceMotion
        isConfirming: composer.isConfirming
        title: composer.viewModel.createTitle
        notes: composer.viewModel.createNotes
        duePreset: composer.viewModel.createDuePreset
        customDueDate: composer.viewModel.createCustomDueDate
        onTitleChanged: if (composer.viewModel.createTitle !== title) composer.viewModel.createTitle = title
        onNotesChanged: if (composer.viewModel.createNotes !== notes) composer.viewModel.createNotes = notes
        onDuePresetChanged: if (composer.viewModel.createDuePreset !== duePreset) composer.viewModel.createDuePreset = duePreset
        onCustomDueDateChanged: composer.viewModel.createCustomDueDate = customDueDate
        onCancelRequested: composer.viewModel.resetCreateView()
        onCreateRequested: composer.viewModel.createTask()
        onComposerFocusChangeRequested: function(focus) { composer.viewModel.storeComposerFocus(focus) }
        onDraftChanged: composer.viewModel.syncCreateComposerDraft()
    }
    // False while the composer is made ahead, hidden, for its next showing: it appears when shown.
    property bool isPresented: true
    onIsPresentedChanged: {
        if (isPresented)
            composerState.appear()
        else
            composerState.disappear()
    }
    Component.onCompleted: if (isPresented) composerState.appear()
    Component.onDestruction: composerState.disappear()

    // The card: a prominent jewel surface. Its base fill is opaque inside its continuous-corner
    // outline, so a faint mint wash laid under it, in the same outline, would never show: none is
    // drawn, which spares the renderer a blended layer the size of the card on every frame.
    IslandJewelSurface {
        anchors.fill: parent
        accent: IslandStyle.mint
        isProminent: true
        showsGlow: true
        cornerRadius: 16
    }

    Item {
        id: card
        anchors.fill: parent
        anchors.margins: 12
        // While the confirmation shows, the card takes no pointer input.
        enabled: !composer.isConfirming

        // Header.
        Item {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 28
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                IslandSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 15
                    height: 15
                    name: "square.and.pencil"
                    pointSize: 13
                    color: IslandStyle.withOpacity(IslandStyle.mint, 0.9)
                }
                IslandText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "NEW TASK"
                    font: IslandStyle.trackedFont(11, Font.Bold, 0.95)
                    color: IslandStyle.textSecondary
                }
            }
            TaskActionButtonLabel {
                objectName: "composerCancelButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                fixedWidth: 92
                height: 28
                title: "Cancel"
                systemImage: "xmark"
                accent: "white"
                usesHoverLift: false
                reduceMotion: composer.viewModel.reduceMotion
                onClicked: composerState.cancel()
            }
        }

        // Fields: in a flickable only with a capture notice (the notice needs the room).
        Flickable {
            id: fieldArea
            objectName: "composerFieldArea"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.topMargin: 6
            anchors.bottom: createButton.top
            anchors.bottomMargin: 8
            contentWidth: width
            contentHeight: fields.implicitHeight
            interactive: composer.hasCaptureNotice && contentHeight > height
            boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
            clip: composer.hasCaptureNotice

            // The keyboard's field is scrolled into view: Tab and the focus keys reach fields
            // below the fold while a notice takes the room.
            function reveal(top, bottom) {
                const from = top.mapToItem(fields, 0, 0).y
                const to = bottom.mapToItem(fields, 0, bottom.height).y
                let y = fieldArea.contentY
                if (to > y + fieldArea.height)
                    y = to - fieldArea.height
                if (from < y)
                    y = from
                fieldArea.contentY = Math.max(0, Math.min(y, fieldArea.contentHeight - fieldArea.height))
            }
            function revealFocusedField() {
                if (!fieldArea.interactive)
                    return
                const focus = composerState.activeComposerFocus
                if (focus === "title")
                    fieldArea.reveal(titleRow, titleRow)
                else if (focus === "notes")
                    fieldArea.reveal(notesSection, notesSection)
                else if (focus === "due" || !duePills.showsPicker)
                    fieldArea.reveal(dueLabel, duePills)
                else
                    fieldArea.reveal(duePills.pickerArea, duePills) // the picker floats above the row
            }
            Connections {
                target: composerState
                function onActiveComposerFocusChanged() { fieldArea.revealFocusedField() }
                function onNotesLineBreakAppended() { notesField.placeCursorAtEnd() }
            }

            Column {
                id: fields
                width: fieldArea.width
                spacing: 6

                // Made only while there is a notice: most composers open without one.
                IslandComponentHost {
                    width: parent.width
                    fillsWidth: true
                    visible: active
                    active: composer.hasCaptureNotice
                    sourceComponent: QuickTaskCaptureNoticeBanner {
                        objectName: "composerCaptureNotice"
                        notice: composer.viewModel.createCaptureNotice
                        title: composer.viewModel.createCaptureNoticeTitle
                        message: composer.viewModel.createCaptureNoticeMessage
                        showsSettingsAction: composer.viewModel.createCaptureNoticeShowsSettingsAction
                    }
                }

                // Title.
                Item {
                    id: titleRow
                    width: parent.width
                    height: 30
                    TaskCreateInputPlaceholder {
                        objectName: "composerTitlePlaceholder"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        placeholder: "What needs to be done?"
                        font: IslandStyle.font("title")
                        opacity: composerState.titlePlaceholderOpacity
                        Behavior on opacity {
                            enabled: composerState.titlePlaceholderFadeSeconds > 0
                            NumberAnimation { duration: composerState.titlePlaceholderFadeSeconds * 1000; easing.type: Easing.OutCubic }
                        }
                    }
                    IslandPlainTextField {
                        id: titleField
                        objectName: "composerTitleField"
                        maximumLength: IslandTextLength.taskTitle
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        style: "title"
                        text: composerState.title
                        // A composer made ahead claims no keyboard while hidden; shown, it
                        // claims it anew.
                        isFocused: composer.isPresented && composerState.isTitleFocused
                        onTextChanged: if (text !== composerState.title) composerState.editTitle(text)
                        onFocusChange: function(focused) { composerState.titleFocusChanged(focused) }
                        onCommand: function(command) { composerState.titleCommand(command === "moveFocusForward") }
                        Connections {
                            target: titleField.editor
                            // Without the island's key chain (which turns Return into the submit
                            // action), Return in the title still creates.
                            function onAccepted() { composerState.submit() }
                        }
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: IslandStyle.withOpacity(IslandStyle.mint, composerState.isTitleFocused ? 0.52 : 0.16)
                    }
                }

                // Notes.
                Column {
                    id: notesSection
                    width: parent.width
                    spacing: 4
                    IslandText {
                        text: "Notes"
                        font: IslandStyle.font("captionSemibold")
                        color: IslandStyle.textSecondary
                    }
                    Item {
                        width: parent.width
                        height: Math.max(28, notesField.implicitHeight) + 12
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            antialiasing: true
                            color: IslandStyle.white(composerState.isNotesFocused ? 0.06 : 0.045)
                            border.width: 1
                            border.color: IslandStyle.withOpacity(IslandStyle.mint, composerState.isNotesFocused ? 0.36 : 0.14)
                        }
                        TaskCreateInputPlaceholder {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 6
                            anchors.leftMargin: 10
                            anchors.rightMargin: 10
                            placeholder: "Add more details"
                            font: IslandStyle.font("bodyMedium")
                            opacity: composerState.notes.trim().length === 0 && !composerState.isNotesFocused ? 1 : 0
                        }
                        IslandPlainMultilineTextField {
                            id: notesField
                            objectName: "composerNotesField"
                            maximumLength: IslandTextLength.taskNotes
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 6
                            anchors.leftMargin: 10
                            anchors.rightMargin: 10
                            maximumNumberOfLines: 2
                            text: composerState.notes
                            isFocused: composer.isPresented && composerState.isNotesFocused
                            onTextChanged: if (text !== composerState.notes) composerState.editNotes(text)
                            onFocusChange: function(focused) { composerState.notesFocusChanged(focused) }
                            onCommand: function(command) { composerState.notesCommand(command === "moveFocusForward") }
                        }
                    }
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
                IslandText {
                    id: dueLabel
                    text: "Due date"
                    font: IslandStyle.font("captionSemibold")
                    color: IslandStyle.textSecondary
                }
                QuickTaskDuePresetPills {
                    id: duePills
                    objectName: "composerDuePresetPills"
                    width: parent.width
                    store: composer.store
                    selection: composerState.duePreset
                    customDate: composerState.customDueDate
                    composerFocus: composerState.activeComposerFocus
                    reduceMotion: composer.viewModel.reduceMotion
                    onPresetChosen: function(preset) { composerState.choosePreset(preset) }
                    onCustomDateEdited: function(value) { composerState.editCustomDueDate(value) }
                    onDateTimeFocusChange: function(focus) { composerState.dateTimeFocusChanged(focus) }
                }
            }
        }

        // Create Task.
        Item {
            id: createButton
            objectName: "composerCreateButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 34
            readonly property bool isCreateHovered: createHover.hovered
            readonly property bool canCreate: composerState.hasValidTitle
            enabled: canCreate
            opacity: canCreate ? 1 : 0.55
            activeFocusOnTab: false
            Accessible.role: Accessible.Button
            Accessible.name: "Create Task"
            Item {
                anchors.fill: parent
                transform: Translate { y: IslandStyle.hoverOffset(createButton.isCreateHovered && createButton.canCreate, composer.viewModel.reduceMotion) }
                IslandJewelSurface {
                    anchors.fill: parent
                    accent: IslandStyle.mint
                    isHovered: createButton.isCreateHovered
                    isProminent: true
                    cornerRadius: 13
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 13
                    antialiasing: true
                    color: IslandStyle.withOpacity(IslandStyle.mint, createButton.isCreateHovered ? 0.24 : 0.16)
                    border.width: 1
                    border.color: IslandStyle.withOpacity(IslandStyle.mint, createButton.isCreateHovered ? 0.5 : 0.34)
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    IslandSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 13
                        height: 13
                        name: "plus"
                        pointSize: 12
                        color: IslandStyle.textPrimary
                    }
                    IslandText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Create Task"
                        font: IslandStyle.font("smallSemibold")
                        color: IslandStyle.textPrimary
                    }
                    IslandText {
                        objectName: "composerCreateShortcut"
                        anchors.verticalCenter: parent.verticalCenter
                        text: composer.viewModel.quickAddShortcutText
                        font: IslandStyle.font("monoMicro")
                        color: IslandStyle.textSecondary
                    }
                }
            }
            HoverHandler { id: createHover }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: composerState.submit()
            }
        }
    }
}
