#pragma once

// Opens the desktop's settings page that would grant quick add the right to read the selected
// text. On X11 reading the selection needs no permission and there is no such page: nothing can
// be opened, and the capture notice that would ask for it never arises.
struct QuickTaskAccessibilitySettingsOpener {
    static bool canOpen();
    // Writes one log line and changes nothing (there is no page to open on X11).
    static void open();
};
