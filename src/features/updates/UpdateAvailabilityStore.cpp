/*
 * Keeps the offered version and the dismissed one in memory and in the key-value store. The
 * constructor restores both and drops an offer that is no longer newer than the running app. Later
 * changes come through noteAvailableUpdate(), clearAvailableUpdate() and dismissUpdateStrip(),
 * which update the members, emit the signals, write the store and call onChange when the cue
 * changed.
 */
#include "UpdateAvailabilityStore.h"

#include "UpdateTexts.h"
#include "VersionOrder.h"
#include "platform/KeyValueStore.h"

UpdateAvailabilityStore::UpdateAvailabilityStore(KeyValueStore& defaults, std::optional<QString> currentShortVersion,
                                                 QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_currentShortVersion(std::move(currentShortVersion))
{
    if (const auto dismissed = m_defaults.stringValue(QString::fromLatin1(dismissedStripVersionKey)))
        m_dismissedStripVersion = *dismissed;
    // Restoring emits no signal and does not call onChange; readers get the state from the
    // getters.
    if (const auto stored = m_defaults.stringValue(QString::fromLatin1(availableVersionKey))) {
        const QString version = stored->trimmed();
        if (!version.isEmpty() && isNewerThanCurrentApp(version))
            m_availableVersion = version;
        else
            m_defaults.remove(QString::fromLatin1(availableVersionKey));
    }
}

bool UpdateAvailabilityStore::hasAvailableUpdate() const
{
    return m_availableVersion && !m_availableVersion->trimmed().isEmpty();
}

bool UpdateAvailabilityStore::isUpdateStripDismissed() const
{
    // Without an offer there is no strip to show, so it counts as dismissed.
    if (!m_availableVersion)
        return true;
    return m_dismissedStripVersion == m_availableVersion;
}

QString UpdateAvailabilityStore::statusMenuTitle() const
{
    return UpdateTexts::statusMenuTitle(availableVersionText());
}

bool UpdateAvailabilityStore::isNewerThanCurrentApp(const QString& candidate) const
{
    const QString current = m_currentShortVersion.value_or(QString()).trimmed();
    if (current.isEmpty())
        return true;
    return VersionOrder::isNewer(candidate, current);
}

void UpdateAvailabilityStore::setAvailableVersion(std::optional<QString> version)
{
    if (version == m_availableVersion)
        return;
    // Taken before the change, because the strip's state depends on both versions. With 1.5
    // dismissed, going from 1.5 to 1.6 emits stripStateChanged, but going from none to 1.5 does
    // not.
    const bool wasDismissed = isUpdateStripDismissed();
    m_availableVersion = std::move(version);
    emit availableVersionChanged();
    if (wasDismissed != isUpdateStripDismissed())
        emit stripStateChanged();
}

void UpdateAvailabilityStore::notifyChange()
{
    if (onChange)
        onChange();
}

void UpdateAvailabilityStore::noteAvailableUpdate(const QString& version)
{
    const QString trimmed = version.trimmed();
    if (trimmed.isEmpty())
        return;
    if (!isNewerThanCurrentApp(trimmed)) {
        // An offer that is not newer also withdraws the one held before.
        clearAvailableUpdate();
        return;
    }
    const bool same = m_availableVersion == trimmed;
    setAvailableVersion(trimmed);
    m_defaults.setValue(QString::fromLatin1(availableVersionKey), trimmed);
    if (!same)
        notifyChange();
}

void UpdateAvailabilityStore::clearAvailableUpdate()
{
    // Read before both are removed, so clearing an already empty state stays silent. The dismissed
    // version is kept, and the same offer coming back stays dismissed.
    const bool hadVersion = m_availableVersion.has_value();
    const bool hadStored = m_defaults.contains(QString::fromLatin1(availableVersionKey));
    setAvailableVersion(std::nullopt);
    m_defaults.remove(QString::fromLatin1(availableVersionKey));
    if (hadVersion || hadStored)
        notifyChange();
}

void UpdateAvailabilityStore::dismissUpdateStrip()
{
    if (!m_availableVersion || m_dismissedStripVersion == m_availableVersion)
        return;
    // The guard above ensures the strip was showing, so its state really changes here.
    m_dismissedStripVersion = m_availableVersion;
    m_defaults.setValue(QString::fromLatin1(dismissedStripVersionKey), *m_dismissedStripVersion);
    emit dismissedStripVersionChanged();
    emit stripStateChanged();
    notifyChange();
}
