#pragma once

#include "platform/HttpFetcher.h"

// HTTP(S) through QNetworkAccessManager, one manager per call on the calling thread, waited for
// in a local event loop. No cookie jar, no cache, no credentials; redirects only to http(s), at
// most five.
class QtHttpFetcher final : public HttpFetcher {
public:
    Result get(const QUrl& url, qint64 maxBytes, int timeoutMs) override;
};
