// Randomised model test: a small stand-in for the clipboard store drives the real queue and the
// real paged persistence with any mix of captures, pins, deletes, undos, trims and restarts;
// after the last flush the history read back from disk must equal the one in memory, clip by
// clip, and nothing removed may be left on disk.

#include "features/clipboard/persistence/ClipboardHistoryDiskFileSystem.h"
#include "features/clipboard/persistence/ClipboardHistoryJson.h"
#include "features/clipboard/persistence/ClipboardPagedHistory.h"
#include "features/clipboard/persistence/ClipboardPagedHistoryPersistence.h"
#include "features/clipboard/persistence/ClipboardPayloadCache.h"
#include "features/clipboard/persistence/ClipboardPersistenceQueue.h"
#include "platform/fake/VirtualTime.h"
#include "tst_clipboard_fixtures.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QtTest>

using namespace ClipboardFixtures;
using Change = ClipboardPersistenceChange;

namespace {

constexpr int historyLimit = 250;  // unpinned clips kept (the real store keeps 10 000)
constexpr double undoWindow = 3.0; // seconds an undo stays possible

// What the store keeps and queues, reduced to the parts that reach the disk.
class ModelStore {
public:
    ModelStore(ClipboardHistoryPersistence& persistence, VirtualTime& time)
        : m_time(time)
        , m_queue(std::make_unique<ClipboardPersistenceQueue>(persistence, time, time))
    {
    }

    QList<ClipboardCatalogEntry> catalog;
    QHash<QUuid, ClipboardItem> truth; // every clip as captured, heavy content included
    ClipboardPayloadCache cache;

    ClipboardPersistenceQueue& queue() { return *m_queue; }
    void restart(ClipboardHistoryPersistence& persistence)
    {
        m_queue = std::make_unique<ClipboardPersistenceQueue>(persistence, m_time, m_time);
        cache.clear();
        m_lastDeleted.reset();
    }

    void add(const ClipboardItem& item)
    {
        truth.insert(item.id, item);
        catalog.prepend(ClipboardCatalogEntry::make(item, 0));
        cache.store(item);
        m_queue->enqueue(Change::prepend(item));
        trim();
    }

    void togglePin(int position)
    {
        ClipboardCatalogEntry& entry = catalog[position];
        entry.isPinned = !entry.isPinned;
        truth[entry.id].isPinned = entry.isPinned;
        m_queue->enqueue(Change::replaceManifest(catalog));
    }

    void remove(int position)
    {
        const ClipboardCatalogEntry entry = catalog.takeAt(position);
        // Like the store: the deleted clip is kept as far as the cache knows it.
        m_lastDeleted = Deleted{entry.materializedItem(cache.payload(entry.id)), position, m_time.uptime()};
        cache.remove(entry.id);
        m_queue->enqueue(Change::removeItem(entry.id));
    }

    bool undo()
    {
        if (!m_lastDeleted || m_time.uptime() - m_lastDeleted->at >= undoWindow)
            return false;
        const Deleted deleted = *std::exchange(m_lastDeleted, std::nullopt);
        const int position = std::min<int>(deleted.position, int(catalog.size()));
        catalog.insert(position, ClipboardCatalogEntry::make(deleted.item, position / 250));
        cache.store(deleted.item);
        m_queue->enqueue(Change::upsertItem(deleted.item));
        m_queue->enqueue(Change::replaceManifest(catalog));
        return true;
    }

private:
    void trim()
    {
        QList<QUuid> dropped;
        int unpinned = 0;
        for (qsizetype i = 0; i < catalog.size();) {
            if (!catalog[i].isPinned && ++unpinned > historyLimit) {
                dropped.append(catalog[i].id);
                cache.remove(catalog[i].id);
                catalog.removeAt(i);
            } else {
                ++i;
            }
        }
        if (!dropped.isEmpty())
            m_queue->enqueue(Change::trimItems(dropped));
    }

    struct Deleted {
        ClipboardItem item;
        int position;
        double at;
    };
    VirtualTime& m_time;
    std::unique_ptr<ClipboardPersistenceQueue> m_queue;
    std::optional<Deleted> m_lastDeleted;
};

ClipboardItem randomClip(QRandomGenerator& random, int number)
{
    switch (random.bounded(4)) {
    case 0:
        return heavy(number);
    case 1:
        return bare(number);
    case 2:
        return text(number, QString(random.bounded(400, 1500), QLatin1Char('a' + random.bounded(26))));
    default: {
        ClipboardItem item = text(number);
        item.sourceIconData = QByteArray("icon");
        return item;
    }
    }
}

} // namespace

class HistoryModelTest : public QObject {
    Q_OBJECT

