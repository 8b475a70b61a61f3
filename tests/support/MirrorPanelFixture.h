#pragma once

// The mirror's view over a camera service, in a window of its own, for the view tests.
#include "features/mirror/CameraMirrorService.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QtTest>
#include <memory>

struct MirrorPanelFixture {
    QQmlEngine engine;
    std::unique_ptr<QObject> context;
    std::unique_ptr<QQuickView> view;

    // Shows MirrorPanelView over `service` in a 560 x 300 window; the reason when it cannot.
    QString show(CameraMirrorService& service)
    {
        QQmlComponent contextComponent(&engine);
        contextComponent.setData("import Kalvor\nIslandTabContext {}", QUrl());
        context.reset(contextComponent.create());
        if (!context)
            return contextComponent.errorString();
        context->setProperty("cameraMirrorService", QVariant::fromValue(&service));
        view = std::make_unique<QQuickView>(&engine, nullptr);
        view->setInitialProperties({{QStringLiteral("context"), QVariant::fromValue(context.get())}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(560, 300);
        view->setSource(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kalvor/MirrorPanelView.qml")));
        if (view->status() != QQuickView::Ready)
            return view->errors().isEmpty() ? QStringLiteral("the view did not load") : view->errors().first().toString();
        view->show();
        return QTest::qWaitForWindowExposed(view.get()) ? QString() : QStringLiteral("the window was not shown");
    }
};
