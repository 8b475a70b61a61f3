/*
 * Compares PackageSignature with libsodium by giving both the same package, signature and public
 * key. The table-driven test signs a generated package, alters at most one part and holds both
 * verdicts against the expected one, while the random test holds them against each other.
 * PackageSignature gets the package in pieces through update() and judges it in verify();
 * libsodium gets it whole. Two further tests cover an instance that is asked twice and inputs of
 * the wrong length.
 */
#include "features/updates/PackageSignature.h"

#include <QtTest>

#include <sodium.h>

// The package verifier takes the package's digest apart from libsodium; whatever it accepts or
// refuses, libsodium's own multi-part verifier must answer the same.
namespace {
QByteArray packageOf(int size)
{
    QByteArray package(size, Qt::Uninitialized);
    // The same size gives the same bytes in each run. The second term shifts the pattern, which
    // would otherwise repeat every 256 bytes: byte 0 is 0, byte 256 is 1.
    for (int i = 0; i < size; ++i)
        package[i] = char(i * 13 + i / 251);
    return package;
}

// The signature is taken by value because libsodium wants a writable pointer; data() then detaches
// the copy and the caller's bytes stay as they are.
bool sodiumVerifies(const QByteArray& package, QByteArray signature, const QByteArray& publicKey)
{
    // libsodium reads 64 and 32 bytes whatever the arrays hold, so shorter ones must not reach it.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(package.constData()), quint64(package.size()));
    return crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(signature.data()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()))
           == 0;
}

// pieceSize has to be above zero or the loop never ends. The last piece is cut to what is left,
// and an empty package goes to verify() without a single update().
bool verifiesInPieces(const QByteArray& package, const QByteArray& signature, const QByteArray& publicKey, int pieceSize)
{
    PackageSignature verifier(publicKey);
    for (qsizetype at = 0; at < package.size(); at += pieceSize)
        verifier.update(package.mid(at, pieceSize));
    return verifier.verify(signature);
}

// The group order L, little-endian.
const unsigned char groupOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                      0xa2, 0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};

// S + L in place of S: the same value modulo L, no longer in canonical form.
QByteArray withUnreducedScalar(QByteArray signature)
{
    // The scalar S is the second half of the signature, lowest byte first, so the carry moves
    // upwards: 0x20 + 0xed = 0x10d leaves 0x0d and carries 1. S is below L and L is little more
    // than 2^252, so the sum fits into 32 bytes and no carry is left over.
    unsigned carry = 0;
    for (int i = 0; i < 32; ++i) {
        const unsigned sum = unsigned(quint8(signature[32 + i])) + groupOrder[i] + carry;
        signature[32 + i] = char(sum & 0xff);
        carry = sum >> 8;
    }
    return signature;
}

// The neutral element has x = 0 and y = 1 and is encoded as y in little-endian form. Its order is
// 1, the smallest there is.
QByteArray identityPoint()
{
    QByteArray point(32, '\0');
    point[0] = 1;
    return point;
}
} // namespace

