#pragma once

#include "features/live/ArtworkPlaybackGlowTexture.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The playing cover's glow on screen: two images baked once (the trough and the crest, through
// ArtworkPlaybackGlowTexture's cache) under two opacity nodes. A new `pulse` only moves the two
// opacities; the images are painted again only when the cover's size, the corner, the colours,
// the layout or the pixel ratio change. The glow reaches `outsideExtent` points beyond the item.
class ArtworkPlaybackGlowLayer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged)
    Q_PROPERTY(QColor glowColor READ glowColor WRITE setGlowColor NOTIFY glowColorChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool usesCompactLayout READ usesCompactLayout WRITE setUsesCompactLayout NOTIFY usesCompactLayoutChanged)
    // The pulse in 0...1; kept as the crest's weight (rounded to its steps), so a pulse that rounds
    // to the shown step notifies nothing and draws no frame.
    Q_PROPERTY(double pulse READ pulse WRITE setPulse NOTIFY pulseChanged)
    Q_PROPERTY(double outsideExtent READ outsideExtent NOTIFY usesCompactLayoutChanged)
    // How many images this layer has taken for its textures (tests read it).
    Q_PROPERTY(int textureBuilds READ textureBuilds NOTIFY textureBuildsChanged)

public:
    explicit ArtworkPlaybackGlowLayer(QQuickItem* parent = nullptr);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor& colour);
    QColor glowColor() const { return m_glowColor; }
    void setGlowColor(const QColor& colour);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool usesCompactLayout() const { return m_usesCompactLayout; }
    void setUsesCompactLayout(bool compact);
    double pulse() const { return m_weight; }
    void setPulse(double pulse);
    double outsideExtent() const { return ArtworkPlaybackGlowTexture::outsideExtent(m_usesCompactLayout); }
    int textureBuilds() const { return m_textureBuilds; }

signals:
    void accentChanged();
    void glowColorChanged();
    void cornerRadiusChanged();
    void usesCompactLayoutChanged();
    void pulseChanged();
    void textureBuildsChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void releaseResources() override;

private:
    ArtworkPlaybackGlowTexture::Key keyFor(double pulse) const;
    void invalidateTextures();

    QColor m_accent = QColor(Qt::cyan);
    QColor m_glowColor = QColor(Qt::cyan);
    double m_cornerRadius = 12;
    bool m_usesCompactLayout = false;
    double m_weight = 0;
    bool m_texturesDirty = true;
    int m_textureBuilds = 0;
};
