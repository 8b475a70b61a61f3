import QtQuick
import Kalvor

// Fades and lifts one Live section into view when the Live tab's reveal count reaches its step.
// With Reduce Motion every section is shown at once.
Item {
    id: reveal
    property int step: 0
    property int revealedCount: 0
    property bool reduceMotion: false
    property bool revealsFirstStepInstantly: false
    property bool suppressRevealMotion: false
    default property alias content: holder.data

    readonly property bool revealed: reduceMotion || step < revealedCount
    readonly property bool animates: !suppressRevealMotion
        && !(step === 0 && revealsFirstStepInstantly && (reduceMotion || revealedCount >= 1))

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        opacity: reveal.revealed ? 1 : 0
        transform: Translate {
            y: reveal.revealed || reveal.suppressRevealMotion ? 0 : 8
            Behavior on y {
                enabled: reveal.animates
                IslandNumberAnimation { curve: IslandStyle.liveSectionRevealAnimation(reveal.reduceMotion) }
            }
        }
        Behavior on opacity {
            enabled: reveal.animates
            IslandNumberAnimation { curve: IslandStyle.liveSectionRevealAnimation(reveal.reduceMotion) }
        }
    }
}
