#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class KeyValueStore;

// The one fact Kalvor keeps about updates: the newest offered version that is newer than the
// running one, and for which version the island's update strip was put away. Kept in the
// preferences ("kalvor.updates.availableVersion", "kalvor.updates.dismissedStripVersion") so the
// cue survives a relaunch until the update is installed, skipped or no longer newer.
class UpdateAvailabilityStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString availableVersion READ availableVersionText NOTIFY availableVersionChanged)
    Q_PROPERTY(QString dismissedStripVersion READ dismissedStripVersionText NOTIFY dismissedStripVersionChanged)
    Q_PROPERTY(bool hasAvailableUpdate READ hasAvailableUpdate NOTIFY availableVersionChanged)
    Q_PROPERTY(bool isUpdateStripDismissed READ isUpdateStripDismissed NOTIFY stripStateChanged)
    Q_PROPERTY(QString statusMenuTitle READ statusMenuTitle NOTIFY availableVersionChanged)

public:
    static constexpr const char* availableVersionKey = "kalvor.updates.availableVersion";
    static constexpr const char* dismissedStripVersionKey = "kalvor.updates.dismissedStripVersion";

    // `currentShortVersion`: the running version, untrimmed; none: every version counts as newer.
    UpdateAvailabilityStore(KeyValueStore& defaults, std::optional<QString> currentShortVersion,
                            QObject* parent = nullptr);

    const std::optional<QString>& availableVersion() const { return m_availableVersion; }
    const std::optional<QString>& dismissedStripVersion() const { return m_dismissedStripVersion; }
    QString availableVersionText() const { return m_availableVersion.value_or(QString()); }
    QString dismissedStripVersionText() const { return m_dismissedStripVersion.value_or(QString()); }
    const std::optional<QString>& currentShortVersion() const { return m_currentShortVersion; }

    bool hasAvailableUpdate() const;
    bool isUpdateStripDismissed() const;
    QString statusMenuTitle() const;

    void noteAvailableUpdate(const QString& version);
    void clearAvailableUpdate();
    Q_INVOKABLE void dismissUpdateStrip();

    // Called after the cue changed (the tray refreshes its icon and menu).
    std::function<void()> onChange;

signals:
    void availableVersionChanged();
    void dismissedStripVersionChanged();
    void stripStateChanged();

private:
    bool isNewerThanCurrentApp(const QString& candidate) const;
    void setAvailableVersion(std::optional<QString> version);
    void notifyChange();

    KeyValueStore& m_defaults;
    std::optional<QString> m_currentShortVersion;
    std::optional<QString> m_availableVersion;
    std::optional<QString> m_dismissedStripVersion;
};