class TestPackageSignature : public QObject {
    Q_OBJECT
private slots:
    // sodium_init() returns 1 when the library is already initialised, so only a negative result
    // is an error.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void agreesWithLibsodium_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty package") << 0 << 1 << "" << true;
        QTest::newRow("one byte") << 1 << 1 << "" << true;
        // Around SHA-512's 128-byte block.
        QTest::newRow("a block less one") << 127 << 5 << "" << true;
        QTest::newRow("one block") << 128 << 128 << "" << true;
        QTest::newRow("a block and one") << 129 << 64 << "" << true;
        // 65521 is not a multiple of 128, so pieces start and end inside a block. There are 16
        // full pieces and a last one of 243 bytes.
        QTest::newRow("a megabyte in odd pieces") << (1 << 20) + 3 << 65'521 << "" << true;
        // The rows from here on use 4096 bytes because the test changes byte 1234, which has to
        // exist.
        QTest::newRow("one byte of the package changed") << 4096 << 1000 << "package" << false;
        QTest::newRow("a byte more") << 4096 << 1000 << "longer" << false;
        QTest::newRow("a bit of R flipped") << 4096 << 1000 << "R" << false;
        QTest::newRow("a bit of S flipped") << 4096 << 1000 << "S" << false;
        // The curve equation works modulo L and would still hold, so only a check that S is below
        // L can refuse this signature.
        QTest::newRow("S not reduced") << 4096 << 1000 << "S+L" << false;
        QTest::newRow("R of small order") << 4096 << 1000 << "small R" << false;
        QTest::newRow("key of small order") << 4096 << 1000 << "small key" << false;
        QTest::newRow("key not canonical") << 4096 << 1000 << "non-canonical key" << false;
        QTest::newRow("another key") << 4096 << 1000 << "other key" << false;
        // A plain Ed25519 signature of the same bytes is not a signature of the package.
        QTest::newRow("plain Ed25519 signature") << 4096 << 1000 << "pure" << false;
        QTest::newRow("signature of zeros") << 4096 << 1000 << "zeros" << false;
    }
    void agreesWithLibsodium()
    {
        QFETCH(int, size);
        QFETCH(int, pieceSize);
        QFETCH(QString, change);
        QFETCH(bool, valid);
        auto [publicKey, secretKey] = PackageSignature::generateKeyPair();
        QByteArray package = packageOf(size);
        // Signed before the change, so the signature belongs to the original bytes. A change name
        // that matches no branch leaves everything valid, and a row that expects false then fails.
        QByteArray signature = PackageSignature::sign(package, secretKey);
        QCOMPARE(signature.size(), 64);
        if (change == "package")
            package[1234] = char(package[1234] ^ 0x40);
        else if (change == "longer")
            package += 'x';
        else if (change == "R")
            signature[5] = char(signature[5] ^ 0x01);
        else if (change == "S")
            signature[40] = char(signature[40] ^ 0x01);
        else if (change == "S+L")
            signature = withUnreducedScalar(signature);
        else if (change == "small R")
            signature.replace(0, 32, identityPoint());
        else if (change == "small key")
            publicKey = identityPoint();
        else if (change == "non-canonical key")
            publicKey = QByteArray::fromHex("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
        else if (change == "other key")
            publicKey = PackageSignature::generateKeyPair().first;
        else if (change == "zeros")
            signature.fill('\0');
        else if (change == "pure") {
            unsigned long long length = 0;
            // Overwrites the 64 bytes in place. Key and package are the genuine ones, so the two
            // verifiers have to refuse it for the signing scheme alone.
            crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), &length,
                                 reinterpret_cast<const unsigned char*>(package.constData()), quint64(package.size()),
                                 reinterpret_cast<const unsigned char*>(secretKey.constData()));
        }
        // libsodium is held against the expected verdict first. If this line fails, the row is
        // wrong, not PackageSignature.
        QCOMPARE(sodiumVerifies(package, signature, publicKey), valid);
        QCOMPARE(verifiesInPieces(package, signature, publicKey, pieceSize), valid);
    }

    // Many signatures on random packages: the two verifiers never disagree.
    void randomPackagesAgree()
    {
        for (int round = 0; round < 64; ++round) {
            const auto [publicKey, secretKey] = PackageSignature::generateKeyPair();
            // Sizes run from 0 to 2999, so an empty package can come up.
            QByteArray package(int(randombytes_uniform(3000)), Qt::Uninitialized);
            randombytes_buf(package.data(), size_t(package.size()));
            QByteArray signature = PackageSignature::sign(package, secretKey);
            // Every second round flips one random bit among the 512 of the signature, so both
            // accepted and refused signatures are compared.
            if (round % 2)
                signature[int(randombytes_uniform(64))] ^= char(1 << randombytes_uniform(8));
            QCOMPARE(verifiesInPieces(package, signature, publicKey, 97), sodiumVerifies(package, signature, publicKey));
        }
    }

    void aVerifierAnswersOnce()
    {
        const auto [publicKey, secretKey] = PackageSignature::generateKeyPair();
        const QByteArray package = packageOf(500);
        PackageSignature verifier(publicKey);
        verifier.update(package);
        QVERIFY(verifier.verify(PackageSignature::sign(package, secretKey)));
        // The signature is right, yet the second answer is no: an instance is used up by verify(),
        // and each package needs a new one.
        QVERIFY(!verifier.verify(PackageSignature::sign(package, secretKey)));
    }

    void signaturesAndKeysOfTheWrongLengthFail()
    {
        const auto [publicKey, secretKey] = PackageSignature::generateKeyPair();
        const QByteArray package = packageOf(500);
        const QByteArray signature = PackageSignature::sign(package, secretKey);
        // The signature itself is valid, so only the length is wrong. The cases skip
        // sodiumVerifies(), which has a length check of its own.
        QVERIFY(!verifiesInPieces(package, signature.left(63), publicKey, 100));
        QVERIFY(!verifiesInPieces(package, signature + 'x', publicKey, 100));
        QVERIFY(!verifiesInPieces(package, signature, publicKey.left(31), 100));
        // With no key at all, update() still runs on each piece before verify() says no.
        QVERIFY(!verifiesInPieces(package, signature, QByteArray(), 100));
    }
};

// The tests need no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPackageSignature)
#include "tst_packagesignature.moc"
