/*
 * Registers a grab and a frame hook that accept any window and cast it to QQuickWindow; if the
 * cast fails, they return a null image and an invalid connection.
 */
#include "RegressionQuickScene.h"

#include "RegressionCapture.h"

#include <QImage>
#include <QQuickWindow>

void RegressionQuickScene::install()
{
    RegressionSceneAccess::install(
        {[](QWindow* window) {
             auto* quick = qobject_cast<QQuickWindow*>(window);
             return quick ? quick->grabWindow() : QImage();
         },
         [](QWindow* window, QObject* context, std::function<void()> frame) {
             auto* quick = qobject_cast<QQuickWindow*>(window);
             if (!quick)
                 return QMetaObject::Connection();
             // The callback runs for every swapped frame until the caller drops the returned
             // connection or `context` is destroyed.
             return QObject::connect(quick, &QQuickWindow::frameSwapped, context, std::move(frame), Qt::QueuedConnection);
         }});
}
