/*
 * Gives a fixed answer that no page can be opened, and turns a request to open one into an
 * informational log line.
 */
#include "QuickTaskAccessibilitySettingsOpener.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAccessibilityOpener, "kalvor.tasks.capture")

bool QuickTaskAccessibilitySettingsOpener::canOpen()
{
    return false;
}

void QuickTaskAccessibilitySettingsOpener::open()
{
    qCInfo(lcAccessibilityOpener) << "no accessibility settings page to open: reading the selection needs no permission on X11";
}
