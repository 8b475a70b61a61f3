#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// Ed25519ph (libsodium's multi-part form) over a release package: the package is fed in pieces as
// it arrives and only its SHA-512 is kept, so a large file is checked in bounded memory, at the
// speed of the system's fastest SHA-512.
class PackageSignature {
public:
    // `publicKey`: 32 bytes. An invalid key makes every verification fail.
    explicit PackageSignature(QByteArray publicKey);
    ~PackageSignature();

    void update(const QByteArray& piece);
    // True only when `signature` (64 bytes) was made over every piece with the key's private half.
    bool verify(const QByteArray& signature);

    static QByteArray publicKeyFromBase64(const QByteArray& base64);
    // Signs `data` in one piece (tests and the signing tool); `secretKey`: 64 bytes.
    static QByteArray sign(const QByteArray& data, const QByteArray& secretKey);
    // A new key pair: public (32 bytes), secret (64 bytes).
    static std::pair<QByteArray, QByteArray> generateKeyPair();

private:
    struct State;
    std::unique_ptr<State> m_state;
    QByteArray m_publicKey;
    bool m_finished = false;
};
