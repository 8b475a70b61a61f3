#pragma once

#include "features/updates/BoundedDownload.h"

#include <memory>

class HttpFetcher;

// Kalvor's transfers over the network: the artwork of what is playing and the update feed and
// packages. They run on Qt Network (with its proxy and Kerberos support), which lives in a module
// of its own (kalvor-network.so) so that the process starts without binding it; the module is
// opened when the first transfer starts. The executable knows it only through this interface.
class NetworkModule {
public:
    // The one entry point of the module: makes its one instance. A module built for another
    // version of this interface answers none.
    using Factory = NetworkModule* (*)(int interfaceVersion);
    static constexpr const char* factorySymbol = "kalvorNetworkModule";
    static constexpr int interfaceVersion = 1;

    virtual ~NetworkModule() = default;

    // Small blocking GETs; any thread.
    virtual HttpFetcher& http() = 0;
    // A download on the calling thread's event loop (the GUI thread).
    virtual std::unique_ptr<BoundedDownload> startDownload(BoundedDownload::Request request) = 0;
};
