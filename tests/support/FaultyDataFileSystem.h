#pragma once

#include "core/DataFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>

// The real files, with switches that make writes fail the way a full disk or a read-only folder
// does (tests run as root, where permission bits stop nothing). Switches may be flipped from the
// test thread while the store's worker uses the file system.
class FaultyDataFileSystem final : public DataFileSystem {
public:
    std::atomic<bool> diskFull{false};
    std::atomic<bool> readOnly{false};
    std::atomic<int> failedWrites{0};
    std::atomic<int> writes{0};

    EntryType entryType(const QString& path) const override { return m_disk.entryType(path); }
    bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error, bool* tooLarge = nullptr) override
    {
        return m_disk.readFile(path, maxBytes, bytes, error, tooLarge);
    }
    bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) override
    {
        ++writes;
        if (diskFull || readOnly) {
            ++failedWrites;
            *error = QString::fromLocal8Bit(std::strerror(diskFull ? ENOSPC : EROFS));
            return false;
        }
        return m_disk.writeFileAtomically(path, bytes, error);
    }
    bool rename(const QString& from, const QString& to, QString* error) override
    {
        if (readOnly) {
            *error = QString::fromLocal8Bit(std::strerror(EROFS));
            return false;
        }
        return m_disk.rename(from, to, error);
    }
    bool ensurePrivateFolder(const QString& path, QString* error) override
    {
        if (readOnly && m_disk.entryType(path) == EntryType::Missing) {
            *error = QString::fromLocal8Bit(std::strerror(EROFS));
            return false;
        }
        return m_disk.ensurePrivateFolder(path, error);
    }

private:
    DiskDataFileSystem m_disk;
};
