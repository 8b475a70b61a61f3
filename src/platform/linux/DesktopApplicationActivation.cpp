/*
 * Asks for activation of the window that already has focus; without one, raises and activates the
 * first visible top-level window, or does nothing when none is visible.
 */
#include "DesktopApplicationActivation.h"

#include <QGuiApplication>
#include <QWindow>

void DesktopApplicationActivation::activate()
{
    if (QWindow* window = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : nullptr) {
        window->requestActivate();
        return;
    }
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->isVisible()) {
            window->raise();
            window->requestActivate();
            return;
        }
    }
}
