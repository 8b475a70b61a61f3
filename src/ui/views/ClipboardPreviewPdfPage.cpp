/*
 * Draws one PDF page from a picture that a shared document object supplies. A new document, a new
 * index and the document's own signals all end in a reload, which takes the picture if there is
 * one and otherwise requests it. The page held so far is released before the document or index
 * changes, and again on destruction.
 */
#include "ClipboardPreviewPdfPage.h"

#include <QPainter>

ClipboardPreviewPdfPage::ClipboardPreviewPdfPage(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

ClipboardPreviewPdfPage::~ClipboardPreviewPdfPage()
{
    if (m_document && m_pageIndex >= 0)
        m_document->releasePage(m_pageIndex);
}

void ClipboardPreviewPdfPage::setDocument(ClipboardPreviewPdfDocument* document)
{
    if (m_document == document)
        return;
    if (m_document) {
        // Drops both connections made below, the lambda's included since this item is its context;
        // otherwise the old document would go on triggering reloads here.
        m_document->disconnect(this);
        if (m_pageIndex >= 0)
            m_document->releasePage(m_pageIndex);
    }
    m_document = document;
    if (m_document) {
        connect(m_document, &ClipboardPreviewPdfDocument::pageReady, this, [this](int index) {
            if (index == m_pageIndex)
                reload();
        });
        // A new path or width starts the document afresh: ask again.
        connect(m_document, &ClipboardPreviewPdfDocument::stateChanged, this, &ClipboardPreviewPdfPage::reload);
    }
    emit documentChanged();
    reload();
}

void ClipboardPreviewPdfPage::setPageIndex(int index)
{
    if (m_pageIndex == index)
        return;
    // Must run before the assignment, while m_pageIndex still names the page to give up.
    if (m_document && m_pageIndex >= 0)
        m_document->releasePage(m_pageIndex);
    m_pageIndex = index;
    emit pageIndexChanged();
    reload();
}

void ClipboardPreviewPdfPage::reload()
{
    QImage next;
    if (m_document && m_pageIndex >= 0) {
        next = m_document->pageImage(m_pageIndex);
        if (next.isNull())
            m_document->requestPage(m_pageIndex);
    }
    // Copies that share pixels have equal keys, and a null image's key is 0, so neither a repeated
    // answer nor continued waiting causes a repaint. The height is updated regardless, because the
    // first page's aspect may have changed meanwhile.
    const bool changed = next.cacheKey() != m_image.cacheKey();
    m_image = next;
    updateImplicitHeight();
    if (changed) {
        emit imageChanged();
        update();
    }
}

void ClipboardPreviewPdfPage::updateImplicitHeight()
{
    double aspect = m_document ? m_document->firstPageAspect() : 1.4142;
    // The page's own picture overrides the fallback: at width 600, a 1200 by 1600 picture gives
    // 1600 / 1200 = 1.333 and a height of 800.
    if (!m_image.isNull() && m_image.width() > 0)
        aspect = double(m_image.height()) / m_image.width();
    setImplicitHeight(width() * aspect);
}

void ClipboardPreviewPdfPage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        updateImplicitHeight();
}

void ClipboardPreviewPdfPage::paint(QPainter* painter)
{
    const QRectF box(0, 0, width(), height());
    if (m_image.isNull()) {
        painter->fillRect(box, QColor(255, 255, 255, 20));
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->fillRect(box, Qt::white);
    painter->drawImage(box, m_image);
}
