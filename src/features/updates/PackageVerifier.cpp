#include "PackageVerifier.h"

#include "PackageSignature.h"

#include <QMetaObject>

PackageVerifier::PackageVerifier(QByteArray publicKey, QObject* parent)
    : QObject(parent)
    , m_publicKey(std::move(publicKey))
{
    m_worker = std::thread([this] { hashPieces(); });
}

PackageVerifier::~PackageVerifier()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void PackageVerifier::feed(const QByteArray& piece)
{
    if (piece.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing)
            return;
        m_pieces.push_back(piece);
        m_queuedBytes += piece.size();
        if (m_queuedBytes >= maxQueuedBytes)
            m_full = true;
    }
    m_wake.notify_one();
}

bool PackageVerifier::hasRoom() const
{
    const std::lock_guard lock(m_mutex);
    return m_queuedBytes < maxQueuedBytes;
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
    m_wake.notify_one();
}

void PackageVerifier::hashPieces()
{
    PackageSignature signature(m_publicKey);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_pieces.empty() || m_finishing; });
        if (m_quit)
            return;
        if (!m_pieces.empty()) {
            const QByteArray piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            lock.unlock();
            signature.update(piece);
            lock.lock();
            m_queuedBytes -= piece.size();
            // Half the bound free again: the feeder goes on.
            if (m_full && m_queuedBytes <= maxQueuedBytes / 2) {
                m_full = false;
                QMetaObject::invokeMethod(this, &PackageVerifier::roomAvailable, Qt::QueuedConnection);
            }
            continue;
        }
        // Finishing, and every piece is hashed.
        const QByteArray expected = m_signature;
        lock.unlock();
        const bool valid = signature.verify(expected);
        QMetaObject::invokeMethod(
            this, [this, valid] { emit finished(valid); }, Qt::QueuedConnection);
        return;
    }
}