    // Everything on disk must match the model; returns a description of the first difference.
    static QString compare(const QString& base, const ModelStore& model)
    {
        ClipboardPagedHistory disk(base, true, std::make_shared<ClipboardHistoryDiskFileSystem>(false));
        const QList<ClipboardCatalogEntry> stored = disk.loadCatalog({});
        if (stored != model.catalog)
            return QStringLiteral("catalog differs: %1 stored, %2 in memory").arg(stored.size()).arg(model.catalog.size());
        QSet<QUuid> listed;
        for (const ClipboardCatalogEntry& entry : stored) {
            listed.insert(entry.id);
            const ClipboardItem expected = entry.materializedItem(ClipboardCatalogEntry::payload(model.truth.value(entry.id)));
            if (entry.materializedItem(disk.loadPayload(entry.id)) != expected)
                return QStringLiteral("content of %1 differs").arg(ClipboardHistoryJson::uuidText(entry.id));
        }
        // Nothing of a removed clip is left: no item file, no chunk record.
        for (const QString& name : QDir(disk.itemsDirectory()).entryList(QDir::Files | QDir::Hidden)) {
            const auto id = ClipboardHistoryJson::uuidFromText(name.left(36));
            if (!id || !listed.contains(*id))
                return QStringLiteral("leftover item file %1").arg(name);
        }
        for (const QString& name : QDir(disk.chunksDirectory()).entryList(QDir::Files | QDir::Hidden)) {
            for (const QJsonValue& record : JsonCoding::parse(readAll(disk.chunksDirectory() + "/" + name)).value_or(QJsonArray()).toArray()) {
                const auto id = ClipboardHistoryJson::uuidFromText(record.toObject().value("id").toString());
                if (!id || !listed.contains(*id))
                    return QStringLiteral("chunk %1 still holds a removed clip").arg(name);
            }
        }
        return {};
    }

private slots:
    void diskEqualsMemoryAfterAnySequence_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 4u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void diskEqualsMemoryAfterAnySequence()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        QTemporaryDir dir;
        VirtualTime time;

        // Start from a migrated history, so chunk files are in play.
        QList<ClipboardItem> legacy;
        for (int n = 1; n <= 260; ++n)
            legacy.append(randomClip(random, n));
        QJsonArray legacyJson;
        for (const ClipboardItem& item : legacy)
            legacyJson.append(item.toJson());
        QVERIFY(writeAll(dir.path() + "/Kalvor/clipboard-history.json", JsonCoding::serialize(legacyJson)));

        // Crash safety is not what this test is about: skip the device flushes to keep it quick.
        const auto files = std::make_shared<ClipboardHistoryDiskFileSystem>(false);
        auto persistence = std::make_unique<ClipboardPagedHistoryPersistence>(dir.path(), true, files);
        ModelStore model(*persistence, time);
        auto loaded = persistence->loadCatalog({});
        loaded.waitForFinished();
        model.catalog = loaded.result();
        for (const ClipboardItem& item : legacy)
            model.truth.insert(item.id, item);
        QCOMPARE(model.catalog.size(), 260);

        int number = 1000;
        for (int step = 0; step < 160; ++step) {
            const int roll = int(random.bounded(100));
            const int size = int(model.catalog.size());
            if (roll < 40) {
                model.add(randomClip(random, ++number));
            } else if (roll < 52 && size > 0) {
                model.togglePin(int(random.bounded(size)));
            } else if (roll < 70 && size > 0) {
                model.remove(int(random.bounded(size)));
            } else if (roll < 80) {
                model.undo();
            } else if (roll < 97) {
                time.advance(random.bounded(100) < 10 ? 12.0 : 0.05 + random.bounded(1.0));
            } else {
                // Quit and start again.
                QVERIFY(model.queue().flushAndWait(10000));
                QCoreApplication::processEvents();
                const QString difference = compare(dir.path(), model);
                QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("seed %1 step %2: %3").arg(seed).arg(step).arg(difference)));
                persistence = std::make_unique<ClipboardPagedHistoryPersistence>(dir.path(), true, files);
                model.restart(*persistence);
                auto again = persistence->loadCatalog({});
                again.waitForFinished();
                QCOMPARE(again.result(), model.catalog);
            }
            // Let finished batches report back now and then, as the event loop would.
            if (random.bounded(4) == 0) {
                persistence->waitForIdle(10000);
                QCoreApplication::processEvents();
            }
        }
        QVERIFY(model.queue().flushAndWait(10000));
        QCoreApplication::processEvents();
        const QString difference = compare(dir.path(), model);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(difference)));
    }
};

QTEST_GUILESS_MAIN(HistoryModelTest)
#include "tst_history_model.moc"
