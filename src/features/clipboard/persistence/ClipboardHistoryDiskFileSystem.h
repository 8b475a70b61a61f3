#pragma once

#include "ClipboardHistoryFileSystem.h"

#include <memory>

// The real file operations, straight POSIX calls (O_NOFOLLOW reads, write-to-temporary plus
// fdatasync plus rename for atomic replacement).
class ClipboardHistoryDiskFileSystem final : public ClipboardHistoryFileSystem {
public:
    // `syncWrites` false skips the flush to the device before a file takes its place: still
    // atomic for readers, but not crash-safe. For tests and benchmarks that write thousands of
    // files, never for the application.
    explicit ClipboardHistoryDiskFileSystem(bool syncWrites = true)
        : m_syncWrites(syncWrites)
    { }

    EntryType entryType(const QString& path) const override;
    bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) override;
    bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) override;
    bool appendToFile(const QString& path, qint64 offset, const QByteArray& bytes, QString* error) override;
    bool removeFile(const QString& path, QString* error) override;
    bool snapshotFile(const QString& source, const QString& destination, QString* error) override;
    bool rename(const QString& from, const QString& to, QString* error) override;
    bool ensurePrivateFolder(const QString& path, QString* error) override;
    QString fileStamp(const QString& path) const override;
    bool syncFolder(const QString& folder, QString* error) override;
    QStringList entryNames(const QString& folder) const override;

    // Temporary files of atomic writes are named ".<name>.<random>.tmp" beside their target;
    // one left behind by a crash can be recognised (and removed) by this test.
    static bool isTemporaryName(const QString& fileName);

    static std::shared_ptr<ClipboardHistoryFileSystem> shared();

private:
    bool m_syncWrites;
};
