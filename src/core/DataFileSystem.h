#pragma once

#include "PrivateFiles.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The file operations behind the application's JSON data files, behind one seam so tests can
// make a single step fail (a full disk, a read-only folder) without a special file system. Calls
// run on the file store's worker thread. Paths are absolute.
//
// Nothing here follows a symbolic link: a link is reported as such, is never read through and is
// replaced (never written through) by an atomic write. The paged clipboard history keeps the same
// rule behind its own seam (ClipboardHistoryFileSystem).
class DataFileSystem {
public:
    virtual ~DataFileSystem() = default;

    using EntryType = PrivateFiles::EntryType;

    // What is at `path` itself (a link is not followed).
    virtual EntryType entryType(const QString& path) const = 0;

    // Reads a regular file (not a link) of at most `maxBytes` bytes. False with `error` set when
    // the file is missing, is not a regular file, is larger than allowed or cannot be read;
    // `tooLarge` (when given) tells the last case apart.
    virtual bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error, bool* tooLarge = nullptr) = 0;

    // Replaces `path` in one step with a new file of mode 0600 holding `bytes`, flushed to the
    // device first: a reader sees the old or the new content, never a part. The old content
    // survives any failure.
    virtual bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) = 0;

    // Renames a file, folder or link in place (used to move damaged or foreign entries aside).
    virtual bool rename(const QString& from, const QString& to, QString* error) = 0;

    // Creates the folder and its missing parents; the folder itself ends up 0700. Fails when
    // something other than a real folder is at `path`.
    virtual bool ensurePrivateFolder(const QString& path, QString* error) = 0;
};

// The real files (PrivateFiles: O_NOFOLLOW opens, write to a temporary file, fdatasync, rename
// over the target).
class DiskDataFileSystem final : public DataFileSystem {
public:
    EntryType entryType(const QString& path) const override;
    bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error, bool* tooLarge = nullptr) override;
    bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) override;
    bool rename(const QString& from, const QString& to, QString* error) override;
    bool ensurePrivateFolder(const QString& path, QString* error) override;

    static std::shared_ptr<DataFileSystem> shared();
};
