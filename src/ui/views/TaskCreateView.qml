import QtQuick
import Kalvor

// The composer of a new task, as the Tasks tab shows it: title, notes, the due preset and the
// create and cancel actions. It edits the tab's draft (the view-model's create fields) and hands
// create and cancel back to the tab.
Item {
    id: composer
    required property TasksPanelViewModel viewModel
    property bool isConfirming: false
    // The composer is on screen: its title field takes the keyboard focus.
    property bool isShown: true
    readonly property bool canCreate: viewModel.createTitle.trim().length > 0

    // One due preset, in the pills' order; the chosen one is outlined in mint.
    component PresetPill: IslandPillButton {
        id: pill
        required property TasksPanelViewModel viewModel
        property string preset: ""
        readonly property bool isChosen: viewModel.createDuePreset === preset
        width: Math.max(40, metrics.width + 20)
        text: preset
        accent: IslandStyle.mint
        fillColor: isChosen ? IslandStyle.withOpacity(IslandStyle.mint, 0.22) : IslandStyle.white(0.045)
        borderColor: isChosen ? IslandStyle.withOpacity(IslandStyle.mint, 0.72) : "transparent"
        onClicked: viewModel.createDuePreset = preset
        TextMetrics {
            id: metrics
            text: pill.preset
            font: IslandStyle.font("microSemibold")
        }
    }

    enabled: !isConfirming

    IslandJewelSurface {
        anchors.fill: parent
        anchors.bottomMargin: 2
        accent: IslandStyle.mint
        cornerRadius: 16
    }
    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Item {
            width: parent.width
            height: 20
            IslandText {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "NEW TASK"
                font: IslandStyle.trackedFont(11, Font.Bold, 0.95)
                color: IslandStyle.textSecondary
            }
            IslandPillButton {
                objectName: "composerCancelButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 64
                text: "Cancel"
                onClicked: composer.viewModel.resetCreateView()
            }
        }
        IslandPlainTextField {
            id: titleField
            objectName: "composerTitleField"
            width: parent.width
            height: 30
            style: "title"
            placeholder: "What needs to be done?"
            text: composer.viewModel.createTitle
            isFocused: composer.isShown
            onTextChanged: {
                if (text !== composer.viewModel.createTitle) {
                    composer.viewModel.createTitle = text
                    composer.viewModel.syncCreateComposerDraft()
                }
            }
            Connections {
                target: titleField.editor
                function onAccepted() {
                    if (composer.canCreate)
                        composer.viewModel.createTask()
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: IslandStyle.withOpacity(IslandStyle.mint, titleField.editor.activeFocus ? 0.52 : 0.16)
        }
        IslandText {
            text: "Notes"
            font: IslandStyle.font("captionSemibold")
            color: IslandStyle.textTertiary
        }
        IslandPlainTextField {
            objectName: "composerNotesField"
            width: parent.width
            height: 20
            placeholder: "Add more details"
            text: composer.viewModel.createNotes
            onTextChanged: {
                if (text !== composer.viewModel.createNotes) {
                    composer.viewModel.createNotes = text
                    composer.viewModel.syncCreateComposerDraft()
                }
            }
        }
        IslandText {
            text: "Due date"
            font: IslandStyle.font("captionSemibold")
            color: IslandStyle.textTertiary
        }
        Row {
            spacing: 6
            PresetPill { viewModel: composer.viewModel; preset: "20m" }
            PresetPill { viewModel: composer.viewModel; preset: "1h" }
            PresetPill { viewModel: composer.viewModel; preset: "2h" }
            PresetPill { viewModel: composer.viewModel; preset: "Tomorrow" }
            PresetPill { viewModel: composer.viewModel; preset: "No due date" }
            PresetPill { viewModel: composer.viewModel; preset: "Custom" }
        }
    }
    IslandPillButton {
        objectName: "composerCreateButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: 32
        text: "Create Task   " + composer.viewModel.quickAddShortcutText
        accent: IslandStyle.mint
        prominent: true
        fillColor: IslandStyle.withOpacity(IslandStyle.mint, 0.2)
        borderColor: IslandStyle.withOpacity(IslandStyle.mint, 0.4)
        enabled: composer.canCreate
        opacity: composer.canCreate ? 1 : 0.55
        onClicked: composer.viewModel.createTask()
    }
}
