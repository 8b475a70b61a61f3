#pragma once

// True while the clipboard strip scrolls, by the user or to reveal the selection. Written by the
// clipboard store on the GUI thread whenever its scrolling flag changes; card views read it to
// switch off hover effects while the strip moves. Not observable.
struct ClipboardScrollInteractionGate {
    static bool isUserScrolling;
};
