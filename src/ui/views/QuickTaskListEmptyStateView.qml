pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// What an empty task list shows: a circled symbol, a title and a subtitle saying why the list is
// empty. With its background it picks the largest of three stacks that fits the height offered;
// without it (the Live card) it always shows the large stack.
Item {
    id: empty
    property string filter: "Today"
    property bool hasTasks: false
    property string searchQuery: ""
    // -1: no day count.
    property int autoArchiveAfterDays: -1
    property bool showsBackground: true
    property string quickAddShortcutText: ""

    readonly property string titleText: TasksTabStyle.emptyTitle(filter, hasTasks, searchQuery)
    readonly property string subtitleText: TasksTabStyle.emptySubtitle(filter, hasTasks, searchQuery, autoArchiveAfterDays,
                                                                       quickAddShortcutText)
    readonly property string symbolName: TasksTabStyle.emptySymbol(filter, searchQuery)
    // The stack shown: the first of the three that fits, else the last.
    readonly property int chosenStack: !showsBackground ? 0
                                       : large.implicitHeight <= height ? 0
                                       : medium.implicitHeight <= height ? 1 : 2

    component EmptyStack: Column {
        id: stack
        property real iconSide: 66
        property real padding_: 10
        topPadding: padding_
        bottomPadding: padding_
        leftPadding: padding_
        rightPadding: padding_
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: stack.iconSide; height: stack.iconSide
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: IslandStyle.withOpacity(IslandStyle.mint, 0.11)
                border.width: 1
                border.color: IslandStyle.withOpacity(IslandStyle.mint, 0.18)
            }
            IslandSymbol {
                anchors.centerIn: parent
                width: stack.iconSide * 0.6; height: width
                name: empty.symbolName
                pointSize: TasksTabStyle.emptyIconPointSize(stack.iconSide)
                color: IslandStyle.mint
            }
        }
        IslandText {
            width: Math.max(0, empty.width - 2 * stack.padding_)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 100
            text: empty.titleText
            font: IslandStyle.font("title")
            color: IslandStyle.textPrimary
        }
        IslandText {
            width: Math.max(0, empty.width - 2 * stack.padding_)
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: empty.subtitleText
            font: IslandStyle.font("small")
            color: IslandStyle.textTertiary
        }
    }

    IslandJewelSurface {
        anchors.fill: parent
        visible: empty.showsBackground
        accent: IslandStyle.mint
        cornerRadius: 16
    }
    EmptyStack {
        id: large
        objectName: "emptyStackLarge"
        anchors.centerIn: parent
        iconSide: 66; spacing: 10; padding_: empty.showsBackground ? 10 : 0
        visible: empty.chosenStack === 0
    }
    EmptyStack {
        id: medium
        objectName: "emptyStackMedium"
        anchors.centerIn: parent
        iconSide: 48; spacing: 8; padding_: 10
        visible: empty.chosenStack === 1
    }
    EmptyStack {
        id: small
        objectName: "emptyStackSmall"
        anchors.centerIn: parent
        iconSide: 32; spacing: 4; padding_: 4
        visible: empty.chosenStack === 2
    }
}
