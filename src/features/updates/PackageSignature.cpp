/*
 * Checks Ed25519ph signatures over packages that arrive in pieces, and makes signatures and key
 * pairs. update() feeds a running SHA-512 held in State; verify() closes it and passes the result
 * to verifyPrehashed(). The libsodium and OpenSSL calls go through CryptoLibraries, a table of
 * function pointers filled once on first use. If the table is incomplete, verify() returns false
 * and the other operations return empty arrays. One object serves one package: feed the pieces in
 * order, then verify once.
 */
#include "PackageSignature.h"

#include "utilities/Logger.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <array>
#include <dlfcn.h>

KALVOR_DECLARE_LOGGER(logger, "PackageSignature")

namespace {
// libsodium and OpenSSL's libcrypto are opened when a package is first checked or signed, not when
// Kalvor starts: the dynamic loader would otherwise bind their thousands of symbols before the
// tray shows, for a check that runs only when an update is downloaded. The headers give every
// entry point its exact type.
struct CryptoLibraries {
// Declares a pointer member named like the function. decltype only reads the type from the header,
// so no link-time reference to the library arises.
#define KALVOR_CRYPTO_ENTRY(name) decltype(&::name) name = nullptr;
// One list serves both the members and their lookup in load(), so a new libsodium function needs
// only an entry here.
#define KALVOR_CRYPTO_ENTRIES(X)              \
    X(sodium_init)                            \
    X(sodium_memcmp)                          \
    X(crypto_core_ed25519_scalar_reduce)      \
    X(crypto_core_ed25519_is_valid_point)     \
    X(crypto_core_ed25519_add)                \
    X(crypto_scalarmult_ed25519_base_noclamp) \
    X(crypto_scalarmult_ed25519_noclamp)      \
    X(crypto_hash_sha512_init)                \
    X(crypto_hash_sha512_update)              \
    X(crypto_hash_sha512_final)               \
    X(crypto_sign_init)                       \
    X(crypto_sign_update)                     \
    X(crypto_sign_final_create)               \
    X(crypto_sign_keypair)
// Kept apart from the list above because these names are looked up in libcrypto.
#define KALVOR_DIGEST_ENTRIES(X) \
    X(EVP_MD_CTX_new)            \
    X(EVP_MD_CTX_free)           \
    X(EVP_sha512)                \
    X(EVP_DigestInit_ex)         \
    X(EVP_DigestUpdate)          \
    X(EVP_DigestFinal_ex)
    KALVOR_CRYPTO_ENTRIES(KALVOR_CRYPTO_ENTRY)
    KALVOR_DIGEST_ENTRIES(KALVOR_CRYPTO_ENTRY)
#undef KALVOR_CRYPTO_ENTRY
    bool ready = false;

    // Null when either library or one of its entry points is missing (logged once).
    static const CryptoLibraries* get()
    {
        // A function-local static is initialised once, even with several threads calling. A failed
        // load is remembered too and not tried again.
        static const CryptoLibraries libraries = load();
        return libraries.ready ? &libraries : nullptr;
    }

private:
    static CryptoLibraries load()
    {
        CryptoLibraries libraries;
        // Never closed: the entry points stay valid for the life of the process.
        const auto open = [](const char* soname) {
            // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL
            // keeps the library's names out of the global scope.
            void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
            if (!library)
                logger().warning(QStringLiteral("Update packages cannot be checked: %1").arg(QString::fromLocal8Bit(dlerror())));
            return library;
        };
        // Both are opened before either is tested, so the log names each one that fails.
        void* sodium = open(KALVOR_SODIUM_SONAME);
        void* digest = open(KALVOR_LIBCRYPTO_SONAME);
        if (!sodium || !digest)
            return libraries;
        bool complete = true;
        // Goes on after a missing name, so one run logs all that are absent.
        const auto resolve = [&complete](void* library, auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
            if (!entry) {
                logger().warning(QStringLiteral("Update packages cannot be checked: %1 is missing").arg(QLatin1String(name)));
                complete = false;
            }
        };
#define KALVOR_RESOLVE_SODIUM(name) resolve(sodium, libraries.name, #name);
#define KALVOR_RESOLVE_DIGEST(name) resolve(digest, libraries.name, #name);
        // `ready` is set only after both lists are resolved. sodium_init() is called last, behind
        // `complete`, since its pointer may be null before that; it returns 1 when already
        // initialised, hence the test for >= 0.
        KALVOR_CRYPTO_ENTRIES(KALVOR_RESOLVE_SODIUM)
        KALVOR_DIGEST_ENTRIES(KALVOR_RESOLVE_DIGEST)
#undef KALVOR_RESOLVE_SODIUM
#undef KALVOR_RESOLVE_DIGEST
        libraries.ready = complete && libraries.sodium_init() >= 0;
        return libraries;
    }
#undef KALVOR_CRYPTO_ENTRIES
#undef KALVOR_DIGEST_ENTRIES
};
} // namespace

