/*
 * Routes the keyboard to an open pop-up and tells callers whether a press belongs to one. An
 * application-wide event filter sees each event before its target does: a pop-up's Hide stamps the
 * closing time, and key events meant for other windows are sent on to the pop-up. claimsPress()
 * combines the windows showing now with that stamp.
 */
#include "ApplicationPopupWatch.h"

#include "Clock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <memory>

namespace {

bool isPopup(const QWindow* window)
{
    return window->type() == Qt::Popup;
}

} // namespace

ApplicationPopupWatch::ApplicationPopupWatch(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ApplicationPopupWatch::~ApplicationPopupWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QWindow* ApplicationPopupWatch::openPopup()
{
    // The list of windows needs a QGuiApplication; with none, or a plain QCoreApplication, there
    // is no pop-up.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->isVisible() && isPopup(*it))
            return *it;
    }
    return nullptr;
}

bool ApplicationPopupWatch::claimsPress() const
{
    if (isAnyOpen())
        return true;
    // With a menu closed at uptime 10.0, a press at 10.25 is still claimed and one at 10.3 is not.
    // Before the first close there is no stamp and nothing is claimed.
    return m_lastClosedAt && m_clock.uptime() - *m_lastClosedAt <= pressGraceSeconds;
}

bool ApplicationPopupWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide) {
        if (watched->isWindowType() && isPopup(static_cast<QWindow*>(watched)))
            m_lastClosedAt = m_clock.uptime();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    QWindow* popup = openPopup();
    // The forwarded copy passes through this filter again with the pop-up as its target; letting
    // it through here is what ends the recursion.
    if (!popup || watched == popup || QGuiApplication::focusWindow() == popup)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Not a shortcut of the window behind the menu: the press follows and goes to the menu.
        key->accept();
        return true;
    }
    // Only the window stage is redirected, so one key press is not forwarded again for objects
    // inside the window.
    if (!watched->isWindowType())
        return false;
    // The keyboard stays with the window that had it; the press is the menu's all the same.
    const std::unique_ptr<QKeyEvent> forwarded(key->clone());
    QCoreApplication::sendEvent(popup, forwarded.get());
    return true;
}
