/*
 * Downloads one address under limits set by its Request, pausing when the consumer has no room.
 */
#pragma once

#include "BoundedDownload.h"

#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;

// A BoundedDownload through its own QNetworkAccessManager.
class QtBoundedDownload final : public BoundedDownload {
public:
    explicit QtBoundedDownload(Request request, QObject* parent = nullptr);
    ~QtBoundedDownload() override;
    void cancel() override;
    void resume() override;

private:
    void readAvailable();
    void finish(const QString& error);
    void completeReply();

    Request m_request;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    // Set by finish() and cancel(); from then on no piece is read and done is not called again.
    bool m_finished = false;
    bool m_replyFinished = false;
};