// Ed25519ph (RFC 8032, empty context), as libsodium's crypto_sign_final_create makes it. The
// package's SHA-512 is taken with OpenSSL's digest, several times faster on large files than
// libsodium's portable one; the prehashed verification then runs on libsodium's Ed25519 group
// operations:
//   k = SHA-512(dom2(1, "") || R || A || SHA-512(package)) mod L, accepted when [S]B = R + [k]A,
// with S below the group order and R and A canonical points of the prime-order subgroup.
struct PackageSignature::State {
    // Stays null when the libraries are unusable; each use of the table has to test it first.
    const CryptoLibraries* crypto = CryptoLibraries::get();
    EVP_MD_CTX* digest = nullptr;
    bool digestReady = false;

    State()
    {
        if (!crypto)
            return;
        digest = crypto->EVP_MD_CTX_new();
        digestReady = digest && crypto->EVP_DigestInit_ex(digest, crypto->EVP_sha512(), nullptr) == 1;
    }
    ~State()
    {
        // The context may be null if its creation failed; EVP_MD_CTX_free() accepts that.
        if (crypto)
            crypto->EVP_MD_CTX_free(digest);
    }
    // A copy would free the same digest context twice.
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

namespace {

using Bytes32 = std::array<unsigned char, 32>;

// `s` (32 bytes, little-endian) is below the group order L.
bool isCanonicalScalar(const CryptoLibraries& c, const unsigned char* s)
{
    // The reduction takes 64 bytes, so the scalar is widened with zeros at its high end. A value
    // below L comes back unchanged, while L itself comes back as 0 and fails the comparison.
    // Without this test S + L would satisfy the same equation as S, giving one package a second
    // valid signature.
    unsigned char wide[64] = {};
    std::copy(s, s + 32, wide);
    Bytes32 reduced;
    c.crypto_core_ed25519_scalar_reduce(reduced.data(), wide);
    return c.sodium_memcmp(reduced.data(), s, 32) == 0;
}

// The signature is R in its first 32 bytes and S in the last 32; the caller has checked the sizes.
bool verifyPrehashed(const CryptoLibraries& c, const unsigned char* signature, const unsigned char prehash[64],
                     const unsigned char* publicKey)
{
    const unsigned char* r = signature;
    const unsigned char* s = signature + 32;
    if (!isCanonicalScalar(c, s) || !c.crypto_core_ed25519_is_valid_point(r) || !c.crypto_core_ed25519_is_valid_point(publicKey))
        return false;
    // The 32 characters of the fixed prefix, then 1 for the prehashed variant and 0 for the length
    // of the empty context: 34 bytes.
    static constexpr unsigned char dom2[34] = {'S', 'i', 'g', 'E', 'd', '2', '5', '5', '1', '9', ' ', 'n',
                                               'o', ' ', 'E', 'd', '2', '5', '5', '1', '9', ' ', 'c', 'o',
                                               'l', 'l', 'i', 's', 'i', 'o', 'n', 's', 1, 0};
    // The order of the updates is part of the signature scheme; swapping two of them would make
    // every genuine signature fail.
    crypto_hash_sha512_state challengeHash;
    c.crypto_hash_sha512_init(&challengeHash);
    c.crypto_hash_sha512_update(&challengeHash, dom2, sizeof dom2);
    c.crypto_hash_sha512_update(&challengeHash, r, 32);
    c.crypto_hash_sha512_update(&challengeHash, publicKey, 32);
    c.crypto_hash_sha512_update(&challengeHash, prehash, 64);
    unsigned char challenge[64];
    c.crypto_hash_sha512_final(&challengeHash, challenge);
    Bytes32 k;
    // Brings the 64-byte hash below L, as the multiplication takes a 32-byte scalar.
    c.crypto_core_ed25519_scalar_reduce(k.data(), challenge);

    Bytes32 sB, kA, sum;
    // The noclamp variants use the scalars as they are; clamping would change bits of S and k and
    // break the equation. Any step that reports failure refuses the signature.
    if (c.crypto_scalarmult_ed25519_base_noclamp(sB.data(), s) != 0
        || c.crypto_scalarmult_ed25519_noclamp(kA.data(), k.data(), publicKey) != 0
        || c.crypto_core_ed25519_add(sum.data(), r, kA.data()) != 0)
        return false;
    // Each point has one canonical encoding, so equal bytes mean equal points.
    return c.sodium_memcmp(sum.data(), sB.data(), 32) == 0;
}
} // namespace

PackageSignature::PackageSignature(QByteArray publicKey)
    : m_state(std::make_unique<State>())
    , m_publicKey(std::move(publicKey))
{
}

// Defined here because unique_ptr needs the complete State type to delete it.
PackageSignature::~PackageSignature() = default;

void PackageSignature::update(const QByteArray& piece)
{
    if (m_finished || piece.isEmpty() || !m_state->digestReady)
        return;
    // After a failed update the digest no longer covers the whole package, so it is marked
    // unusable and verify() refuses.
    if (m_state->crypto->EVP_DigestUpdate(m_state->digest, piece.constData(), size_t(piece.size())) != 1)
        m_state->digestReady = false;
}

bool PackageSignature::verify(const QByteArray& signature)
{
    // A key or signature of the wrong size returns before m_finished is set, so the digest is left
    // untouched.
    if (m_finished || !m_state->crypto || m_publicKey.size() != crypto_sign_PUBLICKEYBYTES
        || signature.size() != crypto_sign_BYTES)
        return false;
    // Finalising uses up the digest: from here on update() ignores pieces and a second verify()
    // returns false.
    m_finished = true;
    unsigned char prehash[64];
    unsigned int length = 0;
    if (!m_state->digestReady || m_state->crypto->EVP_DigestFinal_ex(m_state->digest, prehash, &length) != 1
        || length != sizeof prehash)
        return false;
    return verifyPrehashed(*m_state->crypto, reinterpret_cast<const unsigned char*>(signature.constData()), prehash,
                           reinterpret_cast<const unsigned char*>(m_publicKey.constData()));
}

// Bad base64 and a wrong length both give an empty key, which verify() refuses by its size.
QByteArray PackageSignature::publicKeyFromBase64(const QByteArray& base64)
{
    const QByteArray key = QByteArray::fromBase64(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return key.size() == crypto_sign_PUBLICKEYBYTES ? key : QByteArray();
}

// Uses libsodium's multi-part calls, which produce the prehashed variant that verify() expects; a
// signature from the one-shot crypto_sign functions would not match. Returns an empty array
// without the libraries or with a secret key of the wrong size.
QByteArray PackageSignature::sign(const QByteArray& data, const QByteArray& secretKey)
{
    const CryptoLibraries* c = CryptoLibraries::get();
    if (!c || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_state state;
    c->crypto_sign_init(&state);
    c->crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()));
    QByteArray signature(crypto_sign_BYTES, '\0');
    c->crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                                reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

// The public key comes first, the secret key second; both are empty when the libraries are
// unusable.
std::pair<QByteArray, QByteArray> PackageSignature::generateKeyPair()
{
    const CryptoLibraries* c = CryptoLibraries::get();
    if (!c)
        return {};
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    c->crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()), reinterpret_cast<unsigned char*>(secretKey.data()));
    return {publicKey, secretKey};
}
