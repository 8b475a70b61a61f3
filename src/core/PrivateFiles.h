#pragma once

#include <QByteArray>
#include <QString>

// The POSIX steps every data file of the application is read and written with, shared by the
// task file's and the clipboard history's file seams. Nothing here follows a symbolic link: a
// link is reported as such, is never read through, and is replaced (never written through) by an
// atomic write. Failures carry what went wrong and the system's error number; each caller words
// its own message.
namespace PrivateFiles {

enum class EntryType { Missing,
                       File,
                       Folder,
                       SymbolicLink,
                       Other };

// What is at `path` itself.
EntryType entryType(const QString& path);

// The system's text for an error number.
QString systemError(int code);

struct Failure {
    enum class Kind { None,
                      SymbolicLink, // the path is a link
                      NotRegular,   // a folder, a FIFO, a device...
                      TooLarge,     // larger than allowed (`size` is what was seen)
                      Open,         // cannot open (or create the temporary file)
                      Read,
                      Write,     // writing or flushing the temporary file
                      Replace }; // renaming the finished file into place
    Kind kind = Kind::None;
    int code = 0;
    qint64 size = 0;
};

// Reads a regular file of at most `maxBytes` bytes, to its end (it may grow while read). Opened
// non-blocking, so a FIFO put in the file's place cannot hang the caller.
bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, Failure* failure);

// A fresh name beside `path` for the temporary file of an atomic write: ".<name>.<random>.tmp".
QString temporaryPathFor(const QString& path);
bool isTemporaryName(const QString& fileName);

// Replaces `path` in one step with a new file of mode 0600 (whatever the umask) holding `bytes`;
// flushed to the device first when `sync`. The old content survives any failure.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, bool sync, Failure* failure);

// Makes `destination` a byte-for-byte private copy of the regular file `source`, in one step.
bool copyFile(const QString& source, const QString& destination, bool sync, Failure* failure);

// Restricts an existing folder to its owner (0700); true when it already was.
bool restrictFolder(const QString& path, int* code);

} // namespace PrivateFiles
