#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP/1.1 server on 127.0.0.1 for download tests. Each path answers as its route says:
// a status and body, a delay before answering, a body sent in trickles, a redirect, or a body
// of a given size. It counts the requests per path.
class LoopbackHttpServer : public QObject {
    Q_OBJECT

public:
    struct Route {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        int delayMs = 0;
        // > 0: the body is sent this many bytes at a time, one chunk every 100 ms.
        int trickleBytes = 0;
        // Non-empty: a 302 to this location.
        QByteArray location;
        // > 0: a body of this many bytes (generated), announced in Content-Length.
        qint64 hugeBodyBytes = 0;
        // Accept the request and never answer.
        bool stall = false;

        static Route answer(int status, QByteArray body, QByteArray contentType = "application/octet-stream")
        {
            Route route;
            route.status = status;
            route.body = std::move(body);
            route.contentType = std::move(contentType);
            return route;
        }
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    bool listen();
    QString url(const QString& path) const;
    void setRoute(const QString& path, Route route) { m_routes.insert(path, std::move(route)); }
    int requestCount(const QString& path) const { return m_requests.value(path); }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_requests;
};
