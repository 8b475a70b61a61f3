#pragma once

#include "core/PrivateFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file operations the paged clipboard history performs, behind one seam so tests can make a
// single step fail (a full disk, a read-only folder, a removal that is refused) without needing
// a special file system. Every call runs on the history's worker thread. Paths are absolute.
//
// Nothing here follows a symbolic link: a link is reported as such, is never read through and is
// replaced (not written through) by an atomic write.
class ClipboardHistoryFileSystem {
public:
    virtual ~ClipboardHistoryFileSystem() = default;

    using EntryType = PrivateFiles::EntryType;

    // What is at `path` itself (a link is not followed).
    virtual EntryType entryType(const QString& path) const = 0;

    // Reads a regular file (not a link) of at most `maxBytes` bytes. False with `error` set when
    // the file is missing, is not a regular file, is larger than allowed or cannot be read.
    virtual bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) = 0;

    // Replaces `path` in one step with a new file of mode 0600 holding `bytes`: a reader sees the
    // old or the new content, never a part. The old content survives any failure.
    virtual bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) = 0;

    // Makes the regular file `path` (not a link) exactly its first `offset` bytes followed by
    // `bytes`, flushed to the device: whatever lay beyond `offset` (a write cut short) is dropped.
    // A crash may leave a part of `bytes` at the end, never damage the first `offset` bytes.
    // False with `error` set when the file is missing or not a regular file, is shorter than
    // `offset`, or cannot be written. By default the file is read and replaced whole (for file
    // layers without a way to append); the real one appends in place.
    virtual bool appendToFile(const QString& path, qint64 offset, const QByteArray& bytes, QString* error);

    // Removes the file or link at `path`; a missing file is no error.
    virtual bool removeFile(const QString& path, QString* error) = 0;

    // Makes `destination` a copy of the regular file `source` (replacing what was there) in one
    // step. Files here are only ever replaced, never changed in place, so a second hard link is a
    // faithful copy and costs nothing; a real copy is made where links are not possible.
    virtual bool snapshotFile(const QString& source, const QString& destination, QString* error) = 0;

    // Renames a file, folder or link in place (used to move damaged or foreign entries aside).
    virtual bool rename(const QString& from, const QString& to, QString* error) = 0;

    // Creates the folder and its missing parents; the folder itself ends up 0700. Fails when
    // something other than a real folder (a file, a link) is at `path`.
    virtual bool ensurePrivateFolder(const QString& path, QString* error) = 0;

    // Changes whenever the file at `path` is replaced or modified (device, inode, size, times);
    // empty when nothing is there. Lets a reader keep what it decoded while the file stays the
    // same.
    virtual QString fileStamp(const QString& path) const = 0;

    // Makes the folder's entries (files renamed into it, files removed from it) durable on the
    // device. Used once per batch, after the manifest took its place and before files it no
    // longer names are removed.
    virtual bool syncFolder(const QString& folder, QString* error) = 0;

    // Names of the entries of a folder (no "." or ".."), in no particular order; empty when the
    // folder is missing or unreadable.
    virtual QStringList entryNames(const QString& folder) const = 0;
};
