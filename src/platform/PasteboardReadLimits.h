#pragma once

#include <QtGlobal>

// Bounds of one pasteboard read. Clipboard content comes from any application on the desktop;
// these keep a huge or hostile offer, or an owner that never answers, from costing more than a
// bounded moment on a worker thread and a bounded amount of memory.
struct PasteboardReadLimits {
    // A type larger than this is left out (and reported as oversized).
    qint64 maxBytesPerType = 32LL * 1024 * 1024;
    // Reading stops once this much has been read for one change.
    qint64 maxBytesPerRead = 64LL * 1024 * 1024;
    // At most this many types are read.
    int maxTypes = 48;
    // How long the owner may take to answer one request (or to send the next chunk of a large one).
    int answerTimeoutMs = 1000;
    // How long one read may take in all.
    int readDeadlineMs = 5000;

    bool operator==(const PasteboardReadLimits&) const = default;
};
