#pragma once

#include "features/clipboard/panel/ClipboardPreviewPdfDocument.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// One page of the preview's PDF: asks its document for the page while it exists (a list makes
// pages only near its viewport) and draws it on white when it arrives. Its implicit height
// follows the page's shape (the first page's until its own is known). Takes no input.
class ClipboardPreviewPdfPage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClipboardPreviewPdfDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(int pageIndex READ pageIndex WRITE setPageIndex NOTIFY pageIndexChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)

public:
    explicit ClipboardPreviewPdfPage(QQuickItem* parent = nullptr);
    ~ClipboardPreviewPdfPage() override;

    ClipboardPreviewPdfDocument* document() const { return m_document; }
    void setDocument(ClipboardPreviewPdfDocument* document);
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    bool hasImage() const { return !m_image.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void documentChanged();
    void pageIndexChanged();
    void imageChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void reload();
    void updateImplicitHeight();

    QPointer<ClipboardPreviewPdfDocument> m_document;
    int m_pageIndex = -1;
    QImage m_image;
};
