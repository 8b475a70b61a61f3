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

    // One page of a PDF and the document's number of pages (0 when it could not be read).
    struct PdfPage {
        QImage image;
        int pageCount = 0;
    };

    virtual ~FileThumbnailRenderer() = default;

    // The file's picture, fitted into `box` pixels; a null image when none can be made (not a
    // regular file, unreadable, no page or frame, out of time or memory). Always finishes.
    virtual QFuture<QImage> render(const QString& path, Kind kind, QSize box) = 0;
    // Page `pageIndex` (from 0) of a PDF fitted into `box` pixels, with the page count; a null
    // image past the last page or when nothing can be made. Always finishes. The default makes
    // none.
    virtual QFuture<PdfPage> renderPdfPage(const QString& path, int pageIndex, QSize box)
    {
        Q_UNUSED(path);
        Q_UNUSED(pageIndex);
        Q_UNUSED(box);
        return QtFuture::makeReadyFuture(PdfPage{});
    }
};
