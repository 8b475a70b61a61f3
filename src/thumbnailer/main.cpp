// kalvor-thumbnailer: pictures of files that need a full parser, made outside the island's
// process. It serves requests on stdin, one a line:
//
//     <kind> <width> <height> <percent-encoded absolute path>
//
// with kind "pdf" (page 1, through Poppler) or "video" (the first decoded frame, through Qt
// Multimedia), and answers each on stdout with "OK <byte count>\n" followed by a PNG that fits in
// width x height pixels, or with "ERR\n". A preview's PDF pages are asked for with
//
//     pdfpage <width> <height> <percent-encoded absolute path> <page index from 0>
//
// and answered with "OK <byte count> <page count>\n" and the PNG, or "ERR\n". The last document
// opened stays open while its file is unchanged, so the pages of one preview parse it once. Once started it writes "READY\n" before reading. Only
// regular files are opened. The parent bounds every request in time and the process in memory,
// and restarts it when it crashes or hangs; nothing here writes the file's name or content
// anywhere.
//
// With KALVOR_THUMBNAILER_TEST_REQUESTS=1 two more kinds exist for the parent's tests: "abort"
// (the process dies) and "allocate" (width MiB are taken and held, then the request hangs).
#include <QBuffer>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <poppler-qt6.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr int maximumSide = 4096;
// The helper's own bound on a video; the parent's is a little longer.
constexpr int videoFrameTimeoutMs = 8000;

QImage fitted(const QImage& image, QSize box)
{
    if (image.isNull())
        return image;
    if (image.width() <= box.width() && image.height() <= box.height())
        return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The document last opened, while its file keeps its size and modification time.
struct OpenDocument {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    std::unique_ptr<Poppler::Document> document;
};

Poppler::Document* openDocument(const QString& path, OpenDocument& open)
{
    const QFileInfo info(path);
    if (open.document && open.path == path && open.size == info.size() && open.modified == info.lastModified())
        return open.document.get();
    open.document.reset();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    document->setRenderHint(Poppler::Document::ThinLineSolid, true);
    open = {path, info.size(), info.lastModified(), std::move(document)};
    return open.document.get();
}

QImage pdfPage(Poppler::Document* document, int pageIndex, QSize box)
{
    if (!document || pageIndex < 0 || pageIndex >= document->numPages())
        return {};
    std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    if (!page)
        return {};
    const QSizeF points = page->pageSizeF();
    if (!(points.width() > 0) || !(points.height() > 0))
        return {};
    // The resolution that fits the page into the box.
    const double dpi = 72.0 * std::min(box.width() / points.width(), box.height() / points.height());
    if (!(dpi > 0))
        return {};
    QImage image = page->renderToImage(dpi, dpi);
    if (image.isNull())
        return {};
    // Pages are drawn on white, as a viewer shows them.
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, image);
    }
    return fitted(onWhite, box);
}

QImage videoFrame(const QString& path, QSize box)
{
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    QImage frame;
    QEventLoop loop;
    QTimer::singleShot(videoFrameTimeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame& videoFrame) {
        if (!frame.isNull() || !videoFrame.isValid())
            return;
        QImage image = videoFrame.toImage();
        if (image.isNull())
            return;
        frame = image;
        loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
            loop.quit();
        // A file without a video track never gives a frame.
        if (status == QMediaPlayer::LoadedMedia && !player.hasVideo())
            loop.quit();
    });
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    if (frame.isNull())
        loop.exec();
    const QVariant orientation = player.metaData().value(QMediaMetaData::Orientation);
    player.stop();
    if (frame.isNull())
        return {};
    frame = frame.convertToFormat(QImage::Format_RGB32);
    if (orientation.isValid()) {
        const int degrees = ((orientation.toInt() % 360) + 360) % 360;
        if (degrees != 0)
            frame = frame.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    }
    return fitted(frame, box);
}

void answer(const QImage& image, int pageCount = -1)
{
    QByteArray png;
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    if (png.isEmpty()) {
        std::fputs("ERR\n", stdout);
    } else {
        if (pageCount >= 0)
            std::fprintf(stdout, "OK %lld %d\n", static_cast<long long>(png.size()), pageCount);
        else
            std::fprintf(stdout, "OK %lld\n", static_cast<long long>(png.size()));
        std::fwrite(png.constData(), 1, size_t(png.size()), stdout);
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(256);
    const bool testRequests = qgetenv("KALVOR_THUMBNAILER_TEST_REQUESTS") == "1";
    {
        // The media backend loads its plugins once, here, before the first request is timed.
        QMediaPlayer warmUp;
    }
    // Ready: the parent times each request from here on.
    std::fputs("READY\n", stdout);
    std::fflush(stdout);
    std::vector<char*> held;
    OpenDocument openPdf;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string kind;
        int width = 0;
        int height = 0;
        std::string encodedPath;
        int pageIndex = 0;
        fields >> kind >> width >> height >> encodedPath;
        if (kind == "pdfpage")
            fields >> pageIndex;
        if (testRequests && kind == "abort")
            std::abort();
        if (testRequests && kind == "allocate") {
            const size_t bytes = size_t(std::max(0, width)) * 1024 * 1024;
            char* block = static_cast<char*>(std::malloc(bytes));
            if (block)
                std::memset(block, 1, bytes);
            held.push_back(block);
            std::this_thread::sleep_for(std::chrono::hours(1));
            continue;
        }
        const QSize box(std::clamp(width, 1, maximumSide), std::clamp(height, 1, maximumSide));
        const QString path = QUrl::fromPercentEncoding(QByteArray::fromStdString(encodedPath));
        const QFileInfo info(path);
        QImage image;
        const bool readable = info.isAbsolute() && info.isFile() && info.isReadable();
        if (kind == "pdfpage") {
            Poppler::Document* document = readable ? openDocument(path, openPdf) : nullptr;
            image = pdfPage(document, pageIndex, box);
            answer(image, document ? document->numPages() : 0);
            continue;
        }
        if (readable) {
            if (kind == "pdf") {
                OpenDocument once;
                image = pdfPage(openDocument(path, once), 0, box);
            } else if (kind == "video") {
                image = videoFrame(path, box);
            }
        }
        answer(image);
    }
    return 0;
}
