#include "BoundedRead.h"

#include <QIODevice>
#include <algorithm>

std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit)
{
    if (limit < 0 || !device.isReadable())
        return std::nullopt;
    QByteArray bytes;
    // A device that knows its size is read in one call, asking one byte more than it holds so
    // that a file that grew since is seen; a sequential one in chunks as its bytes arrive.
    constexpr qint64 chunk = 64 * 1024;
    qint64 next = chunk;
    if (!device.isSequential()) {
        const qint64 left = std::max<qint64>(0, device.size() - device.pos());
        if (left > limit)
            return std::nullopt;
        next = left + 1;
    }
    for (;;) {
        const qint64 want = std::min(next, limit + 1 - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + want);
        const qint64 got = device.read(bytes.data() + at, want);
        bytes.resize(at + std::max<qint64>(0, got));
        // A file that fails before its first byte is unreadable; a pipe that ends is just empty.
        if (got < 0 && bytes.isEmpty() && !device.isSequential())
            return std::nullopt;
        if (bytes.size() > limit)
            return std::nullopt;
        if (got <= 0) {
            if (got == 0 && device.isSequential() && device.waitForReadyRead(100))
                continue;
            break;
        }
        next = chunk;
    }
    bytes.squeeze();
    return bytes;
}
