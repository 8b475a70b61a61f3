pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Kalvor

// The Tasks tab's delete question: an in-island modal, so the non-activating island keeps its
// focus and its outside-click dismissal. "Cancel" has the focus first; Escape is "Cancel". The tab
// makes it, over itself, the first time a delete is asked.
Basic.Popup {
    id: deleteDialog
    objectName: "tasksDeleteConfirmation"
    required property TasksPanelViewModel viewModel
    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : 0) - 40, 300)
    modal: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape
    padding: 14
    onClosed: deleteDialog.viewModel.cancelDelete()
    onOpened: cancelButton.forceActiveFocus()
    T.Overlay.modal: Rectangle { color: IslandStyle.black(0.45) }
    background: Rectangle {
        radius: 14
        color: TasksTabStyle.detailBackdrop()
        border.width: 1
        border.color: IslandStyle.white(0.12)
    }
    Column {
        // While the question shows its buttons hold the focus, and every key is theirs:
        // the island's key chain steps aside (Escape is "Cancel", not "close the island").
        property bool islandTakesAllKeys: true
        width: deleteDialog.availableWidth
        spacing: 12
        IslandText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Delete this task?"
            font: IslandStyle.font("bodySemibold")
        }
        IslandText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: deleteDialog.viewModel.taskPendingDeletionTitle
            font: IslandStyle.font("small")
            color: IslandStyle.textSecondary
            elide: Text.ElideRight
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            TasksDialogButton {
                id: cancelButton
                objectName: "tasksDeleteCancelButton"
                text: "Cancel"
                KeyNavigation.tab: deleteButton
                KeyNavigation.backtab: deleteButton
                onActivated: deleteDialog.close()
            }
            TasksDialogButton {
                id: deleteButton
                objectName: "tasksDeleteConfirmButton"
                text: "Delete"
                isDestructive: true
                KeyNavigation.tab: cancelButton
                KeyNavigation.backtab: cancelButton
                onActivated: deleteDialog.viewModel.confirmDelete()
            }
        }
    }
}
