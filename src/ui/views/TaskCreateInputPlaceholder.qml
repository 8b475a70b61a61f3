import QtQuick
import Kalvor

// The placeholder under the composer's title and notes fields, drawn as given and never in the
// way of a click.
IslandText {
    property string placeholder: ""
    text: placeholder
    color: IslandStyle.textPlaceholder
    elide: Text.ElideRight
    maximumLineCount: 1
    enabled: false
}
