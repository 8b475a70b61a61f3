#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures of files that only a full parser can make (a PDF's first page, a video's first
// frame). The files come from other programs, so the parsing happens where a hostile or broken
// file can do no harm: bounded in time and memory, outside the island's process. GUI thread.
class FileThumbnailRenderer {
public:
    enum class Kind { PdfPage,
                      VideoFrame };

    virtual ~FileThumbnailRenderer() = default;

    // The file's picture, fitted into `box` pixels; a null image when none can be made (not a
    // regular file, unreadable, no page or frame, out of time or memory). Always finishes.
    virtual QFuture<QImage> render(const QString& path, Kind kind, QSize box) = 0;
};
