#include "core/JSONFileStore.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct Note {
    QString title;
    QDateTime createdAt;
    bool operator==(const Note&) const = default;
};
using Notes = QList<Note>;
}

template <>
struct JsonCodec<Notes> {
    static QJsonValue encode(const Notes& notes)
    {
        QJsonArray array;
        for (const Note& note : notes)
            array.append(QJsonObject{{"title", note.title}, {"createdAt", JsonCoding::encodeDate(note.createdAt)}});
        return array;
    }
    static std::optional<Notes> decode(const QJsonValue& json, QString* error)
    {
        if (!json.isArray()) {
            *error = "expected a list";
            return std::nullopt;
        }
        Notes notes;
        for (const QJsonValue& element : json.toArray()) {
            const auto date = JsonCoding::decodeDate(element.toObject().value("createdAt"));
            if (!element.toObject().value("title").isString() || !date) {
                *error = "a note is missing a field";
                return std::nullopt;
            }
            notes.append({element.toObject().value("title").toString(), *date});
        }
        return notes;
    }
};

namespace {
const QDateTime kMorning(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);

struct Fixture {
    QTemporaryDir base;
    JSONFileStore<Notes> store;
    explicit Fixture(bool backup, const QString& name = "quick-tasks.json")
        : store(name, "QuickTaskStore", base.path(), backup)
    {
    }
    Notes load() { return store.load(Notes{{"default", kMorning}}).result(); }
    void save(const QString& title) { store.save(Notes{{title, kMorning}}).waitForFinished(); }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList corruptCopies() const
    {
        return QDir(QFileInfo(store.filePath()).absolutePath()).entryList({"*.corrupt-*"}, QDir::Files);
    }
};
}

class JSONFileStoreTest : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesTheDefaultSilentlyAndSaveCreatesPrivateFiles()
    {
        Fixture f(false);
        LogCapture log;
        QCOMPARE(f.load(), (Notes{{"default", kMorning}}));
        QCOMPARE(log.count(), 0);
        QCOMPARE(f.store.filePath(), f.base.filePath("Kalvor/quick-tasks.json"));
        f.save("first");
        QCOMPARE(QFileInfo(f.base.filePath("Kalvor")).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        const auto filePermissions = QFileInfo(f.store.filePath()).permissions();
        QVERIFY(filePermissions & QFileDevice::ReadOwner);
        QVERIFY(!(filePermissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
        QCOMPARE(f.load(), (Notes{{"first", kMorning}}));
        QVERIFY(!QFileInfo::exists(f.store.backupPath()));
    }

    void backupHoldsThePreviousContent()
    {
        Fixture f(true, "clipboard-history.json");
        f.save("A");
        QVERIFY(!QFileInfo::exists(f.store.backupPath()));
        f.save("B");
        QVERIFY(Fixture::read(f.store.backupPath()).contains("\"A\""));
        QVERIFY(Fixture::read(f.store.filePath()).contains("\"B\""));
        f.save("C");
        QVERIFY(Fixture::read(f.store.backupPath()).contains("\"B\""));
        QVERIFY(Fixture::read(f.store.filePath()).contains("\"C\""));
    }

    void aFailedBackupCopyKeepsTheOldBackup()
    {
        Fixture f(true);
        f.save("A");
        f.save("B");
        // Something in the way of the temporary copy: the copy fails, the save stops.
        QDir().mkpath(f.store.backupPath() + ".tmp/blocker");
        LogCapture log;
        f.save("C");
        QVERIFY(Fixture::read(f.store.backupPath()).contains("\"A\""));
        QVERIFY(Fixture::read(f.store.filePath()).contains("\"B\""));
        QCOMPARE(log.messagesContaining("Failed to save quick-tasks.json: ").size(), 1);
    }

    void undecodableFilesGiveTheDefaultAndAreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty list") << QByteArray("[]") << true;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("object instead of list") << QByteArray("{\"title\": \"x\"}") << false;
        QTest::newRow("truncated") << QByteArray("[{\"title\": \"x\", \"crea") << false;
        QTest::newRow("missing field") << QByteArray("[{\"title\": \"x\"}]") << false;
        QTest::newRow("fractional date") << QByteArray("[{\"title\": \"x\", \"createdAt\": \"2026-03-01T08:30:00.250Z\"}]") << true;
    }
    void undecodableFilesGiveTheDefaultAndAreKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, decodes);
        Fixture f(false);
        Fixture::write(f.store.filePath(), content);
        LogCapture log;
        const Notes loaded = f.load();
        if (decodes) {
            QVERIFY(loaded != (Notes{{"default", kMorning}}));
            QCOMPARE(log.count(), 0);
            return;
        }
        QCOMPARE(loaded, (Notes{{"default", kMorning}}));
        QCOMPARE(log.messagesContaining("Failed to load quick-tasks.json: ").size(), 1);
        QCOMPARE(log.count(), 1);
        const QStringList aside = f.corruptCopies();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(Fixture::read(QFileInfo(f.store.filePath()).absolutePath() + "/" + aside.first()), content);
        // A later save writes a fresh file and leaves the kept copy alone.
        f.save("after");
        QCOMPARE(f.corruptCopies(), aside);
    }

    void writtenJsonHasSortedKeysAndWholeSeconds()
    {
        Fixture f(false);
        f.store.save(Notes{{"x", kMorning.addMSecs(750)}}).waitForFinished();
        const QByteArray bytes = Fixture::read(f.store.filePath());
        QVERIFY(bytes.indexOf("createdAt") < bytes.indexOf("title"));
        QVERIFY(bytes.contains("\"2026-03-01T08:30:00Z\""));
        QCOMPARE(f.load(), (Notes{{"x", kMorning}}));
    }

    void saveIntoAnImpossibleFolderLogsAndKeepsGoing()
    {
        QTemporaryDir dir;
        Fixture::write(dir.filePath("not-a-folder"), "x"); // the base is a file
        JSONFileStore<Notes> store("quick-tasks.json", "QuickTaskStore", dir.filePath("not-a-folder"), false);
        LogCapture log;
        store.save(Notes{}).waitForFinished();
        QCOMPARE(log.messagesContaining("Failed to save quick-tasks.json: ").size(), 1);
        QCOMPARE(store.load(Notes{{"default", kMorning}}).result().size(), 1);
    }

    void waitingOnAQueuedSaveNeverJumpsTheQueue()
    {
        Fixture f(false);
        QList<QFuture<void>> pending;
        for (int i = 0; i < 30; ++i)
            pending.append(f.store.save(Notes{{QString::number(i), kMorning}}));
        pending[5].waitForFinished(); // must not run save 5 here, ahead of or beside 0..4
        QVERIFY(f.store.waitForIdle(10000));
        QCOMPARE(f.load(), (Notes{{"29", kMorning}}));
    }

    void savesRunInOrderAndTheLastWins()
    {
        Fixture f(true);
        QList<QFuture<void>> pending;
        for (int i = 0; i < 50; ++i)
            pending.append(f.store.save(Notes{{QString::number(i), kMorning}}));
        QVERIFY(f.store.waitForIdle(10000));
        QCOMPARE(f.load(), (Notes{{"49", kMorning}}));
        QVERIFY(Fixture::read(f.store.backupPath()).contains("\"48\""));
    }
};

QTEST_GUILESS_MAIN(JSONFileStoreTest)
#include "tst_jsonfilestore.moc"
