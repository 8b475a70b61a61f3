/*
 * Attaches a scheduler to a QML engine as a child object and finds it again from any object of
 * that engine. Lookup tries the engine first, then a process-wide fallback.
 */
#include "IslandEngineServices.h"

#include <QQmlEngine>

namespace {
Scheduler* applicationScheduler = nullptr;
}

IslandEngineServices::IslandEngineServices(Scheduler& scheduler, QQmlEngine& engine)
    : QObject(&engine)
    , m_scheduler(scheduler)
{
}

void IslandEngineServices::install(QQmlEngine& engine, Scheduler& scheduler)
{
    // Replaces an earlier installation, so of() has a single direct child to find.
    delete engine.findChild<IslandEngineServices*>(QString(), Qt::FindDirectChildrenOnly);
    new IslandEngineServices(scheduler, engine);
    // Only the first install sets the fallback; setApplicationScheduler() overwrites it.
    if (!applicationScheduler)
        applicationScheduler = &scheduler;
}

void IslandEngineServices::setApplicationScheduler(Scheduler& scheduler)
{
    applicationScheduler = &scheduler;
}

Scheduler& IslandEngineServices::schedulerFor(const QObject* qmlObject)
{
    if (IslandEngineServices* services = of(qmlObject))
        return services->scheduler();
    // qFatal ends the process, so the dereference below never sees null.
    if (!applicationScheduler)
        qFatal("%s needs a scheduler: neither its engine nor the application installed one",
               qmlObject ? qmlObject->metaObject()->className() : "A view object");
    return *applicationScheduler;
}

IslandEngineServices* IslandEngineServices::of(const QObject* qmlObject)
{
    QQmlEngine* engine = qmlObject ? qmlEngine(qmlObject) : nullptr;
    return engine ? engine->findChild<IslandEngineServices*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
