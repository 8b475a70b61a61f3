/*
 * Holds a converted copy of the screen list and announces it only when it differs. Screens coming,
 * going or becoming primary, and changes to a screen's own geometry, all lead to refresh(), which
 * rebuilds the whole list and compares it with the cached one.
 */
#include "QtScreenSource.h"

#include "platform/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

QtScreenSource::QtScreenSource(QObject* parent)
    : ScreenSource(parent)
{
    // Without an application object there is nothing to connect to, and the list stays empty.
    if (!qGuiApp)
        return;
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        refresh();
    });
    // screenRemoved arrives before the screen leaves QGuiApplication::screens(); look again once
    // the removal is complete.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this](QScreen*) { QMetaObject::invokeMethod(this, &QtScreenSource::refresh, Qt::QueuedConnection); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &QtScreenSource::refresh);
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    refresh();
}

void QtScreenSource::watch(QScreen* screen)
{
    // The unique connection keeps a screen that is passed here twice from triggering two refreshes
    // per change.
    connect(screen, &QScreen::geometryChanged, this, &QtScreenSource::refresh, Qt::UniqueConnection);
    connect(screen, &QScreen::availableGeometryChanged, this, &QtScreenSource::refresh, Qt::UniqueConnection);
}

void QtScreenSource::refresh()
{
    QList<QScreen*> ordered = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && ordered.removeOne(primary))
        ordered.prepend(primary);
    // One line, taken from the primary screen, serves every conversion, so moving or replacing the
    // primary can change the frames of the others.
    const double line = primary ? ScreenCoordinates::flipLine(primary->geometry()) : 0.0;

    QList<ScreenDescription> screens;
    screens.reserve(ordered.size());
    for (QScreen* screen : ordered) {
        ScreenDescription description;
        description.name = screen->name();
        description.frame = ScreenCoordinates::fromQt(QRectF(screen->geometry()), line);
        description.visibleFrame = ScreenCoordinates::fromQt(QRectF(screen->availableGeometry()), line);
        screens.append(description);
    }
    if (screens == m_screens)
        return;
    // Stored before the signal, so a listener that calls screens() gets the new list.
    m_screens = screens;
    emit screensChanged();
}
