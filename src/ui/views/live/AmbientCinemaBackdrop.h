#pragma once

#include "features/live/AmbientCinemaArtTexture.h"
#include "features/live/AmbientCinemaCrossfade.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

class LiveActivityStore;

// The playing track's cover as the now-playing card's ambient background: the baked art texture
// (AmbientCinemaArtTexture: blurred, zoomed and masked once per cover, surface and size) drawn
// scaled, crossfading to the next cover through AmbientCinemaCrossfade. A frame of the fade only
// moves one opacity (`fadeProgress`, animated by the view); nothing is decoded or blurred per
// frame. The cover comes from the shared decode cache at the palette's size, so the palette and
// the backdrop share one decode.
class AmbientCinemaBackdrop : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveActivityStore* store READ store WRITE setStore NOTIFY storeChanged)
    // Shown only while active (the ambient context has a palette); inactive, no layer is held.
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    // "strip", "duo" or "hero".
    Q_PROPERTY(QString presentation READ presentation WRITE setPresentation NOTIFY presentationChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    // The upper layer's opacity while a fade runs (the view animates it from 0 to 1 at each new
    // `fadeGeneration`).
    Q_PROPERTY(double fadeProgress READ fadeProgress WRITE setFadeProgress NOTIFY fadeProgressChanged)
    Q_PROPERTY(int fadeDurationMs READ fadeDurationMs CONSTANT)
    Q_PROPERTY(int fadeGeneration READ fadeGeneration NOTIFY layersChanged)
    Q_PROPERTY(bool isFading READ isFading NOTIFY layersChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY layersChanged)
    Q_PROPERTY(int layerCount READ layerCount NOTIFY layersChanged)

public:
    // The fade's logical completion: the palette spring's settling time.
    static constexpr double settleSeconds = 0.6;

    explicit AmbientCinemaBackdrop(QQuickItem* parent = nullptr);
    ~AmbientCinemaBackdrop() override;

    LiveActivityStore* store() const { return m_store; }
    void setStore(LiveActivityStore* store);
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    QString presentation() const { return m_presentation; }
    void setPresentation(const QString& presentation);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double fadeProgress() const { return m_fadeProgress; }
    void setFadeProgress(double progress);
    static int fadeDurationMs() { return int(settleSeconds * 1000); }
    int fadeGeneration() const;
    bool isFading() const;
    bool hasArtwork() const;
    int layerCount() const;

signals:
    void storeChanged();
    void isActiveChanged();
    void presentationChanged();
    void cornerRadiusChanged();
    void fadeProgressChanged();
    void layersChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void sync();
    void rebake();
    AmbientCinemaArtTexture::Surface surface() const;
    AmbientCinemaCrossfade& crossfade();

    QPointer<LiveActivityStore> m_store;
    QMetaObject::Connection m_storeConnection;
    bool m_isActive = false;
    QString m_presentation = QStringLiteral("strip");
    double m_cornerRadius = 14;
    double m_fadeProgress = 1;
    std::unique_ptr<AmbientCinemaCrossfade> m_crossfade;
    QHash<qint64, QImage> m_covers;   // the decoded covers of the layers shown, by cache key
    QHash<qint64, QImage> m_textures; // their baked textures
    bool m_texturesDirty = true;
};
