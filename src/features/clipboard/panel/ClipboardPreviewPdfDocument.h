#pragma once

#include "features/clipboard/store/ClipboardStore.h"
#include "platform/FileThumbnailRenderer.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

// The pages of a PDF file shown in the preview. Pages are made in the thumbnail helper process
// (never in the island's), at the width the view asks for, only for the pages the view asks
// for, at most two at a time, the pages asked for last first; a page the view no longer shows
// is dropped from the queue. The first answer gives the page count. A document that cannot be
// read (encrypted, broken, not a regular file) ends as `unavailable`, so the preview shows the
// file's icon and details instead. Rendered pages are kept within a pixel budget. GUI thread.
class ClipboardPreviewPdfDocument : public QObject {
    Q_OBJECT
    // Where pages are made: the store's preview renderer.
    Q_PROPERTY(ClipboardStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // Pages are made this many pixels wide (the body's width times the device pixel ratio).
    Q_PROPERTY(int pixelWidth READ pixelWidth WRITE setPixelWidth NOTIFY pixelWidthChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY stateChanged)
    // "loading" until the first page answers, then "ready" or "unavailable".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    // Height over width of the first page: the size of pages not made yet.
    Q_PROPERTY(double firstPageAspect READ firstPageAspect NOTIFY stateChanged)

public:
    static constexpr int maximumInFlight = 2;
    // Rendered pages kept, in bytes at 4 a pixel.
    static constexpr qint64 pageCacheBytes = qint64(48) * 1024 * 1024;
    // A page is never made taller than this many times its width (a strip-shaped page is cut
    // down to fit).
    static constexpr int maximumAspect = 8;

    explicit ClipboardPreviewPdfDocument(QObject* parent = nullptr);
    ~ClipboardPreviewPdfDocument() override;

    ClipboardStore* store() const { return m_store; }
    void setStore(ClipboardStore* store);
    QString path() const { return m_path; }
    void setPath(const QString& path);
    int pixelWidth() const { return m_pixelWidth; }
    void setPixelWidth(int width);
    int pageCount() const { return m_pageCount; }
    QString state() const { return m_state; }
    double firstPageAspect() const { return m_firstPageAspect; }

    // Tests hand in a renderer of their own; otherwise the store's preview renderer is used.
    using RenderPage = std::function<QFuture<FileThumbnailRenderer::PdfPage>(const QString& path, int pageIndex, QSize box)>;
    void setRenderPage(RenderPage render);

    // The view shows the page and wants its picture (pageReady follows).
    Q_INVOKABLE void requestPage(int pageIndex);
    // The view no longer shows the page: a request still queued is dropped.
    Q_INVOKABLE void releasePage(int pageIndex);
    // The page's picture, or a null image while it is not made.
    QImage pageImage(int pageIndex) const;
    // Requests sent to the renderer so far (tests read it).
    int renderCount() const { return m_renderCount; }

signals:
    void storeChanged();
    void pathChanged();
    void pixelWidthChanged();
    void stateChanged();
    void pageReady(int pageIndex);

private:
    void reset();
    void pump();
    void landed(quint64 generation, int pageIndex, const FileThumbnailRenderer::PdfPage& page);
    void setState(const QString& state, int pageCount, double aspect);

    QPointer<ClipboardStore> m_store;
    RenderPage m_render;
    QString m_path;
    int m_pixelWidth = 0;
    int m_pageCount = 0;
    QString m_state = QStringLiteral("loading");
    double m_firstPageAspect = 1.4142;
    quint64 m_generation = 0;
    // Pages asked for and not made, the most recent last.
    QList<int> m_wanted;
    QSet<int> m_inFlight;
    QSet<int> m_failed;
    QCache<int, QImage> m_pages;
    int m_renderCount = 0;
    QObject* m_context = nullptr;
};
