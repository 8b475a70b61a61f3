#include "RegressionSnapshotWriter.h"

#include "platform/AppFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
}

bool RegressionSnapshotWriter::ensureFolder(const QString& folder, QString* error)
{
    if (folder == m_readyFolder)
        return true;
    if (!AppFolder::ensurePrivateFolder(folder, error))
        return false;
    m_readyFolder = folder;
    return true;
}

bool RegressionSnapshotWriter::write(const RegressionSnapshot& snapshot, const QString& path, QString* error)
{
    const QString folder = QFileInfo(path).path();
    if (!ensureFolder(folder, error))
        return false;
    const QByteArray data = QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact);
    // A new file of a unique name beside the snapshot (created 0600), then put in its place: a
    // reader sees the old file or the new one. Nothing waits for the disk: the file only has to
    // outlive the process's readers, and a file left by a crash is removed at the next launch.
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        m_readyFolder.clear();
        if (!ensureFolder(folder, error))
            return false;
        temporary = target + ".XXXXXX";
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    }
    if (fd < 0) {
        if (error)
            *error = systemError("create");
        return false;
    }
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool complete = written == data.size();
    if (!complete && error)
        *error = systemError("write");
    if (::close(fd) != 0 && complete) {
        if (error)
            *error = systemError("close");
        ::unlink(temporary.constData());
        return false;
    }
    if (!complete) {
        ::unlink(temporary.constData());
        return false;
    }
    // Swapped with the snapshot in one step, the old one then removed under the temporary name.
    // A plain rename over an existing file makes ext4 start writing the new file out at once
    // (its guard for files replaced by renaming), and removing a file whose blocks were written
    // frees and discards them: both in this thread, at every step. Swapped and removed within
    // seconds, a snapshot never reaches the disk at all.
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(temporary.constData());
        return true;
    }
    // No snapshot yet, or a file system that cannot swap: a plain rename.
    if (::rename(temporary.constData(), target.constData()) != 0) {
        if (error)
            *error = systemError("rename");
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}
