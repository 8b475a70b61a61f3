#include "RegressionFolders.h"

#include "platform/AppFolder.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool RegressionFolders::isEnabled(const Environment& environment)
{
    return environment.equals(QString::fromLatin1(switchVariable), QStringLiteral("1"));
}

RegressionFolders RegressionFolders::make(const QString& dataHome, const std::optional<QString>& captureDirectoryValue)
{
    RegressionFolders folders;
    const QDir support(QDir(dataHome).filePath(QString::fromLatin1(AppFolder::folderName)));
    folders.supportDirectory = support.path();
    folders.stateFile = support.filePath(QStringLiteral("regression-state.json"));
    folders.mediaDirectory = support.filePath(QStringLiteral("regression-media"));
    if (captureDirectoryValue && !captureDirectoryValue->isEmpty())
        folders.captureDirectory = *captureDirectoryValue;
    else
        folders.captureDirectory = support.filePath(QStringLiteral("regression-captures"));
    folders.scratchDirectory = support.filePath(QStringLiteral("regression-scratch"));
    const QDir scratch(folders.scratchDirectory);
    folders.scratchDataBase = scratch.filePath(QStringLiteral("data"));
    folders.scratchSettingsFile = scratch.filePath(QStringLiteral("settings/Kalvor.conf"));
    return folders;
}

RegressionFolders RegressionFolders::fromEnvironment(const Environment& environment)
{
    // Not AppFolder::defaultBase(): that follows the scratch override once it is set.
    return make(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                environment.value(QString::fromLatin1(captureDirectoryVariable)));
}

bool RegressionFolders::prepareScratch(QString* error) const
{
    if (!AppFolder::ensurePrivateFolder(supportDirectory, error))
        return false;
    // A snapshot left by a run that crashed describes nothing that runs now: gone before anything
    // of this launch could be read as current.
    clearArtifacts();
    const QFileInfo existing(scratchDirectory);
    if (existing.isSymLink() || (existing.exists() && !existing.isDir())) {
        // Never follow a link out of our folder: remove the link (or stray file) itself.
        if (!QFile::remove(scratchDirectory)) {
            if (error)
                *error = QStringLiteral("cannot remove %1").arg(scratchDirectory);
            return false;
        }
    } else if (existing.exists() && !QDir(scratchDirectory).removeRecursively()) {
        if (error)
            *error = QStringLiteral("cannot empty %1").arg(scratchDirectory);
        return false;
    }
    return AppFolder::ensurePrivateFolder(scratchDirectory, error)
           && AppFolder::ensurePrivateFolder(scratchDataBase, error)
           && AppFolder::ensurePrivateFolder(QFileInfo(scratchSettingsFile).path(), error);
}

void RegressionFolders::clearArtifacts() const
{
    QFile::remove(stateFile);
    // Half-written snapshots a crash left beside it (the writer's "<name>.XXXXXX" files).
    const QFileInfo state(stateFile);
    const QString pattern = state.fileName() + QStringLiteral(".??????");
    for (const QFileInfo& leftover : QDir(state.path()).entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(leftover.filePath());
}
