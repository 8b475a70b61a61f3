#include "IslandEngineServices.h"

#include <QQmlEngine>

IslandEngineServices::IslandEngineServices(Scheduler& scheduler, QQmlEngine& engine)
    : QObject(&engine)
    , m_scheduler(scheduler)
{
}

void IslandEngineServices::install(QQmlEngine& engine, Scheduler& scheduler)
{
    delete engine.findChild<IslandEngineServices*>(QString(), Qt::FindDirectChildrenOnly);
    new IslandEngineServices(scheduler, engine);
}

IslandEngineServices* IslandEngineServices::of(const QObject* qmlObject)
{
    QQmlEngine* engine = qmlObject ? qmlEngine(qmlObject) : nullptr;
    return engine ? engine->findChild<IslandEngineServices*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
