/*
 * Answers HTTP requests on a free local port with scripted routes. Incoming bytes are gathered per
 * connection until the header ends, then serve() looks up the path and sends the reply at once,
 * after a delay, in pieces or not at all. The work runs on the event loop of the server's thread,
 * so that loop must be running.
 */
#include "LoopbackHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                // The header may arrive in several reads. The property keeps later data from
                // triggering a second answer, so a connection serves one request.
                if (buffer->contains("\r\n\r\n") && !socket->property("served").toBool()) {
                    socket->setProperty("served", true);
                    socket->setProperty("requestLine", buffer->left(buffer->indexOf("\r\n")));
                    serve(socket);
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool LoopbackHttpServer::listen()
{
    // Port 0 lets the system pick a free port, so url() is meaningful only after this succeeds.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    const QList<QByteArray> parts = socket->property("requestLine").toByteArray().split(' ');
    // "GET /a HTTP/1.1" gives "/a"; a line without a second part gives an empty path.
    const QString path = QString::fromLatin1(parts.value(1));
    // Counted before the route is looked up, so stalled and unknown paths count too.
    m_requests[path] += 1;
    const Route route = m_routes.value(path, Route::answer(404, "not found"));
    if (route.stall)
        return;
    // The client may disconnect during a delay or between chunks, which deletes the socket.
    QPointer<QTcpSocket> guarded(socket);
    auto answer = [guarded, route] {
        if (!guarded)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.location.isEmpty() ? route.status : 302) + " X\r\n";
        if (!route.location.isEmpty())
            head += "Location: " + route.location + "\r\n";
        const qint64 length = route.hugeBodyBytes > 0 ? route.hugeBodyBytes : route.body.size();
        head += "Content-Type: " + route.contentType + "\r\nContent-Length: " + QByteArray::number(length)
                + "\r\nConnection: close\r\n\r\n";
        guarded->write(head);
        if (route.hugeBodyBytes > 0) {
            // Written as the socket drains, so the server never holds the whole body.
            auto sent = std::make_shared<qint64>(0);
            auto more = [guarded, sent, total = route.hugeBodyBytes] {
                if (!guarded)
                    return;
                // Refills up to about 1 MiB of unsent data; a 600 KiB body goes out as 256, 256
                // and 88 KiB.
                while (*sent < total && guarded->bytesToWrite() < 1024 * 1024) {
                    const qint64 n = std::min<qint64>(256 * 1024, total - *sent);
                    guarded->write(QByteArray(int(n), 'x'));
                    *sent += n;
                }
            };
            QObject::connect(guarded, &QTcpSocket::bytesWritten, guarded, more);
            more();
        } else if (route.trickleBytes > 0) {
            auto offset = std::make_shared<qint64>(0);
            auto* timer = new QTimer(guarded);
            QObject::connect(timer, &QTimer::timeout, guarded, [guarded, timer, offset, route] {
                // With 10 bytes in steps of 4, three ticks send 4, 4 and 2 bytes; the fourth
                // closes the connection.
                if (*offset >= route.body.size()) {
                    timer->stop();
                    guarded->disconnectFromHost();
                    return;
                }
                guarded->write(route.body.mid(*offset, route.trickleBytes));
                *offset += route.trickleBytes;
            });
            timer->start(100);
        } else {
            guarded->write(route.body);
            // Pending data is still written before the socket closes.
            guarded->disconnectFromHost();
        }
    };
    if (route.delayMs > 0)
        QTimer::singleShot(route.delayMs, socket, answer);
    else
        answer();
}
