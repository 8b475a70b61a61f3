#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkReply;

// One GET over https (or http to a loopback address) that never takes more than `maxBytes`, gives
// up after `timeoutMs` without progress, follows at most five redirects and only to addresses as
// safe, and hands the body over in pieces as it arrives. `done` runs once, on the GUI thread, with
// an empty error on success.
class BoundedDownload : public QObject {
    Q_OBJECT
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

    BoundedDownload(QNetworkAccessManager& network, Request request, QObject* parent = nullptr);
    ~BoundedDownload() override;
    void cancel();
    // Takes pieces again after `hasRoom` said no.
    void resume();

private:
    void readAvailable();
    void finish(const QString& error);
    void completeReply();

    Request m_request;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    bool m_finished = false;
    bool m_replyFinished = false;
};
