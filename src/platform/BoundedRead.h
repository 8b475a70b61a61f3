#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

class QIODevice;

// Reads what is left of an open device when it holds at most `limit` bytes; nothing when it holds
// more, or when reading fails before any byte arrived. The buffer grows with what actually arrives (up to
// the device's own size when it knows it): a generous limit never reserves its full size, and
// reading a small file never leaves a large block for the allocator to keep.
std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit);
