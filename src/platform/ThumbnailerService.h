#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>

// The desktop's thumbnailer service: it writes a file's thumbnail into the freedesktop thumbnail
// cache, where the cache reader then finds it. Blocking: called on worker threads only.
class ThumbnailerService {
public:
    virtual ~ThumbnailerService() = default;

    // Asks for the thumbnail of `uri` in the smallest size the service offers that is at least
    // `pixelSize`, and waits at most `timeout` for its answer. `mimeTypes` names the file's type,
    // its canonical name first, then its aliases. True once the service says it wrote the
    // thumbnail; false when there is no service, it knows none of the names, it failed, the time
    // ran out, shutDown() was called or `cancelled` said yes. `cancelled` is asked while the
    // request waits; once it says yes the service is told to drop the request and the wait ends.
    virtual bool makeThumbnail(const QUrl& uri, const QStringList& mimeTypes, int pixelSize, std::chrono::milliseconds timeout,
                               const std::function<bool()>& cancelled = {}) = 0;
    // Ends every wait at once and refuses new requests (the application is quitting).
    virtual void shutDown() = 0;

    // Of the flavours a service offers ("normal" 128 px, "large" 256, "x-large" 512, "xx-large"
    // 1024), the smallest at least `pixelSize`, else the largest offered; empty when none is known.
    static QString flavorFor(const QStringList& offered, int pixelSize);
    // The first of a type's names (canonical, then aliases) the service says it handles; services
    // often list only an older alias ("application/x-font-ttf" for "font/ttf"). Empty when none.
    static QString supportedName(const QStringList& mimeTypes, const QStringList& supported);
};
