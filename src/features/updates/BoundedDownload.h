#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

// One GET over https (or http to a loopback address) that never takes more than `maxBytes`, gives
// up after `timeoutMs` without progress, follows at most five redirects and only to addresses as
// safe, and hands the body over in pieces as it arrives. `done` runs once, on the GUI thread, with
// an empty error on success. Destroying it cancels the transfer.
class BoundedDownload : public QObject {
public:
    struct Request {
        QUrl url;
        qint64 maxBytes = 0;
        int timeoutMs = 30000;
        std::function<bool(const QByteArray& piece)> piece; // false: stop with the error already set
        std::function<void(const QString& error)> done;
        // When set and false, no more pieces are taken until resume(); the reply then holds at
        // most a small buffer, and the server waits.
        std::function<bool()> hasRoom;
    };

    using QObject::QObject;
    virtual void cancel() = 0;
    // Takes pieces again after `hasRoom` said no.
    virtual void resume() = 0;
};

// Starts one download. The transfers run on Qt Network (QtBoundedDownload), which Kalvor opens
// only when the first one starts; none when it cannot be opened.
using StartBoundedDownload = std::function<std::unique_ptr<BoundedDownload>(BoundedDownload::Request request)>;
