#pragma once

#include <QObject>

class QQmlEngine;
class Scheduler;

// What the island's QML components take from the application rather than from globals: the
// scheduler their deferred steps run on. One instance hangs off each engine that hosts island
// views (IslandUi::install puts it there); a component finds it through its own engine, so a test
// engine can be handed virtual time.
class IslandEngineServices final : public QObject {
    Q_OBJECT
public:
    IslandEngineServices(Scheduler& scheduler, QQmlEngine& engine);

    Scheduler& scheduler() const { return m_scheduler; }

    // Installs (or replaces) the services of `engine`.
    static void install(QQmlEngine& engine, Scheduler& scheduler);
    // The services of the engine that created `qmlObject`; none when the object was not made by
    // an engine, or its engine has none installed.
    static IslandEngineServices* of(const QObject* qmlObject);

    // The scheduler a view object's deferred steps run on: its engine's, else the application's
    // (the composition root sets it; the first engine installed sets it when nobody did). An
    // object used before either exists is a wiring fault and stops the program with its name.
    static Scheduler& schedulerFor(const QObject* qmlObject);
    static void setApplicationScheduler(Scheduler& scheduler);

private:
    Scheduler& m_scheduler;
};
