/*
 * Works out where the application's data lives and keeps that place private to its owner. A path
 * starts from the caller's base or, when that is empty, from a process-wide override and then the
 * XDG data home. The override is shared between threads, so it is read and written only under one
 * mutex. The file helpers report failure through their return value and never throw it further.
 */
#include "platform/AppFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <cstdio>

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
        // The copy is made while the lock is held; an empty override counts as none, so setting an
        // empty base restores the XDG one.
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
    // Applied to a folder that already existed too, so one with looser permissions is tightened;
    // parents made by mkpath keep their default mode.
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

QString AppFolder::keepAside(const QString& file)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = file + QStringLiteral(".corrupt-") + stamp;
    // exists() follows links and is false for a dangling one, hence the second test. If the
    // stamped name is taken, the next tries end in "-2", then "-3".
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = file + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    // rename(2) moves a symbolic link itself; QFile::rename would not for a dangling one.
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(aside).constData()) != 0)
        return QString();
    // Setting permissions follows a link, so doing it here would change the target's mode.
    if (!QFileInfo(aside).isSymLink())
        makePrivateFile(aside);
    return aside;
}

QString AppFolder::displayPath(const QString& path, const QString& home)
{
    if (home.isEmpty())
        return path;
    const QString root = QDir(home).absolutePath();
    // The slash stops "/home/u" from matching "/home/user2/x"; the home folder itself is returned
    // unshortened.
    if (!path.startsWith(root + QLatin1Char('/')))
        return path;
    return QStringLiteral("~") + path.mid(root.size());
}
