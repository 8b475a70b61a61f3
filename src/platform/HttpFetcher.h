#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Plain HTTP(S) GETs of small resources (artwork): no cookies, no credentials, bounded in size
// and time.
class HttpFetcher {
public:
    struct Result {
        // The HTTP status; 0 when there was no HTTP answer.
        int status = 0;
        QByteArray body;
        // Why the transfer failed (for the log); empty on success.
        QString error;
    };

    virtual ~HttpFetcher() = default;
    // Blocking, at most `timeoutMs` for the whole transfer and `maxBytes` of body (a longer body
    // fails); worker threads only. Only http and https URLs are fetched, and redirects stay on
    // them.
    virtual Result get(const QUrl& url, qint64 maxBytes, int timeoutMs) = 0;
};
