#pragma once

class AppContainer;
class RegressionBridge;

// Connects the regression channel to the subsystems that exist: the handlers of their commands
// and the providers of their snapshot fields. This is the one place a subsystem joins the
// channel: when a store or controller gains regression hooks, its commands and its snapshot
// provider are registered here. A command nobody registered is still accepted and only rewrites
// the snapshot.
struct RegressionWiring {
    static void connect(RegressionBridge& bridge, AppContainer& container);
};
