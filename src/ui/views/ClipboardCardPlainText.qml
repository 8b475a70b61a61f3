import QtQuick
import Kalvor

// The text block of a text or link card: the text as written, 13 pt medium, at most `lineLimit`
// lines, from the top-left corner. With `expandsVertically` it takes the height it is given,
// otherwise only as much as its lines. Takes no input.
IslandText {
    id: block
    property int lineLimit: 6
    property bool expandsVertically: true

    height: block.expandsVertically && block.parent ? block.parent.height - block.y : block.implicitHeight
    maximumLineCount: block.lineLimit
    // Prose breaks between words, long unbroken runs anywhere.
    wrapMode: Text.Wrap
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignTop
    color: IslandStyle.textPrimary
    font: IslandStyle.systemFont(13, Font.Medium)
    enabled: false
}
