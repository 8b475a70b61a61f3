#include "PermissionsOnboardingDiagnostics.h"

#include "platform/AppFolder.h"
#include "platform/Clock.h"

#include <QFile>
#include <QFileInfo>

PermissionsOnboardingDiagnostics::PermissionsOnboardingDiagnostics(QString appFolder, const Clock& clock)
    : m_appFolder(std::move(appFolder))
    , m_clock(clock)
{
}

QString PermissionsOnboardingDiagnostics::filePath() const
{
    return m_appFolder.isEmpty() ? QString() : m_appFolder + QLatin1Char('/') + QLatin1String(fileName);
}

void PermissionsOnboardingDiagnostics::log(const QString& text)
{
    const QString path = filePath();
    if (path.isEmpty() || !AppFolder::ensurePrivateFolder(m_appFolder))
        return;
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || info.isSymLink()))
        return;
    const bool created = !info.exists();
    QFile file(path);
    // Bounded: the newer half of an over-long log is kept, from a line start.
    if (!created && info.size() > maximumBytes && file.open(QIODevice::ReadOnly)) {
        file.seek(info.size() - maximumBytes / 2);
        QByteArray tail = file.readAll();
        file.close();
        const qsizetype newline = tail.indexOf('\n');
        tail = newline >= 0 ? tail.mid(newline + 1) : QByteArray();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(tail);
        file.close();
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    if (created)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write((m_clock.now().toUTC().toString(Qt::ISODateWithMs) + QStringLiteral("  ") + line + QLatin1Char('\n')).toUtf8());
}

void PermissionsOnboardingDiagnostics::logSnapshotIfChanged(const OnboardingPermissionSnapshot& snapshot)
{
    if (m_lastSnapshot == snapshot)
        return;
    m_lastSnapshot = snapshot;
    log(QStringLiteral("snapshot inputMonitoring=%1 accessibility=%2")
            .arg(snapshot.inputMonitoringGranted ? QStringLiteral("true") : QStringLiteral("false"),
                 snapshot.accessibilityGranted ? QStringLiteral("true") : QStringLiteral("false")));
}

QStringList PermissionsOnboardingDiagnostics::lines() const
{
    const QFileInfo info(filePath());
    if (!info.isFile())
        return {};
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
