/*
 * Checks that a bounded read returns a device's remaining bytes in full when they fit the limit,
 * and an empty optional, not a cut-off piece, when they do not. Files and buffers stand for
 * devices that know their size; TrickleDevice stands for sequential ones, where the end shows only
 * by reading on. The result's buffer must also be sized by the data and not by the limit.
 */
#include "platform/BoundedRead.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A pipe-like device: no size, bytes handed out in small pieces.
class TrickleDevice : public QIODevice {
public:
    explicit TrickleDevice(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        // Ready to read from the start, since readAtMost gives nothing for a closed device.
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // At most 7 bytes a call, so 100 bytes need fifteen calls: fourteen of 7 and one of 2. A
        // reader that took a short piece for the end would fail.
        const qint64 n = std::min<qint64>({maxSize, 7, m_bytes.size() - m_at});
        // -1 tells QIODevice that a sequential device has ended; 0 is left for a request of no
        // bytes while some remain.
        if (n <= 0)
            return m_at >= m_bytes.size() ? -1 : 0;
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

class BoundedReadTest : public QObject {
    Q_OBJECT
private slots:
    void readsWithinTheLimitOnly_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("sequential");
        QTest::addColumn<bool>("read");
        QTest::newRow("file, empty") << 0 << 10 << false << true;
        QTest::newRow("file, exactly the limit") << 10 << 10 << false << true;
        QTest::newRow("file, one byte over") << 11 << 10 << false << false;
        QTest::newRow("file, larger than a chunk") << 200000 << 300000 << false << true;
        QTest::newRow("pipe, exactly the limit") << 100 << 100 << true << true;
        QTest::newRow("pipe, one byte over") << 101 << 100 << true << false;
        QTest::newRow("pipe, empty") << 0 << 100 << true << true;
    }
    void readsWithinTheLimitOnly()
    {
        QFETCH(int, size);
        QFETCH(int, limit);
        QFETCH(bool, sequential);
        QFETCH(bool, read);
        QByteArray content(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            content[i] = char('a' + i % 26);
        std::optional<QByteArray> bytes;
        if (sequential) {
            TrickleDevice device(content);
            bytes = readAtMost(device, limit);
        } else {
            QTemporaryDir dir;
            QFile file(dir.filePath(QStringLiteral("data")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            // Closing writes out what is still buffered; the file then reopens at position 0 with
            // its full size.
            file.close();
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = readAtMost(file, limit);
        }
        QCOMPARE(bytes.has_value(), read);
        if (read)
            QCOMPARE(*bytes, content);
    }

    // A small file read under a generous limit keeps a buffer of its own size, not the limit's.
    void aGenerousLimitReservesNothingForItself()
    {
        QBuffer small;
        small.setData(QByteArray(300, 'x'));
        QVERIFY(small.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> bytes = readAtMost(small, 16 * 1024 * 1024);
        QVERIFY(bytes);
        QCOMPARE(bytes->size(), 300);
        // The limit is 16,777,216 bytes, so a buffer reserved from it would be far over 4096.
        QVERIFY2(bytes->capacity() < 4096, qPrintable(QString::number(bytes->capacity())));

        TrickleDevice pipe(QByteArray(300, 'y'));
        const std::optional<QByteArray> piped = readAtMost(pipe, 16 * 1024 * 1024);
        QVERIFY(piped);
        QCOMPARE(piped->size(), 300);
        QVERIFY2(piped->capacity() < 4096, qPrintable(QString::number(piped->capacity())));
    }

    void readsWhatIsLeftAfterThePosition()
    {
        QBuffer buffer;
        buffer.setData("header:body");
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The limit applies to what follows the position: 11 - 7 = 4 bytes are left and fit. From
        // 0 all 11 are left, which is over 4.
        QVERIFY(buffer.seek(7));
        QCOMPARE(readAtMost(buffer, 4), std::optional(QByteArray("body")));
        QVERIFY(buffer.seek(0));
        QCOMPARE(readAtMost(buffer, 4), std::nullopt);
    }

    void aClosedDeviceGivesNothing()
    {
        QBuffer closed;
        QCOMPARE(readAtMost(closed, 10), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(BoundedReadTest)
#include "tst_boundedread.moc"
