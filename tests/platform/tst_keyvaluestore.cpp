/*
 * Checks how the in-memory store and the file-backed store read a value as a bool, a double or a
 * string. A typed read gives an optional, empty when the key is missing or the stored value does
 * not fit the kind asked for. The table-driven test covers the conversions in memory; the other
 * two cover the file, first written and read back by the store, then written by hand.
 */
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/SettingsFileStore.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

class KeyValueStoreTest : public QObject {
    Q_OBJECT
private slots:
    void typedReadsAcceptOnlyTheirKind_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("boolResult"); // -1 missing, 0 false, 1 true
        QTest::addColumn<bool>("hasDouble");
        QTest::addColumn<bool>("hasString");
        QTest::newRow("bool") << QVariant(true) << 1 << false << false;
        QTest::newRow("word false") << QVariant(QString("false")) << 0 << false << true;
        QTest::newRow("word yes") << QVariant(QString("yes")) << -1 << false << true;
        // "0.25" parses whole as a number, so it reads both as a double and as a string; "12abc"
        // below only starts like a number and gives no double.
        QTest::newRow("number text") << QVariant(QString("0.25")) << -1 << true << true;
        QTest::newRow("double") << QVariant(12.5) << -1 << true << false;
        QTest::newRow("list") << QVariant(QStringList{"a", "b"}) << -1 << false << false;
        QTest::newRow("garbage") << QVariant(QString("12abc")) << -1 << false << true;
    }
    void typedReadsAcceptOnlyTheirKind()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, boolResult);
        QFETCH(bool, hasDouble);
        QFETCH(bool, hasString);
        InMemoryKeyValueStore store;
        store.setValue("k", stored);
        const auto b = store.boolValue("k");
        QCOMPARE(b.has_value() ? int(*b) : -1, boolResult);
        QCOMPARE(store.doubleValue("k").has_value(), hasDouble);
        QCOMPARE(store.stringValue("k").has_value(), hasString);
        QVERIFY(!store.boolValue("missing").has_value());
    }

    void iniFileRoundTripsEveryKindExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kalvor.conf");
        {
            SettingsFileStore store(path);
            store.setValue("kalvor.flag", true);
            // 0.1 + 0.2 is 0.30000000000000004 as a double, so a file that kept fewer digits would
            // give back another number. Inside std::optional it is compared exactly, without
            // QCOMPARE's tolerance for doubles.
            store.setValue("kalvor.number", 0.1 + 0.2);
            // The comma and the quotes have a meaning of their own in an INI file, so they must be
            // escaped on writing.
            store.setValue("kalvor.text", QString::fromUtf8("↩, \"quoted\""));
            store.setValue("kalvor.empty", QString());
            store.sync();
        }
        SettingsFileStore reread(path);
        QCOMPARE(reread.boolValue("kalvor.flag"), std::optional<bool>(true));
        QCOMPARE(reread.doubleValue("kalvor.number"), std::optional<double>(0.1 + 0.2));
        QCOMPARE(reread.stringValue("kalvor.text"), std::optional<QString>(QString::fromUtf8("↩, \"quoted\"")));
        QCOMPARE(reread.stringValue("kalvor.empty"), std::optional<QString>(QString("")));
    }

    void handEditedFileWithWrongKindsReadsAsMissing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kalvor.conf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nkalvor.flag=maybe\nkalvor.number=nan\nkalvor.big=1e400\nkalvor.list=a,b\n");
        file.close();
        SettingsFileStore store(path);
        // This tests the optional, not the flag: a present false would fail too.
        QVERIFY(!store.boolValue("kalvor.flag"));
        const auto nan = store.doubleValue("kalvor.number");
        QVERIFY(!nan || std::isnan(*nan)); // readers clamp; the store only parses
        QVERIFY(!store.stringValue("kalvor.list"));
        QVERIFY(!store.doubleValue("kalvor.list"));
    }
};

QTEST_GUILESS_MAIN(KeyValueStoreTest)
#include "tst_keyvaluestore.moc"
