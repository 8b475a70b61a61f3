/*
 * Installs itself as an event filter on the application object, so it sees events before their
 * receivers do, and reports keys and mouse presses as signals. start() and stop() can be repeated,
 * since m_listening records whether the filter is in place. The filter only observes: it returns
 * false, so delivery goes on.
 */
#include "QtWindowKeyTapSource.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

QtWindowKeyTapSource::~QtWindowKeyTapSource()
{
    stop();
}

bool QtWindowKeyTapSource::start()
{
    // With no application object this returns false, and a later call can still succeed.
    if (!m_listening && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_listening = true;
    }
    return m_listening;
}

void QtWindowKeyTapSource::stop()
{
    if (m_listening && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_listening = false;
}

bool QtWindowKeyTapSource::eventFilter(QObject* watched, QEvent* event)
{
    // Each event is seen once, where it is delivered to a window (not again as it bubbles).
    if (!qobject_cast<QWindow*>(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys other than Alt and Super are reported as well, as Other. Super can arrive as
        // Super_L, Super_R or Meta.
        Key which = Key::Other;
        if (key->key() == Qt::Key_Alt)
            which = Key::Alt;
        else if (key->key() == Qt::Key_Super_L || key->key() == Qt::Key_Super_R || key->key() == Qt::Key_Meta)
            which = Key::Super;
        emit keyChanged(which, event->type() == QEvent::KeyPress, quint32(key->timestamp()));
        break;
    }
    case QEvent::MouseButtonPress:
        emit buttonPressed(quint32(static_cast<QMouseEvent*>(event)->timestamp()));
        break;
    default:
        break;
    }
    return false;
}
