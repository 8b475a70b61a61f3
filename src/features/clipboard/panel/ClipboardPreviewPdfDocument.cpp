/*
 * Turns page requests into asynchronous renders and keeps the resulting images in a cost-limited
 * cache. A request joins a queue, pump() moves it in flight, and landed() stores the answer, emits
 * pageReady and pumps again. The first answer decides whether the document becomes ready or
 * unavailable. A change of store, path, width or render function goes through reset(), which
 * discards queue, cache and running work and starts again with page 0.
 */
#include "ClipboardPreviewPdfDocument.h"

#include "features/clipboard/store/ClipboardCardPreviewRenderer.h"
#include "features/clipboard/store/ClipboardStore.h"

#include <QFutureWatcher>

#include <cmath>

ClipboardPreviewPdfDocument::ClipboardPreviewPdfDocument(QObject* parent)
    : QObject(parent)
    , m_pages(int(pageCacheBytes / 1024))
{
    // Parent of the watchers of running renders; reset() deletes and replaces it to cut them all
    // off at once.
    m_context = new QObject(this);
}

ClipboardPreviewPdfDocument::~ClipboardPreviewPdfDocument() = default;

void ClipboardPreviewPdfDocument::setStore(ClipboardStore* store)
{
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
    reset();
}

void ClipboardPreviewPdfDocument::setPath(const QString& path)
{
    if (m_path == path)
        return;
    m_path = path;
    emit pathChanged();
    reset();
}

void ClipboardPreviewPdfDocument::setPixelWidth(int width)
{
    // Clamped before the comparison, so 5000 followed by 6000 counts as no change. A width of 0
    // keeps reset() from asking for the first page.
    width = std::clamp(width, 0, 4096);
    if (m_pixelWidth == width)
        return;
    m_pixelWidth = width;
    emit pixelWidthChanged();
    reset();
}

void ClipboardPreviewPdfDocument::setRenderPage(RenderPage render)
{
    m_render = std::move(render);
    reset();
}

void ClipboardPreviewPdfDocument::reset()
{
    // Each answer carries the generation it was started under, and landed() ignores one from an
    // earlier generation.
    ++m_generation;
    // Answers still on their way land in the old context and are dropped.
    delete m_context;
    m_context = new QObject(this);
    m_wanted.clear();
    m_inFlight.clear();
    m_failed.clear();
    m_pages.clear();
    // The old aspect is kept while loading, so placeholders keep their shape until the new first
    // page answers.
    setState(QStringLiteral("loading"), 0, m_firstPageAspect);
    // The first page tells whether the document can be shown at all, and its size.
    if (!m_path.isEmpty() && m_pixelWidth > 0)
        requestPage(0);
}

void ClipboardPreviewPdfDocument::setState(const QString& state, int pageCount, double aspect)
{
    if (m_state == state && m_pageCount == pageCount && qFuzzyCompare(m_firstPageAspect, aspect))
        return;
    m_state = state;
    m_pageCount = pageCount;
    m_firstPageAspect = aspect;
    emit stateChanged();
}

void ClipboardPreviewPdfDocument::requestPage(int pageIndex)
{
    // While loading, the page count is still unknown, so an index past the end can't be refused
    // yet.
    if (pageIndex < 0 || (m_state != QStringLiteral("loading") && pageIndex >= m_pageCount) || m_state == QStringLiteral("unavailable"))
        return;
    // A page already in the cache brings no new pageReady; its picture can be read at once with
    // pageImage(). A failed page is not tried again until reset() clears the set.
    if (m_pages.contains(pageIndex) || m_inFlight.contains(pageIndex) || m_failed.contains(pageIndex))
        return;
    // Asking again moves a queued page to the end, which is served first: with 1, 2, 3 queued, a
    // request for 1 gives 2, 3, 1, and 1 is sent next.
    m_wanted.removeOne(pageIndex);
    m_wanted.append(pageIndex);
    pump();
}

void ClipboardPreviewPdfDocument::releasePage(int pageIndex)
{
    // A page already in flight is left alone; its answer still lands in the cache.
    m_wanted.removeOne(pageIndex);
}

QImage ClipboardPreviewPdfDocument::pageImage(int pageIndex) const
{
    // The lookup also marks the page as recently used, so pages being drawn are evicted last. An
    // evicted page gives a null image and can be requested again.
    const QImage* image = m_pages.object(pageIndex);
    return image ? *image : QImage();
}

