#include "PackageSignature.h"

#include <sodium.h>

struct PackageSignature::State {
    crypto_sign_state sign;
};

namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

PackageSignature::PackageSignature(QByteArray publicKey)
    : m_state(std::make_unique<State>())
    , m_publicKey(std::move(publicKey))
{
    sodiumReady();
    crypto_sign_init(&m_state->sign);
}

PackageSignature::~PackageSignature() = default;

void PackageSignature::update(const QByteArray& piece)
{
    if (!m_finished && !piece.isEmpty())
        crypto_sign_update(&m_state->sign, reinterpret_cast<const unsigned char*>(piece.constData()), quint64(piece.size()));
}

bool PackageSignature::verify(const QByteArray& signature)
{
    if (m_finished || !sodiumReady() || m_publicKey.size() != crypto_sign_PUBLICKEYBYTES
        || signature.size() != crypto_sign_BYTES)
        return false;
    m_finished = true;
    QByteArray copy = signature;
    return crypto_sign_final_verify(&m_state->sign, reinterpret_cast<unsigned char*>(copy.data()),
                                    reinterpret_cast<const unsigned char*>(m_publicKey.constData()))
           == 0;
}

QByteArray PackageSignature::publicKeyFromBase64(const QByteArray& base64)
{
    const QByteArray key = QByteArray::fromBase64(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return key.size() == crypto_sign_PUBLICKEYBYTES ? key : QByteArray();
}

QByteArray PackageSignature::sign(const QByteArray& data, const QByteArray& secretKey)
{
    if (!sodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()));
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

std::pair<QByteArray, QByteArray> PackageSignature::generateKeyPair()
{
    sodiumReady();
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()), reinterpret_cast<unsigned char*>(secretKey.data()));
    return {publicKey, secretKey};
}
