pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The custom due date and time: one mint capsule holding a date field and a time field, written
// in the user's locale and zone. A focused field marks its active segment in mint (no focus
// ring); Up and Down step it, Left and Right move between segments, digits type into it. A click
// on the date opens a month grid inside the island; choosing a day keeps the time of day.
// Its focus follows the composer's (see QuickTaskCustomDateTimePickerState).
Item {
    id: picker
    required property QuickTaskStore store
    property date selection: new Date()
    // The composer's focus raw value; "" for a picker without one (the snooze pills).
    property string composerFocus: ""
    property bool reportsFocus: false
    property bool reduceMotion: false
    readonly property QuickTaskCustomDateTimePickerState viewState: pickerState
    readonly property bool isMonthGridOpen: monthPopup !== null && monthPopup.opened
    signal selectionEdited(date selection)
    signal focusChange(string composerFocus)

    implicitWidth: fields.implicitWidth + 18
    height: 30

    QuickTaskCustomDateTimePickerState {
        id: pickerState
        store: picker.store
        selection: picker.selection
        composerFocus: picker.composerFocus
        reportsFocus: picker.reportsFocus
        onSelectionChanged: picker.selectionEdited(selection)
        onFocusChangeReported: function(focus) { picker.focusChange(focus) }
        onFocusedPartChanged: {
            if (focusedPart === "date")
                dateField.forceActiveFocus()
            else if (focusedPart === "time")
                timeField.forceActiveFocus()
            else if (dateField.activeFocus || timeField.activeFocus)
                picker.focus = false
        }
    }
    Component.onCompleted: pickerState.appear()

    // Lit mint capsule with a soft mint shadow.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.bottomMargin: -5
        radius: 11
        color: IslandStyle.withOpacity(IslandStyle.mint, 0.08)
        opacity: 0.6
    }
    IslandJewelSurface {
        anchors.fill: parent
        accent: IslandStyle.mint
        isHovered: true
        isSelected: true
        cornerRadius: 11
    }
    Rectangle {
        anchors.fill: parent
        radius: 11
        antialiasing: true
        color: "transparent"
        border.width: 1
        border.color: IslandStyle.withOpacity(IslandStyle.mint, 0.34)
    }

    component SegmentedField: Item {
        id: field
        required property string part
        required property var pieces
        required property QuickTaskCustomDateTimePickerState owner
        readonly property bool isFocused: owner.focusedPart === part
        // The island's key chain lets keys through to a focused control carrying this marker.
        property bool islandTextEditing: true
        signal opened()
        implicitWidth: segmentRow.implicitWidth + 4
        height: 22
        activeFocusOnTab: false
        Accessible.role: Accessible.EditableText
        Row {
            id: segmentRow
            anchors.centerIn: parent
            Repeater {
                model: field.pieces
                delegate: Rectangle {
                    id: segment
                    required property var modelData
                    readonly property int segmentIndex: modelData.segment
                    readonly property bool isActive: field.isFocused && segmentIndex === field.owner.activeSegment
                    width: segmentText.implicitWidth + (segmentIndex >= 0 ? 2 : 0)
                    height: 18
                    radius: 4
                    color: isActive ? IslandStyle.withOpacity(IslandStyle.mint, 0.32) : "transparent"
                    IslandText {
                        id: segmentText
                        anchors.centerIn: parent
                        text: segment.modelData.text
                        font: IslandStyle.font("captionSemibold")
                        color: segment.isActive ? IslandStyle.mint : IslandStyle.textPrimary
                    }
                    TapHandler {
                        enabled: segment.segmentIndex >= 0
                        onTapped: {
                            field.owner.focusSegment(field.part, segment.segmentIndex)
                            field.opened()
                        }
                    }
                }
            }
        }
        TapHandler {
            onTapped: {
                field.owner.focusSegment(field.part, 0)
                field.opened()
            }
        }
        Keys.onPressed: function(event) {
            if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                return
            if (event.key === Qt.Key_Up) {
                field.owner.stepActiveSegment(1)
            } else if (event.key === Qt.Key_Down) {
                field.owner.stepActiveSegment(-1)
            } else if (event.key === Qt.Key_Left) {
                field.owner.moveActiveSegment(-1)
            } else if (event.key === Qt.Key_Right) {
                field.owner.moveActiveSegment(1)
            } else if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9) {
                field.owner.typeDigit(event.key - Qt.Key_0)
            } else {
                return
            }
            event.accepted = true
        }
    }

    Row {
        id: fields
        anchors.centerIn: parent
        spacing: 6
        SegmentedField {
            id: dateField
            objectName: "pickerDateField"
            part: "date"
            pieces: pickerState.datePieces
            owner: pickerState
            onOpened: picker.openMonthGrid()
        }
        SegmentedField {
            id: timeField
            objectName: "pickerTimeField"
            part: "time"
            pieces: pickerState.timePieces
            owner: pickerState
        }
    }

    // The month grid, inside the island window: made from its file the first time the date is
    // clicked, so a composer or a detail showing the picker does not load the toolkit's popups.
    property var monthPopup: null
    function openMonthGrid() {
        if (picker.monthPopup === null) {
            const component = Qt.createComponent(Qt.resolvedUrl("QuickTaskMonthGridPopup.qml"))
            if (component.status !== Component.Ready) {
                console.warn("The month grid cannot be made:", component.errorString())
                return
            }
            picker.monthPopup = component.createObject(picker, { pickerState: pickerState })
        }
        if (picker.monthPopup !== null)
            picker.monthPopup.open()
    }
}
