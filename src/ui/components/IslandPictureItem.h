#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QMutex>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Pictures painted on the CPU and kept for every window (each renders on its own thread, hence
// the lock), by cost in KiB.
class IslandPictureCache {
public:
    explicit IslandPictureCache(int kibibytes);
    // The picture under `key`, or a null image.
    QImage find(const QByteArray& key);
    void insert(const QByteArray& key, const QImage& image);

private:
    QMutex m_mutex;
    QCache<QByteArray, QImage> m_pictures;
};

// An item drawn as one textured node: a picture of its look at its size, reaching pictureMargin()
// past its edges. The picture is asked for again only when the look (invalidatePicture), the size,
// the window or the pixel ratio changes, so an item at rest costs no painting. Once the item is
// complete, in a window and of some size, each such change also lets the picture be made ahead
// (preparePicture), so that the frame that first shows the item need not paint it.
class IslandPictureItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit IslandPictureItem(QQuickItem* parent = nullptr);

protected:
    // The picture for an item of `size` points at `devicePixelRatio`; null draws nothing.
    virtual QImage pictureFor(const QSizeF& size, double devicePixelRatio) const = 0;
    // How far the picture reaches past the item's edges, in points.
    virtual double pictureMargin() const = 0;
    // Where the picture of `pixels` is drawn, in the item's points: by default the item's rectangle
    // grown by pictureMargin() on every side, whatever the picture's own size.
    virtual QRectF pictureRect(const QSize& pixels, double devicePixelRatio) const;
    // Starts making the picture pictureFor will be asked for, away from the GUI thread; by default
    // nothing, and pictureFor makes it when the frame needs it.
    virtual void preparePicture(const QSizeF& size, double devicePixelRatio) const;
    // Whether a hidden item's picture is still made at each new look (the scene graph keeps
    // updating hidden items); false leaves it until the item shows again.
    virtual bool paintsWhileHidden() const { return true; }
    // Whether the picture may go to the window's shared texture atlas, where small pictures of
    // many items are drawn together; false gives each picture a texture of its own.
    virtual bool sharesTextureAtlas() const { return false; }
    // The look changed: the picture is asked for again before the next frame.
    void invalidatePicture();

    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) final;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    // Calls preparePicture once the look is whole (the item is complete) and the window and size
    // are known.
    void prepareAhead(QQuickWindow* window);

    bool m_dirty = true;
};
