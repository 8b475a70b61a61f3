#pragma once

#include "ClipboardItemCardState.h"
#include "features/clipboard/panel/ClipboardPanelViewModel.h"
#include "features/clipboard/store/ClipboardStore.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// A clip's card thumbnail (or, with `showsPreviewPoster`, the open preview's image), drawn fitted
// or filling the item. It reads the store's presentation when its clip changes and again only
// when `refreshToken` changes: the card's slot raises it when the store announces a new thumbnail
// for that very clip, so one announcement redraws one card. Decoding stays with the store's caches (stored thumbnails are small, bounded images).
class ClipboardCardThumbnail : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClipboardStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The clip, by its id as text (keyOf).
    Q_PROPERTY(QString itemKey READ itemKey WRITE setItemKey NOTIFY itemIDChanged)
    Q_PROPERTY(bool showsPreviewPoster READ showsPreviewPoster WRITE setShowsPreviewPoster NOTIFY showsPreviewPosterChanged)
    // Draws the clip's source application icon from its card presentation instead.
    Q_PROPERTY(bool showsSourceIcon READ showsSourceIcon WRITE setShowsSourceIcon NOTIFY showsSourceIconChanged)
    // With showsPreviewPoster: the view-model whose preview picture is drawn (the store's poster
    // while it has none).
    Q_PROPERTY(ClipboardPanelViewModel* previewSource READ previewSource WRITE setPreviewSource NOTIFY previewSourceChanged)
    Q_PROPERTY(int refreshToken READ refreshToken WRITE setRefreshToken NOTIFY refreshTokenChanged)
    // A card's state: the picture it settled on is drawn (with showsSourceIcon, its presentation's
    // source icon), and the store is not read at all.
    Q_PROPERTY(ClipboardItemCardState* cardState READ cardState WRITE setCardState NOTIFY cardStateChanged)
    Q_PROPERTY(bool fills READ fills WRITE setFills NOTIFY fillsChanged)
    // The picture is cut to a rounded rectangle of this radius (0: square corners).
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    // How much larger the item is shown than its size (the preview's zoom): the picture is painted
    // into a texture that much finer, up to the detail the image holds, so a zoomed picture shows
    // its own pixels rather than an enlarged copy of the fitted one.
    Q_PROPERTY(double detailScale READ detailScale WRITE setDetailScale NOTIFY detailScaleChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY hasImageChanged)
    Q_PROPERTY(int renderCount READ renderCount NOTIFY renderCountChanged)
    // The preview's poster of an audio or video clip is a real frame of it (not a type icon):
    // only such a poster is shown behind the player.
    Q_PROPERTY(bool isMediaFrame READ isMediaFrame NOTIFY hasImageChanged)

public:
    explicit ClipboardCardThumbnail(QQuickItem* parent = nullptr);

    ClipboardStore* store() const { return m_store; }
    void setStore(ClipboardStore* store);
    QUuid itemID() const { return m_itemID; }
    void setItemID(const QUuid& id);
    QString itemKey() const { return m_itemID.isNull() ? QString() : m_itemID.toString(QUuid::WithoutBraces); }
    void setItemKey(const QString& key) { setItemID(QUuid::fromString(key)); }
    bool showsPreviewPoster() const { return m_showsPreviewPoster; }
    void setShowsPreviewPoster(bool value);
    bool showsSourceIcon() const { return m_showsSourceIcon; }
    void setShowsSourceIcon(bool value);
    ClipboardPanelViewModel* previewSource() const { return m_previewSource; }
    void setPreviewSource(ClipboardPanelViewModel* source);
    int refreshToken() const { return m_refreshToken; }
    void setRefreshToken(int token);
    ClipboardItemCardState* cardState() const { return m_cardState; }
    void setCardState(ClipboardItemCardState* state);
    bool fills() const { return m_fills; }
    void setFills(bool value);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double detailScale() const { return m_detailScale; }
    void setDetailScale(double scale);
    bool hasImage() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }
    // How often the image was read from the store (tests count redraws with it).
    int renderCount() const { return m_renderCount; }
    bool isMediaFrame() const { return m_isMediaFrame; }

    void paint(QPainter* painter) override;

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

signals:
    void storeChanged();
    void itemIDChanged();
    void showsPreviewPosterChanged();
    void showsSourceIconChanged();
    void previewSourceChanged();
    void refreshTokenChanged();
    void cardStateChanged();
    void fillsChanged();
    void cornerRadiusChanged();
    void detailScaleChanged();
    void hasImageChanged();
    void renderCountChanged();

private:
    void reload();
    void updateTextureSize();

    QPointer<ClipboardStore> m_store;
    QUuid m_itemID;
    bool m_showsPreviewPoster = false;
    bool m_showsSourceIcon = false;
    QPointer<ClipboardPanelViewModel> m_previewSource;
    int m_refreshToken = 0;
    QPointer<ClipboardItemCardState> m_cardState;
    bool m_fills = false;
    double m_cornerRadius = 0;
    double m_detailScale = 1;
    QImage m_image;
    int m_renderCount = 0;
    bool m_isMediaFrame = false;
};
