/*
 * Runs two worker threads over one stream of pieces. feed() appends each piece to both queues, and
 * each thread drains its own: one into a PackageSignature, the other into the file with write().
 * finish() stores the signature and lets the queues run empty, and the thread that ends last
 * queues the finished signal to the object's own thread. The queues and results are shared under
 * m_mutex, while hashing and writing run outside it.
 */
#include "PackageVerifier.h"

#include "PackageSignature.h"

#include <QMetaObject>

#include <cerrno>
#include <cstring>
#include <unistd.h>

PackageVerifier::PackageVerifier(QByteArray publicKey, int fileDescriptor, QObject* parent)
    : QObject(parent)
    , m_publicKey(std::move(publicKey))
    , m_fileDescriptor(fileDescriptor)
{
    // Started in the body, once the mutex, the queues and the flags exist, because both threads
    // use them at once.
    m_hasher = std::thread([this] { hashPieces(); });
    m_writer = std::thread([this] { writePieces(); });
}

PackageVerifier::~PackageVerifier()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    // Both threads must have ended before the members they use are destroyed; a write() already
    // under way is waited for.
    m_hasher.join();
    m_writer.join();
}

void PackageVerifier::feed(const QByteArray& piece)
{
    if (piece.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing)
            return;
        for (Lane* lane : {&m_hashLane, &m_writeLane}) {
            lane->pieces.push_back(piece);
            lane->bytes += piece.size();
            // The piece is queued even past the bound; m_full only makes noteTaken() announce room
            // later.
            if (lane->bytes >= maxQueuedBytes)
                m_full = true;
        }
    }
    m_wake.notify_all();
}

bool PackageVerifier::hasRoom() const
{
    const std::lock_guard lock(m_mutex);
    return m_hashLane.bytes < maxQueuedBytes && m_writeLane.bytes < maxQueuedBytes;
}

void PackageVerifier::finish(const QByteArray& signature)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing)
            return;
        m_finishing = true;
        m_signature = signature;
    }
    m_wake.notify_all();
}

bool PackageVerifier::takePiece(Lane& lane, QByteArray* piece)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_quit || !lane.pieces.empty() || m_finishing; });
    // After finish() the pieces still queued are handed out first, and false comes once the lane
    // is empty; m_quit drops them.
    if (m_quit || lane.pieces.empty())
        return false;
    *piece = std::move(lane.pieces.front());
    lane.pieces.pop_front();
    return true;
}

void PackageVerifier::noteTaken(Lane& lane, qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    // Subtracted after the piece is handled, so one being hashed or written still counts against
    // the bound.
    lane.bytes -= bytes;
    // Half the bound free again on both threads: the feeder goes on.
    if (m_full && m_hashLane.bytes <= maxQueuedBytes / 2 && m_writeLane.bytes <= maxQueuedBytes / 2) {
        m_full = false;
        QMetaObject::invokeMethod(this, &PackageVerifier::roomAvailable, Qt::QueuedConnection);
    }
}

void PackageVerifier::finishLane(Lane& lane)
{
    const std::lock_guard lock(m_mutex);
    if (m_quit)
        return;
    lane.done = true;
    // Each thread stores its result before it gets here, so the second one sees both.
    if (m_hashLane.done && m_writeLane.done) {
        const bool valid = m_valid;
        const QString writeError = m_writeError;
        QMetaObject::invokeMethod(
            this, [this, valid, writeError] { emit finished(valid, writeError); }, Qt::QueuedConnection);
    }
}

void PackageVerifier::hashPieces()
{
    PackageSignature signature(m_publicKey);
    QByteArray piece;
    while (takePiece(m_hashLane, &piece)) {
        signature.update(piece);
        noteTaken(m_hashLane, piece.size());
    }
    QByteArray expected;
    {
        const std::lock_guard lock(m_mutex);
        if (m_quit)
            return;
        expected = m_signature;
    }
    const bool valid = signature.verify(expected);
    {
        const std::lock_guard lock(m_mutex);
        m_valid = valid;
    }
    finishLane(m_hashLane);
}

void PackageVerifier::writePieces()
{
    QByteArray piece;
    while (takePiece(m_writeLane, &piece)) {
        const char* data = piece.constData();
        qint64 left = piece.size();
        // After a failure the rest is only taken off the queue.
        while (left > 0 && !m_writeFailed) {
            const ssize_t written = ::write(m_fileDescriptor, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                const QString why = written < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("nothing was written");
                const std::lock_guard lock(m_mutex);
                m_writeError = why;
                m_writeFailed = true;
                break;
            }
            // write() may take only a part: with 60 of 100 bytes written, the next call starts at
            // byte 60 with 40 left.
            data += written;
            left -= written;
        }
        // Needed after a failure too, or the lane would stay full and roomAvailable() would never
        // come.
        noteTaken(m_writeLane, piece.size());
    }
    finishLane(m_writeLane);
}
