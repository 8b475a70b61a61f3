/*
 * Turns Qt's asynchronous request into a blocking call: get() starts the transfer, runs a local
 * event loop until the reply finishes, then sorts the outcome into a body or an error. The slots
 * gather the body, judge redirects and abort on size or time; an abort also ends in finished,
 * which leaves the loop. Other events of the calling thread are handled while it waits.
 */
#include "QtHttpFetcher.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
bool isHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// A jar that never keeps a cookie.
class NoCookies final : public QNetworkCookieJar {
public:
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};
} // namespace

HttpFetcher::Result QtHttpFetcher::get(const QUrl& url, qint64 maxBytes, int timeoutMs)
{
    Result result;
    if (!isHttp(url)) {
        result.error = QStringLiteral("not an http(s) URL");
        return result;
    }
    QNetworkAccessManager manager;
    manager.setCookieJar(new NoCookies);
    // With this policy each redirect waits for an answer, so the redirected slot has to allow it
    // or abort; otherwise the transfer would stall.
    manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QByteArray body;
    bool oversize = false;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isHttp(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        // Checked after the append, so the buffer can pass the limit by one chunk before the
        // abort. A body of exactly maxBytes is accepted.
        if (body.size() > maxBytes) {
            oversize = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout covers stalls; this covers a server that trickles forever.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(timeoutMs);
    // A reply that is already finished may have no finished signal left to send, and the loop
    // would then wait forever.
    if (!reply->isFinished())
        loop.exec();
    if (reply->isOpen())
        body += reply->readAll();
    // Kept in the result even when an error is set; it is 0 when no response arrived.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Size and deadline are tested before the reply's own error, because both end in abort() and
    // the reply would only report a cancelled operation.
    if (oversize || body.size() > maxBytes) {
        result.error = QStringLiteral("body beyond %1 bytes").arg(maxBytes);
        body.clear();
    } else if (!deadline.isActive()) {
        // The single-shot deadline turns inactive once it has fired, which is how a timeout is
        // told from other failures.
        result.error = QStringLiteral("timed out");
        body.clear();
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
        body.clear();
    } else if (result.status < 200 || result.status > 299) {
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
        body.clear();
    }
    result.body = body;
    delete reply;
    return result;
}
