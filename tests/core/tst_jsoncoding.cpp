/*
 * Checks the JSON helpers in both directions: dates against ISO 8601 text, and whole documents
 * against bytes. Decoding wants a full date and time with an explicit zone, and both directions
 * cut to whole seconds. The text and parse helpers report failure through an empty optional.
 */
#include "core/JsonCoding.h"

#include <QJsonObject>
#include <QtTest>

class JsonCodingTest : public QObject {
    Q_OBJECT
private slots:
    void decodeDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: not a date
        const QDateTime morning(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);
        QTest::newRow("utc") << "2026-03-01T08:30:00Z" << morning;
        QTest::newRow("offset") << "2026-03-01T10:30:00+02:00" << morning;
        QTest::newRow("negative offset") << "2026-03-01T03:30:00-05:00" << morning;
        // QDateTime compares to the millisecond, so this row fails if .999 is kept or rounded up.
        QTest::newRow("fraction dropped") << "2026-03-01T08:30:00.999Z" << morning;
        QTest::newRow("no zone") << "2026-03-01T08:30:00" << QDateTime();
        QTest::newRow("date only") << "2026-03-01" << QDateTime();
        QTest::newRow("impossible day") << "2026-02-30T08:30:00Z" << QDateTime();
        QTest::newRow("garbage") << "yesterday" << QDateTime();
    }
    void decodeDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto decoded = JsonCoding::decodeDate(text);
        // An invalid expected date stands for an empty optional.
        QCOMPARE(decoded.has_value(), expected.isValid());
        if (decoded)
            QCOMPARE(*decoded, expected);
    }

    void encodeDatesInUtcWholeSeconds()
    {
        const QDateTime local(QDate(2026, 3, 1), QTime(10, 30, 5, 999), Qt::OffsetFromUTC, 7200);
        QCOMPARE(JsonCoding::encodeDate(local), QString("2026-03-01T08:30:05Z"));
        // This instant is -500 ms from the epoch. Dividing towards zero would give second 0,
        // 1970-01-01T00:00:00Z; rounding down gives second -1, the expected 23:59:59.
        const QDateTime beforeEpoch(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC);
        QCOMPARE(JsonCoding::encodeDate(beforeEpoch), QString("1969-12-31T23:59:59Z"));
    }

    void serializeSortsKeysAndParsesBack()
    {
        const QByteArray bytes = JsonCoding::serialize(QJsonObject{{"zeta", 1}, {"alpha", true}, {"mid", "x"}});
        QVERIFY(bytes.indexOf("alpha") < bytes.indexOf("mid"));
        QVERIFY(bytes.indexOf("mid") < bytes.indexOf("zeta"));
        QVERIFY(bytes.contains('\n'));
        QString error;
        QVERIFY(JsonCoding::parse(bytes, &error).has_value());
        QVERIFY(!JsonCoding::parse("", &error).has_value());
        QVERIFY(!error.isEmpty());
        // A bare number is accepted as a document, and the error pointer may be left out.
        QCOMPARE(JsonCoding::parse("42")->toInt(), 42);
    }
};

QTEST_GUILESS_MAIN(JsonCodingTest)
#include "tst_jsoncoding.moc"
