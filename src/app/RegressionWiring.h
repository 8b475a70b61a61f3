#pragma once

#include <QPointer>

class AppContainer;
class RegressionBridge;
class RegressionClipboardFixtures;
class RegressionLiveFixtures;
class RegressionTaskFixtures;

// Connects the regression channel to the subsystems that exist: the handlers of their commands
// and the providers of their snapshot fields. This is the one place a subsystem joins the
// channel: when a store or controller gains regression hooks, its commands and its snapshot
// provider are registered here. A command nobody registered is still accepted and only rewrites
// the snapshot.
struct RegressionWiring {
    // The fixture families made for the channel (owned by the bridge; none where the subsystem
    // is missing).
    struct Fixtures {
        QPointer<RegressionTaskFixtures> tasks;
        QPointer<RegressionLiveFixtures> live;
        QPointer<RegressionClipboardFixtures> clipboard;
    };
    static Fixtures connect(RegressionBridge& bridge, AppContainer& container);
};
