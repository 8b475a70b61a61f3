/*
 * Tracks whether the permissions setup is pending or completed. Pending lives both in the
 * preferences and in a flag file, and either one alone makes isPending true, so markCompleted has
 * to clear both. Completed lives in the preferences only and blocks markPending while it is set.
 */
#include "PermissionsOnboardingDefaults.h"

#include "platform/AppFolder.h"
#include "platform/KeyValueStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

PermissionsOnboardingDefaults::PermissionsOnboardingDefaults(KeyValueStore& standardDefaults, QString appFolder)
    : m_defaults(standardDefaults)
    , m_appFolder(std::move(appFolder))
{
}

QString PermissionsOnboardingDefaults::flagFilePath() const
{
    return m_appFolder.isEmpty() ? QString() : QDir(m_appFolder).filePath(QString::fromLatin1(flagFileName));
}

bool PermissionsOnboardingDefaults::isPending() const
{
    if (m_defaults.boolValue(QString::fromLatin1(pendingKey)).value_or(false))
        return true;
    const QString flag = flagFilePath();
    // Only the file's existence counts; the "1" that markPending writes is not read back.
    return !flag.isEmpty() && QFileInfo::exists(flag);
}

bool PermissionsOnboardingDefaults::hasCompleted() const
{
    return m_defaults.boolValue(QString::fromLatin1(completedKey)).value_or(false);
}

void PermissionsOnboardingDefaults::markPending()
{
    if (hasCompleted())
        return;
    m_defaults.setValue(QString::fromLatin1(pendingKey), true);
    m_defaults.sync();
    const QString flag = flagFilePath();
    // Without a usable folder the preference, already synced above, carries the pending state
    // alone.
    if (flag.isEmpty() || !AppFolder::ensurePrivateFolder(m_appFolder))
        return;
    QSaveFile file(flag);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("1");
        file.commit();
        AppFolder::makePrivateFile(flag);
    }
}

void PermissionsOnboardingDefaults::markCompleted()
{
    m_defaults.setValue(QString::fromLatin1(completedKey), true);
    m_defaults.setValue(QString::fromLatin1(pendingKey), false);
    m_defaults.setValue(QStringLiteral("kalvor.inputMonitoringAwaitingSettingsConfirmation"), false);
    m_defaults.setValue(QStringLiteral("kalvor.inputMonitoringSawSystemSettings"), false);
    m_defaults.remove(QStringLiteral("kalvor.inputMonitoringPreflightAtSettingsOpen"));
    m_defaults.remove(QStringLiteral("kalvor.inputMonitoringKeyDownTapSucceededAtSettingsOpen"));
    m_defaults.sync();
    const QString flag = flagFilePath();
    // A flag file left behind would make isPending true again despite the cleared preference.
    if (!flag.isEmpty())
        QFile::remove(flag);
}
