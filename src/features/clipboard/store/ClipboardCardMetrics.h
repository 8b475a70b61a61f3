#pragma once

// The size of one card of the clipboard strip, in points. The Clipboard panel derives it from the
// pane it lays out; work the store starts on its own (upgrades after scrolling, video posters)
// uses the cards of the expanded island: a 592 by 260 point pane gives 184 by 168 point cards.
struct ClipboardCardMetrics {
    double cardWidth = 184;
    double cardHeight = 168;

    bool operator==(const ClipboardCardMetrics&) const = default;

    static ClipboardCardMetrics standard() { return {}; }
};
