import QtQuick
import Kalvor

// Every text of the island: plain text only (user text is never read as markup), the island's
// font and the primary text colour unless told otherwise.
Text {
    textFormat: Text.PlainText
    color: IslandStyle.textPrimary
    font: IslandStyle.font("body")
    renderType: Text.QtRendering
    maximumLineCount: 1
}
