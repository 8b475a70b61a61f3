/*
 * Fetches one address and passes the body to the request's piece callback in bounded steps. Both
 * readyRead and the reply's end lead to readAvailable(), which reads until the buffer is empty or
 * hasRoom() says no; resume() enters the same loop again. finish() reports the outcome once
 * through done, with an empty error for success, while cancel() ends the transfer without calling
 * done.
 */
#include "QtBoundedDownload.h"

#include "Appcast.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr qint64 pieceBytes = 256 * 1024;
constexpr qint64 replyBufferBytes = 4 * 1024 * 1024;
} // namespace

QtBoundedDownload::QtBoundedDownload(Request request, QObject* parent)
    : BoundedDownload(parent)
    , m_request(std::move(request))
{
    m_network.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    if (!Appcast::isAllowedURL(m_request.url)) {
        // Queued, so done is called from the event loop and not from inside the constructor;
        // m_reply stays null here.
        QMetaObject::invokeMethod(
            this, [this] { finish(QStringLiteral("the address is not https")); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest get(m_request.url);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    get.setMaximumRedirectsAllowed(5);
    get.setTransferTimeout(m_request.timeoutMs);
    get.setRawHeader("User-Agent", "Kalvor");
    m_reply = m_network.get(get);
    // Under this policy a redirect is followed only after redirectAllowed(), so each hop's address
    // is checked first.
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (Appcast::isAllowedURL(target))
            emit m_reply->redirectAllowed();
        else
            finish(QStringLiteral("redirected to an address that is not https"));
    });
    // With a consumer that can pause, the reply keeps only a small buffer of its own.
    if (m_request.hasRoom)
        m_reply->setReadBufferSize(replyBufferBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &QtBoundedDownload::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        m_replyFinished = true;
        readAvailable();
    });
}

QtBoundedDownload::~QtBoundedDownload()
{
    cancel();
}

void QtBoundedDownload::cancel()
{
    m_finished = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void QtBoundedDownload::resume()
{
    readAvailable();
}

void QtBoundedDownload::readAvailable()
{
    if (m_finished || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Zero means no HTTP status is known, as after a failed connection; completeReply() reports
    // that case.
    if (status != 0 && status != 200) {
        finish(QStringLiteral("the server answered %1").arg(status));
        return;
    }
    while (m_reply && m_reply->bytesAvailable() > 0 && !m_finished) {
        if (m_request.hasRoom && !m_request.hasRoom())
            return; // resume() goes on
        const QByteArray piece = m_reply->read(qMin<qint64>(m_reply->bytesAvailable(), pieceBytes));
        m_received += piece.size();
        // Checked before the piece is passed on, so the consumer never gets more than maxBytes.
        // With a limit of 1,000,000, three full pieces (786,432) pass and a fourth (1,048,576)
        // ends the download.
        if (m_received > m_request.maxBytes) {
            finish(QStringLiteral("the answer is larger than %1 bytes").arg(m_request.maxBytes));
            return;
        }
        if (m_request.piece && !m_request.piece(piece)) {
            finish(QStringLiteral("stopped"));
            return;
        }
    }
    // The reply can end while the consumer is paused, so success waits until the buffered rest has
    // been read.
    if (m_replyFinished && !m_finished && m_reply && m_reply->bytesAvailable() == 0)
        completeReply();
}

void QtBoundedDownload::completeReply()
{
    if (m_reply->error() != QNetworkReply::NoError) {
        finish(m_reply->errorString());
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        finish(QStringLiteral("the server answered %1").arg(status));
        return;
    }
    finish(QString());
}

void QtBoundedDownload::finish(const QString& error)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_reply) {
        // Comes before abort(), which would otherwise emit finished back into this object.
        m_reply->disconnect(this);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_request.done)
        m_request.done(error);
}
