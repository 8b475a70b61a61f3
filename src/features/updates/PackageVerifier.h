#pragma once

#include <QByteArray>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Checks a release package's Ed25519 signature while it downloads: the pieces handed to feed()
// are hashed on a thread of this object, so the hashing runs beside the download instead of
// after it, and never on the GUI thread. The pieces are shared, not copied. At most
// maxQueuedBytes wait to be hashed: beyond that hasRoom() is false and the feeder pauses until
// roomAvailable() (the package is checked in bounded memory however fast it arrives).
class PackageVerifier final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxQueuedBytes = 8 * 1024 * 1024;

    // `publicKey`: 32 bytes. An invalid key makes the verification fail.
    explicit PackageVerifier(QByteArray publicKey, QObject* parent = nullptr);
    // Stops hashing at once; no signal follows.
    ~PackageVerifier() override;

    void feed(const QByteArray& piece);
    bool hasRoom() const;
    // After the last piece: `finished` tells whether `signature` (64 bytes) was made over every
    // piece with the key's private half. Pieces fed later are ignored.
    void finish(const QByteArray& signature);

signals:
    // The pieces waiting dropped below the bound again (after hasRoom() was false).
    void roomAvailable();
    void finished(bool valid);

private:
    void hashPieces();

    const QByteArray m_publicKey;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_pieces;
    qint64 m_queuedBytes = 0;
    bool m_full = false;
    bool m_finishing = false;
    bool m_quit = false;
    QByteArray m_signature;
    std::thread m_worker;
};
