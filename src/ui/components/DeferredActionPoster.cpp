/*
 * Counts each callable action, then queues a copy on the application object, whose event loop
 * calls it on a later turn.
 */
#include "DeferredActionPoster.h"

#include <QCoreApplication>
#include <QMetaObject>

void DeferredActionPoster::post(const QJSValue& action)
{
    if (!action.isCallable())
        return;
    ++m_posted;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [action]() mutable {
            if (action.isCallable())
                action.call();
        },
        Qt::QueuedConnection);
}
