#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

class LiveActivityStore;

// The current track's cover (or its player's icon) from the Live store, drawn aspect-filled into
// a rounded rectangle. The bytes go through the shared decode cache at the size the tile is
// drawn, so a cover is decoded once for every view and never per frame; bytes that do not decode
// leave the tile without an image (the card shows its placeholder). A new `identity` re-reads the
// store; equal bytes keep the image already drawn.
class NowPlayingArtworkTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveActivityStore* store READ store WRITE setStore NOTIFY storeChanged)
    // "artwork" (the cover) or "providerIcon" (the player's icon).
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // Changes whenever the bytes to show may have changed (the card model's artwork identity).
    Q_PROPERTY(QString identity READ identity WRITE setIdentity NOTIFY identityChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)
    // The cover belongs to another track: it shows blurred by 4 points under black at 0.18. The
    // look is baked once per decoded image, never per frame.
    Q_PROPERTY(bool isStale READ isStale WRITE setIsStale NOTIFY isStaleChanged)
    Q_PROPERTY(int staleBakeCount READ staleBakeCount NOTIFY staleBakeCountChanged)
    // How often the tile took new bytes (tests count decodes with it).
    Q_PROPERTY(int renderCount READ renderCount NOTIFY renderCountChanged)

public:
    explicit NowPlayingArtworkTile(QQuickItem* parent = nullptr);

    LiveActivityStore* store() const { return m_store; }
    void setStore(LiveActivityStore* store);
    QString source() const { return m_source; }
    void setSource(const QString& source);
    QString identity() const { return m_identity; }
    void setIdentity(const QString& identity);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool hasImage() const { return !m_renderedImage.isNull(); }
    bool isStale() const { return m_isStale; }
    void setIsStale(bool value);
    int staleBakeCount() const { return m_staleBakeCount; }
    // The stale look of `image` drawn at `drawnEdgePoints`: blurred by 4 points (in the image's
    // pixels) and darkened by black at 0.18.
    static QImage bakeStale(const QImage& image, double drawnEdgePoints);
    int renderCount() const { return m_renderCount; }

    // The decode rule: new bytes (by content) or a new drawn size decode through the cache; the
    // same bytes keep the image; no bytes clear it.
    void syncRenderedImage(const std::optional<QByteArray>& data);

    void paint(QPainter* painter) override;

signals:
    void storeChanged();
    void sourceChanged();
    void identityChanged();
    void cornerRadiusChanged();
    void hasImageChanged();
    void isStaleChanged();
    void staleBakeCountChanged();
    void renderCountChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void reload();
    void bakeStaleIfNeeded();
    int drawnEdgePixels() const;

    QPointer<LiveActivityStore> m_store;
    QString m_source = QStringLiteral("artwork");
    QString m_identity;
    double m_cornerRadius = 10;
    std::optional<QByteArray> m_renderedData;
    int m_renderedEdge = 0;
    QImage m_renderedImage;
    int m_renderCount = 0;
    bool m_isStale = false;
    QImage m_staleImage;
    int m_staleBakeCount = 0;
};
