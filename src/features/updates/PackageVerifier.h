#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes a release package to its file and checks its Ed25519 signature while it downloads: each
// piece handed to feed() goes to two threads of this object, one writing it to the file, one
// hashing it, so both run beside the download instead of after it, and neither on the GUI thread.
// The pieces are shared, not copied. At most maxQueuedBytes wait on either thread: beyond that
// hasRoom() is false and the feeder pauses until roomAvailable() (the package is handled in
// bounded memory however fast it arrives).
class PackageVerifier final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxQueuedBytes = 8 * 1024 * 1024;

    // `publicKey`: 32 bytes (an invalid key makes the verification fail). `fileDescriptor`: the
    // package's open file, written from its start; nobody else touches it until `finished`.
    PackageVerifier(QByteArray publicKey, int fileDescriptor, QObject* parent = nullptr);
    // Stops writing and hashing at once; no signal follows.
    ~PackageVerifier() override;

    void feed(const QByteArray& piece);
    bool hasRoom() const;
    // True once a write failed (the disk is full...): feeding more is pointless.
    bool hasFailed() const { return m_writeFailed; }
    // After the last piece: `finished` follows once every piece is written and hashed.
    void finish(const QByteArray& signature);

signals:
    // The pieces waiting dropped below the bound again (after hasRoom() was false).
    void roomAvailable();
    // `valid`: `signature` (64 bytes) was made over every piece with the key's private half.
    // `writeError`: why the file could not be written (empty when it was).
    void finished(bool valid, const QString& writeError);

private:
    struct Lane {
        std::deque<QByteArray> pieces;
        qint64 bytes = 0;
        bool done = false;
    };

    void hashPieces();
    void writePieces();
    // Takes the next piece of `lane`; false when the lane is finished (or the object quits).
    bool takePiece(Lane& lane, QByteArray* piece);
    void noteTaken(Lane& lane, qint64 bytes);
    void finishLane(Lane& lane);

    const QByteArray m_publicKey;
    const int m_fileDescriptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Lane m_hashLane;
    Lane m_writeLane;
    bool m_full = false;
    bool m_finishing = false;
    bool m_quit = false;
    bool m_valid = false;
    QString m_writeError;
    std::atomic<bool> m_writeFailed{false};
    QByteArray m_signature;
    std::thread m_hasher;
    std::thread m_writer;
};
