/*
 * Loads the settings page into a fixed-size view on the given engine, then runs the same placement
 * step that can be run again on a window made earlier.
 */
#include "SettingsWindow.h"

#include "IslandUi.h"
#include "features/settings/SettingsServices.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

QQuickView* makeSettingsWindow(QQmlEngine& engine, SettingsServices& services, bool reduceMotion)
{
    auto* view = new QQuickView(&engine, nullptr);
    // Set before the source: setSource creates the root object, and initial properties reach it
    // only at that creation.
    view->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(&services)}, {QStringLiteral("reduceMotion"), reduceMotion}});
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(IslandUi::settingsViewUrl());
    if (view->status() != QQuickView::Ready) {
        delete view;
        return nullptr;
    }
    view->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const QSize size(596, 416);
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    prepareSettingsWindow(*view, reduceMotion);
    return view;
}

void prepareSettingsWindow(QQuickView& view, bool reduceMotion)
{
    if (QQuickItem* root = view.rootObject())
        root->setProperty("reduceMotion", reduceMotion);
    // With one screen there is no need to ask the X server where the pointer is.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screens.size() > 1 ? QGuiApplication::screenAt(QCursor::pos()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The view's size must be set by now. On a 1920x1080 area at 0,0 the centre is (959, 539), so
    // a 596x416 window lands at (661, 331). With no screen at all the position is left alone.
    if (screen) {
        const QRect area = screen->availableGeometry();
        view.setScreen(screen);
        view.setPosition(area.center() - QPoint(view.width() / 2, view.height() / 2));
    }
}
