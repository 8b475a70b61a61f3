/*
 * Appends timestamped lines to a size-bounded text file in the data folder and reads them back.
 * log() carries each write from start to finish: it prepares the folder, rolls a full file over,
 * opens, checks and appends, and hands trouble to reportOnce(), so callers get no error.
 * logSnapshotIfChanged() compares with the last snapshot under a mutex before it goes through
 * log(), and adds a prefix of the build id that findBuildId() reads from the running program.
 */
#include "PermissionsOnboardingDiagnostics.h"

#include "platform/AppFolder.h"
#include "platform/Clock.h"
#include "utilities/Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Logger& systemLog()
{
    static Logger logger("PermissionsOnboardingDiagnostics");
    return logger;
}

// The flag is shared by the whole process: after the first reported problem, later ones stay
// silent even when their cause differs.
void reportOnce(const QString& why)
{
    static std::once_flag once;
    std::call_once(once, [&] { systemLog().warning(QStringLiteral("The onboarding log is not written: ") + why); });
}

// The main program's GNU build-id note, read from its loaded program headers.
int findBuildId(dl_phdr_info* info, size_t, void* data)
{
    auto* out = static_cast<QByteArray*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const char* at = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
        const char* end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            // Name and descriptor are each padded to a multiple of 4: a length of 5 takes 8 bytes,
            // a length of 20 stays 20.
            const size_t nameSize = (note->n_namesz + 3) & ~size_t(3);
            const size_t descSize = (note->n_descsz + 3) & ~size_t(3);
            const char* name = at + sizeof(ElfW(Nhdr));
            const char* desc = name + nameSize;
            if (desc + descSize > end)
                break;
            // The name length counts the terminating zero, so the comparison covers all 4 bytes.
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                *out = QByteArray(desc, int(note->n_descsz));
                return 1;
            }
            at = desc + descSize;
        }
    }
    return 1; // the first object is the main program: stop there
}
} // namespace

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
    // An empty data folder gives an empty path, which turns logging off without a report.
    const QString path = filePath();
    if (path.isEmpty())
        return;
    if (!AppFolder::ensurePrivateFolder(m_appFolder)) {
        reportOnce(QStringLiteral("the data folder cannot be made"));
        return;
    }
    // One entry must stay one line, because lines() splits the file at newlines.
    QString message = text;
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray line = (m_clock.now().toUTC().toString(Qt::ISODate) + QStringLiteral("  ") + message + QLatin1Char('\n')).toUtf8();
    const QByteArray native = QFile::encodeName(path);

    struct stat existing { };
    // The size is tested with the new line included: at 1048500 bytes a line of 76 still fits
    // exactly into 1048576, while one of 77 rolls the file over first.
    if (::lstat(native.constData(), &existing) == 0 && S_ISREG(existing.st_mode)
        && existing.st_size + line.size() > maximumBytes) {
        // Rolled over once: the older log replaces any earlier one.
        const QByteArray previous = QFile::encodeName(m_appFolder + QLatin1Char('/') + QLatin1String(previousFileName));
        if (::rename(native.constData(), previous.constData()) != 0)
            reportOnce(QStringLiteral("the full log cannot be set aside: ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    // O_NONBLOCK keeps the open from hanging if the path is a FIFO without a reader, and O_APPEND
    // puts each write at the current end of the file.
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        reportOnce(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    // Checked on the descriptor, so the answer holds for the file really opened even if the path
    // changed after lstat().
    struct stat opened { };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        reportOnce(path + QStringLiteral(" is not a regular file"));
        return;
    }
    qsizetype written = 0;
    // write() may take only part of the line, so the loop resumes at the first unwritten byte. A
    // signal's interruption is retried; another failure ends it.
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reportOnce(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            break;
        }
        written += n;
    }
    ::close(fd);
}

void PermissionsOnboardingDiagnostics::logSnapshotIfChanged(const OnboardingPermissionSnapshot& snapshot)
{
    {
        // The lock covers the comparison and the store, not the file write. An unset optional
        // equals no snapshot, so the first call passes.
        std::lock_guard<std::mutex> guard(m_snapshotLock);
        if (m_lastSnapshot == snapshot)
            return;
        m_lastSnapshot = snapshot;
    }
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    log(QStringLiteral("snapshot IM=%1 AX=%2 cd=%3 path=%4")
            .arg(flag(snapshot.inputMonitoringGranted), flag(snapshot.accessibilityGranted), buildIdentityPrefix(),
                 QCoreApplication::applicationFilePath()));
}

QString PermissionsOnboardingDiagnostics::identityPrefix(const QByteArray& buildId)
{
    // Bytes 1a 2b 3c 4d 5e give "1a2b3c4d"; fewer than 4 bytes give "?".
    if (buildId.size() < 4)
        return QStringLiteral("?");
    return QString::fromLatin1(buildId.left(4).toHex());
}

QString PermissionsOnboardingDiagnostics::buildIdentityPrefix()
{
    // Read once per process, since the build id cannot change while the program runs.
    static const QString prefix = [] {
        QByteArray buildId;
        dl_iterate_phdr(findBuildId, &buildId);
        return identityPrefix(buildId);
    }();
    return prefix;
}

QStringList PermissionsOnboardingDiagnostics::lines() const
{
    const QFileInfo info(filePath());
    // isFile() follows links, so a link to a regular file needs its own test.
    if (!info.isFile() || info.isSymLink())
        return {};
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
