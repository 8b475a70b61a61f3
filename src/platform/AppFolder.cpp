#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex& overrideMutex()
{
    static QMutex mutex;
    return mutex;
}
QString& baseOverride()
{
    static QString value;
    return value;
}
}

QString AppFolder::defaultBase()
{
    {
        QMutexLocker locker(&overrideMutex());
        if (!baseOverride().isEmpty())
            return baseOverride();
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void AppFolder::setBaseOverride(const QString& base)
{
    QMutexLocker locker(&overrideMutex());
    baseOverride() = base;
}

QString AppFolder::path(const QString& base)
{
    const QString root = base.isEmpty() ? defaultBase() : base;
    return QDir(root).filePath(QString::fromLatin1(folderName));
}

bool AppFolder::ensurePrivateFolder(const QString& folder, QString* error)
{
    QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        if (error)
            *error = QStringLiteral("%1 exists and is not a folder").arg(folder);
        return false;
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(folder);
        return false;
    }
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFile::setPermissions(folder, privateMode)) {
        if (error)
            *error = QStringLiteral("cannot restrict folder %1 to its owner").arg(folder);
        return false;
    }
    return true;
}

bool AppFolder::makePrivateFile(const QString& file)
{
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
