import QtQuick
import QtQuick.Controls.Basic as Basic
import Kalvor

// The custom date picker's month grid, inside the island window: the month shown is stepped with
// the arrows, follows the date while its fields are stepped, and a day chosen keeps the time of
// day. The picker makes it the first time its date is clicked.
//
// The island window ends just below the panel and clips whatever lies beyond it, and the picker
// sits low in the composer and the detail, so the grid opens beside the picker (leaving the date
// readable) and is moved up, within the window's margins, as far as it must be to stay whole.
Basic.Popup {
    id: monthPopup
    objectName: "pickerMonthGrid"
    required property QuickTaskCustomDateTimePickerState pickerState
    x: -width - 8
    y: ((parent ? parent.height : 0) - height) / 2
    margins: 16
    topMargin: 40
    width: 220
    padding: 8
    modal: false
    focus: false
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutsideParent
    property int shownYear: monthPopup.pickerState.selectedYear
    property int shownMonth: monthPopup.pickerState.selectedMonthIndex
    function showSelectedMonth() {
        shownYear = monthPopup.pickerState.selectedYear
        shownMonth = monthPopup.pickerState.selectedMonthIndex
    }
    onAboutToShow: showSelectedMonth()
    Connections {
        target: monthPopup.pickerState
        function onSelectionChanged() { monthPopup.showSelectedMonth() }
    }
    background: Rectangle {
        radius: 12
        color: TasksTabStyle.detailBackdrop()
        border.width: 1
        border.color: IslandStyle.withOpacity(IslandStyle.mint, 0.34)
    }
    contentItem: Column {
        spacing: 4
        Item {
            width: parent.width
            height: 20
            IslandText {
                anchors.centerIn: parent
                text: monthPopup.pickerState.monthTitle(monthPopup.shownYear, monthPopup.shownMonth)
                font: IslandStyle.font("captionSemibold")
            }
            IslandText {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "‹"
                font: IslandStyle.font("bodySemibold")
                TapHandler {
                    onTapped: {
                        if (monthPopup.shownMonth === 0) {
                            monthPopup.shownMonth = 11
                            monthPopup.shownYear = Math.max(1, monthPopup.shownYear - 1)
                        } else {
                            monthPopup.shownMonth -= 1
                        }
                    }
                }
            }
            IslandText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "›"
                font: IslandStyle.font("bodySemibold")
                TapHandler {
                    onTapped: {
                        if (monthPopup.shownMonth === 11) {
                            monthPopup.shownMonth = 0
                            monthPopup.shownYear = Math.min(9999, monthPopup.shownYear + 1)
                        } else {
                            monthPopup.shownMonth += 1
                        }
                    }
                }
            }
        }
        Basic.DayOfWeekRow {
            width: parent.width
            delegate: IslandText {
                required property string shortName
                horizontalAlignment: Text.AlignHCenter
                text: shortName
                font: IslandStyle.font("caption")
                color: IslandStyle.textTertiary
            }
        }
        Basic.MonthGrid {
            width: parent.width
            month: monthPopup.shownMonth
            year: monthPopup.shownYear
            // The days read the popup through their context: the grid sets a context property on
            // each day it makes, which a delegate bound to this file's context would refuse.
            // qmllint disable unqualified
            delegate: DayCell {
                shownMonth: monthPopup.shownMonth
                selectedYear: monthPopup.pickerState.selectedYear
                selectedMonth: monthPopup.pickerState.selectedMonthIndex
                selectedDay: monthPopup.pickerState.selectedDayOfMonth
            }
            // qmllint enable unqualified
            onClicked: function(day) {
                monthPopup.pickerState.chooseDay(day)
                monthPopup.close()
            }
        }
    }

    // One day of the month grid; the chosen day is lit in mint.
    component DayCell: Rectangle {
        id: dayCell
        required property var model
        property int shownMonth: 0
        property int selectedYear: 0
        property int selectedMonth: 0
        property int selectedDay: 0
        readonly property bool isChosen: model.year === selectedYear && model.month === selectedMonth && model.day === selectedDay
        implicitWidth: 26
        implicitHeight: 22
        radius: 6
        color: isChosen ? IslandStyle.withOpacity(IslandStyle.mint, 0.3) : "transparent"
        opacity: model.month === shownMonth ? 1 : 0.4
        IslandText {
            anchors.centerIn: parent
            text: dayCell.model.day
            font: IslandStyle.font("caption")
            color: dayCell.isChosen ? IslandStyle.mint : IslandStyle.textPrimary
        }
    }
}