void ClipboardPreviewPdfDocument::pump()
{
    while (m_inFlight.size() < maximumInFlight && !m_wanted.isEmpty()) {
        // Until the document answers, only its first page is asked for.
        if (m_state == QStringLiteral("loading") && !m_inFlight.isEmpty())
            return;
        const int pageIndex = m_state == QStringLiteral("loading") && m_wanted.contains(0) ? 0 : m_wanted.last();
        m_wanted.removeOne(pageIndex);
        QFuture<FileThumbnailRenderer::PdfPage> future;
        // The height is a bound, not the page's size: a width of 800 gives a box of 800 by 6400.
        const QSize box(m_pixelWidth, m_pixelWidth * maximumAspect);
        if (m_render)
            future = m_render(m_path, pageIndex, box);
        else if (m_store && m_store->previewRenderer())
            future = m_store->previewRenderer()->previewPdfPage(m_path, pageIndex, box);
        else
            future = QtFuture::makeReadyFuture(FileThumbnailRenderer::PdfPage{});
        ++m_renderCount;
        m_inFlight.insert(pageIndex);
        // The watcher belongs to the current context: answers still on their way when the
        // document is reset or destroyed go nowhere. (Qt 6.4's then(context, ...) asserts when its
        // context dies first.) Always answered on a later turn, never inside this loop.
        auto* watcher = new QFutureWatcher<FileThumbnailRenderer::PdfPage>(m_context);
        // Connected before setFuture(), so that a future which is already finished, like the empty
        // one made without a renderer, is not missed.
        connect(watcher, &QFutureWatcherBase::finished, m_context, [this, watcher, generation = m_generation, pageIndex] {
            watcher->deleteLater();
            const QFuture<FileThumbnailRenderer::PdfPage> done = watcher->future();
            // A cancelled or empty future has no result to read, so it is turned into an empty
            // page, which landed() treats as a failure.
            landed(generation, pageIndex,
                   done.isCanceled() || done.resultCount() == 0 ? FileThumbnailRenderer::PdfPage{} : done.result());
        });
        watcher->setFuture(future);
    }
}

void ClipboardPreviewPdfDocument::landed(quint64 generation, int pageIndex, const FileThumbnailRenderer::PdfPage& page)
{
    if (generation != m_generation)
        return;
    m_inFlight.remove(pageIndex);
    if (page.image.isNull()) {
        m_failed.insert(pageIndex);
        // Only a failure while loading condemns the document. Once it is ready, a bad page is just
        // remembered as failed and the others go on.
        if (m_state == QStringLiteral("loading"))
            setState(QStringLiteral("unavailable"), 0, m_firstPageAspect);
        pump();
        return;
    }
    if (m_state == QStringLiteral("loading")) {
        // Taken from the image as rendered, before the scaling below can round its sides.
        const double aspect = page.image.width() > 0 ? double(page.image.height()) / page.image.width() : m_firstPageAspect;
        setState(QStringLiteral("ready"), std::max(1, page.pageCount), aspect);
    }
    // A page is never more than a quarter of the budget: a giant one is kept scaled down.
    QImage image = page.image;
    const qint64 limit = pageCacheBytes / 4;
    if (qint64(image.width()) * image.height() * 4 > limit) {
        // The square root is needed because the factor applies to both sides. The limit is 12 MiB:
        // a 2000 by 3000 page takes 24,000,000 bytes, the factor is about 0.724, and it is kept at
        // 1448 by 2172.
        const double factor = std::sqrt(double(limit) / (double(image.width()) * image.height() * 4));
        image = image.scaled(std::max(1, int(image.width() * factor)), std::max(1, int(image.height() * factor)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // In KiB, the unit of the cache's maximum set in the constructor; the two must change
    // together. That 1448 by 2172 page costs 12285 of 49152, so four of them fit. A tiny image
    // still costs 1.
    const qint64 cost = std::max<qint64>(1, qint64(image.width()) * image.height() * 4 / 1024);
    // The cache owns the image from here and may delete older ones to make room. It would delete
    // at once an image costing more than the whole maximum, which the scaling above rules out.
    m_pages.insert(pageIndex, new QImage(std::move(image)), int(cost));
    emit pageReady(pageIndex);
    pump();
}
