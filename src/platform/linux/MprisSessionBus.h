#pragma once

#include "platform/MediaPlayerBus.h"

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <map>
#include <memory>

// Media players on the session bus through QtDBus. Signals are received by an object on the GUI
// thread; the blocking reads are meant for the now-playing service's worker thread, where they
// wait at most their timeout, so a hung player never holds anything else.
class MprisSessionBus final : public QObject, public MediaPlayerBus {
    Q_OBJECT

public:
    explicit MprisSessionBus(QDBusConnection connection = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~MprisSessionBus() override;

    QStringList playerNames() const override;
    void startTrackingPlayers() override;
    void stopTrackingPlayers() override;
    void ensurePlayerNamesRead(int timeoutMs) override;
    MediaPlayerReply readProperties(const QString& busName, const QString& interface, int timeoutMs) override;
    MediaPlayerReply call(const QString& busName, const QString& interface, const QString& method, int timeoutMs) override;
    int subscribe(Signal signal, std::function<void()> handler) override;
    void unsubscribe(int token) override;

    // A bus reply's value as plain Qt values: variants unwrapped, dictionaries as QVariantMap,
    // arrays as QVariantList (texts as QStringList), structures as invalid. Containers beyond
    // `maxEntries` entries or `maxDepth` levels are cut there.
    static QVariant plainValue(const QVariant& value, int maxEntries = 512, int maxDepth = 4);

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void onSeeked(qlonglong position);
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void deliver(Signal signal);
    void updateConnections();

    QDBusConnection m_connection;
    mutable QMutex m_mutex;
    QSet<QString> m_names;
    bool m_tracking = false;
    bool m_namesRead = false;
    quint64 m_trackingGeneration = 0;
    std::map<int, std::pair<Signal, std::function<void()>>> m_handlers;
    int m_nextToken = 1;
    bool m_propertiesConnected = false, m_seekedConnected = false, m_ownersConnected = false;
};
