import QtQuick

// A view that names its shell the way the island's view does: "islandShell" with a corner radius,
// drawn by its "shellBody", under a scale the test changes through `grow`.
Item {
    id: view
    property real grow: 1.5

    Item {
        objectName: "islandShell"
        property real radius: 10
        x: 200
        y: 12
        width: 200
        height: 50
        transform: Scale {
            origin.x: 100
            origin.y: 0
            xScale: view.grow
            yScale: view.grow
        }
        Rectangle {
            objectName: "shellBody"
            anchors.fill: parent
            color: "#101014"
        }
    }
}
