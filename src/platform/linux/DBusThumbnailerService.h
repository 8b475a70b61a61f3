#pragma once

#include "platform/ThumbnailerService.h"

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <optional>

#include <atomic>

// The freedesktop thumbnailer service (org.freedesktop.thumbnails.Thumbnailer1) on the session
// bus, started by D-Bus activation when the desktop has one. Each request waits on its own thread.
class DBusThumbnailerService final : public ThumbnailerService {
public:
    bool makeThumbnail(const QUrl& uri, const QStringList& mimeTypes, int pixelSize, std::chrono::milliseconds timeout,
                       const std::function<bool()>& cancelled = {}) override;
    void shutDown() override;

private:
    // What the service offers, asked once it answers (it does not change while it runs).
    struct Offer {
        QStringList flavors;
        QStringList mimeTypes;
    };
    std::optional<Offer> offer(const QDBusConnection& bus, int timeoutMs);

    std::atomic<bool> m_shutDown{false};
    QMutex m_offerLock;
    std::optional<Offer> m_offer;
};

// The service's answers about one request, taken on the requesting thread.
class DBusThumbnailerReplies final : public QObject {
    Q_OBJECT

public:
    uint handle = 0;
    bool handleKnown = false;
    QList<uint> readyHandles;
    QList<uint> failedHandles;
    QList<uint> finishedHandles;

    bool settled() const { return handleKnown && (finishedHandles.contains(handle) || failedHandles.contains(handle)); }
    bool succeeded() const { return handleKnown && readyHandles.contains(handle) && !failedHandles.contains(handle); }

public slots:
    void ready(uint handle, const QStringList& uris);
    void error(uint handle, const QStringList& failedUris, int code, const QString& message);
    void finished(uint handle);
};
