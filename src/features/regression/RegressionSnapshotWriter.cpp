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

bool RegressionSnapshotWriter::write(const RegressionSnapshot& snapshot, const QString& path, QString* error)
{
    if (!AppFolder::ensurePrivateFolder(QFileInfo(path).path(), error))
        return false;
    const QByteArray data = QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact);
    // A new file of a unique name beside the snapshot (created 0600), then renamed over it: a
    // reader sees the old file or the new one. Nothing waits for the disk: the file only has to
    // outlive the process's readers, and a file left by a crash is removed at the next launch.
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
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
    if (::rename(temporary.constData(), target.constData()) != 0) {
        if (error)
            *error = systemError("rename");
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}
