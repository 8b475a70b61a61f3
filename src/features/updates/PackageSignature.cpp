#include "PackageSignature.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <array>

// Ed25519ph (RFC 8032, empty context), as libsodium's crypto_sign_final_create makes it. The
// package's SHA-512 is taken with OpenSSL's digest, several times faster on large files than
// libsodium's portable one; the prehashed verification then runs on libsodium's Ed25519 group
// operations:
//   k = SHA-512(dom2(1, "") || R || A || SHA-512(package)) mod L, accepted when [S]B = R + [k]A,
// with S below the group order and R and A canonical points of the prime-order subgroup.
struct PackageSignature::State {
    EVP_MD_CTX* digest = nullptr;
    bool digestReady = false;

    State()
        : digest(EVP_MD_CTX_new())
    {
        digestReady = digest && EVP_DigestInit_ex(digest, EVP_sha512(), nullptr) == 1;
    }
    ~State() { EVP_MD_CTX_free(digest); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

using Bytes32 = std::array<unsigned char, 32>;

// `s` (32 bytes, little-endian) is below the group order L.
bool isCanonicalScalar(const unsigned char* s)
{
    unsigned char wide[64] = {};
    std::copy(s, s + 32, wide);
    Bytes32 reduced;
    crypto_core_ed25519_scalar_reduce(reduced.data(), wide);
    return sodium_memcmp(reduced.data(), s, 32) == 0;
}

bool verifyPrehashed(const unsigned char* signature, const unsigned char prehash[64], const unsigned char* publicKey)
{
    const unsigned char* r = signature;
    const unsigned char* s = signature + 32;
    if (!isCanonicalScalar(s) || !crypto_core_ed25519_is_valid_point(r) || !crypto_core_ed25519_is_valid_point(publicKey))
        return false;
    static constexpr unsigned char dom2[34] = {'S', 'i', 'g', 'E', 'd', '2', '5', '5', '1', '9', ' ', 'n',
                                               'o', ' ', 'E', 'd', '2', '5', '5', '1', '9', ' ', 'c', 'o',
                                               'l', 'l', 'i', 's', 'i', 'o', 'n', 's', 1, 0};
    crypto_hash_sha512_state challengeHash;
    crypto_hash_sha512_init(&challengeHash);
    crypto_hash_sha512_update(&challengeHash, dom2, sizeof dom2);
    crypto_hash_sha512_update(&challengeHash, r, 32);
    crypto_hash_sha512_update(&challengeHash, publicKey, 32);
    crypto_hash_sha512_update(&challengeHash, prehash, 64);
    unsigned char challenge[64];
    crypto_hash_sha512_final(&challengeHash, challenge);
    Bytes32 k;
    crypto_core_ed25519_scalar_reduce(k.data(), challenge);

    Bytes32 sB, kA, sum;
    if (crypto_scalarmult_ed25519_base_noclamp(sB.data(), s) != 0
        || crypto_scalarmult_ed25519_noclamp(kA.data(), k.data(), publicKey) != 0
        || crypto_core_ed25519_add(sum.data(), r, kA.data()) != 0)
        return false;
    return sodium_memcmp(sum.data(), sB.data(), 32) == 0;
}
} // namespace

PackageSignature::PackageSignature(QByteArray publicKey)
    : m_state(std::make_unique<State>())
    , m_publicKey(std::move(publicKey))
{
    sodiumReady();
}

PackageSignature::~PackageSignature() = default;

void PackageSignature::update(const QByteArray& piece)
{
    if (m_finished || piece.isEmpty() || !m_state->digestReady)
        return;
    if (EVP_DigestUpdate(m_state->digest, piece.constData(), size_t(piece.size())) != 1)
        m_state->digestReady = false;
}

bool PackageSignature::verify(const QByteArray& signature)
{
    if (m_finished || !sodiumReady() || m_publicKey.size() != crypto_sign_PUBLICKEYBYTES
        || signature.size() != crypto_sign_BYTES)
        return false;
    m_finished = true;
    unsigned char prehash[64];
    unsigned int length = 0;
    if (!m_state->digestReady || EVP_DigestFinal_ex(m_state->digest, prehash, &length) != 1 || length != sizeof prehash)
        return false;
    return verifyPrehashed(reinterpret_cast<const unsigned char*>(signature.constData()), prehash,
                           reinterpret_cast<const unsigned char*>(m_publicKey.constData()));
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
