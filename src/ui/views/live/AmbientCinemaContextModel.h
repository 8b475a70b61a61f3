#pragma once

#include "features/media/AmbientCinemaPalette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class LiveActivityStore;
class SettingsStore;

// The one ambient context of the application: the palette of the playing track's cover and the
// presentation the Live sections call for, resolved from the now-playing switch, the store's
// track and the visible sections. It resolves again when one of them changes and notifies only
// when the context changes. The cover is decoded through the shared decode cache, so the shell,
// the Live cards and the snapshot share one decode. GUI thread.
class AmbientCinemaContextModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveActivityStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(SettingsStore* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY contextChanged)
    Q_PROPERTY(bool usesHeroPresentation READ usesHeroPresentation NOTIFY contextChanged)
    // "strip", "duo" or "hero".
    Q_PROPERTY(QString presentation READ presentation NOTIFY contextChanged)
    // The palette's colours; transparent without a palette.
    Q_PROPERTY(QColor primary READ primary NOTIFY contextChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY contextChanged)
    Q_PROPERTY(QColor glow READ glow NOTIFY contextChanged)

public:
    explicit AmbientCinemaContextModel(QObject* parent = nullptr);

    LiveActivityStore* store() const { return m_store; }
    void setStore(LiveActivityStore* store);
    SettingsStore* settings() const { return m_settings; }
    void setSettings(SettingsStore* settings);

    const AmbientCinemaContext& context() const { return m_context; }
    bool isActive() const { return m_context.isActive(); }
    bool usesHeroPresentation() const { return m_context.usesHeroPresentation(); }
    QString presentation() const { return AmbientCinemaPresentationResolver::rawValue(m_context.presentation); }
    QColor primary() const { return m_context.palette ? m_context.palette->primary() : QColor(Qt::transparent); }
    QColor secondary() const { return m_context.palette ? m_context.palette->secondary() : QColor(Qt::transparent); }
    QColor glow() const { return m_context.palette ? m_context.palette->glow() : QColor(Qt::transparent); }

signals:
    void storeChanged();
    void settingsChanged();
    void contextChanged();

private:
    void resolve();

    QPointer<LiveActivityStore> m_store;
    QPointer<SettingsStore> m_settings;
    QMetaObject::Connection m_storeConnection;
    QList<QMetaObject::Connection> m_settingsConnections;
    AmbientCinemaContext m_context;
    // The decoded cover m_context's palette was taken from (QImage::cacheKey), 0 for none.
    qint64 m_paletteImageKey = 0;
};
