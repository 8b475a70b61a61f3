// The clipboard history's search and intake, measured in one run beside a peer:
//   keystroke   typing a 12-character query one character at a time: each keystroke does what
//               the Clipboard tab does on a change of its search text: sets the query, keeps the
//               selection on a listed clip and reads the count and the first cards of the
//               filtered list; beside a plain scan of the same lower-cased texts for the same
//               prefix (the naive floor) and beside the 2 ms budget at 10 000 clips;
//   full list   the same query, then every listed clip read (what the strip never needs at once);
//   index only  the index's own answer per keystroke, without building the list;
//   add         one captured clip taken in (duplicate check, sorted insert, index, trim),
//               beside a plain prepend with a duplicate scan of the same texts, and as a share of
//               the 200 ms between two pasteboard polls;
//   delete+undo one clip deleted and brought back, beside removing and re-inserting it in a plain
//               list, and as a share of the same 200 ms.
// Median and 99th percentile over every measured operation.
//
//   bench_clipboard_search [--sizes 10000,50000]

#include "features/clipboard/persistence/ClipboardCatalogEntry.h"
#include "features/clipboard/persistence/ClipboardHistoryPersistence.h"
#include "features/clipboard/store/ClipboardSearchIndex.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/VirtualTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {

// A history that answers at once and writes nothing.
class NullPersistence final : public ClipboardHistoryPersistence {
public:
    bool defersHeavyPayloads() const override { return true; }
    bool supportsIncrementalChanges() const override { return true; }
    QFuture<QList<ClipboardItem>> load(QList<ClipboardItem> defaultValue) override { return QtFuture::makeReadyFuture(defaultValue); }
    QFuture<QList<ClipboardCatalogEntry>> loadCatalog(QList<ClipboardCatalogEntry> defaultValue) override
    {
        return QtFuture::makeReadyFuture(defaultValue);
    }
    QFuture<void> save(QList<ClipboardItem>) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> applyChange(ClipboardPersistenceChange) override { return QtFuture::makeReadyFuture(); }
    QFuture<std::optional<ClipboardItemPayload>> loadPayload(QUuid) override
    {
        return QtFuture::makeReadyFuture(std::optional<ClipboardItemPayload>());
    }
    QFuture<void> discardRemovedItems(QList<QUuid>) override { return QtFuture::makeReadyFuture(); }
    bool waitForIdle(int) override { return true; }
};

const char* const vocabulary[] = {"meeting", "notes", "the", "release", "build", "deploy", "fix", "user", "report", "invoice",
                                  "address", "password", "reset", "link", "review", "draft", "schedule", "budget", "client", "server", "kitchen", "garden",
                                  "planet", "quarter", "window", "station", "message", "account", "holiday", "project", "contract", "payment", "morning",
                                  "evening", "ticket", "travel", "museum", "history", "science", "network"};

QString words(QRandomGenerator& random, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i) {
        QString word = QString::fromLatin1(vocabulary[random.bounded(int(std::size(vocabulary)))]);
        if (random.bounded(5) == 0)
            word += QString::number(random.bounded(1000));
        list.append(word);
    }
    return list.join(QLatin1Char(' '));
}

QList<ClipboardItem> makeHistory(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    QList<ClipboardItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.kind = random.bounded(10) == 0 ? ClipboardItem::Kind::Link : ClipboardItem::Kind::Text;
        item.preview = words(random, 4 + random.bounded(60));
        item.title = item.preview->left(80);
        item.sourceAppName = random.bounded(2) ? QStringLiteral("Editor") : QStringLiteral("Browser");
        item.createdAt = start.addSecs(count - i);
        items.append(item);
    }
    return items;
}

struct Figures {
    QList<double> values; // microseconds
    void add(qint64 nanoseconds) { values.append(nanoseconds / 1000.0); }
    double percentile(double p) const
    {
        if (values.isEmpty())
            return 0;
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype index = std::min(sorted.size() - 1, qsizetype(p * double(sorted.size())));
        return sorted.at(index);
    }
    double median() const { return percentile(0.5); }
    double p99() const { return percentile(0.99); }
    double max() const { return percentile(1.0); }
};

// For work the plain list cannot do the same way (sorted view, index, write-behind): how many
// times the plain list's cost, and its share of the 200 ms between two pasteboard polls.
void printCostRow(const char* what, const Figures& ours, const Figures& peer)
{
    std::printf("  %-12s median %8.1f us  p99 %8.1f us  max %8.1f us   plain %8.1f / %8.1f us   ours/plain median %6.1fx   p99 is %.2f%% of a 200 ms poll\n",
                what, ours.median(), ours.p99(), ours.max(), peer.median(), peer.p99(), ours.median() / std::max(peer.median(), 0.001),
                100.0 * ours.p99() / 200000.0);
}

void printRow(const char* what, const Figures& ours, const Figures& peer)
{
    std::printf("  %-12s median %8.1f us  p99 %8.1f us  max %8.1f us   plain %8.1f / %8.1f us   ratio (plain/ours) median %5.1fx  p99 %5.1fx\n",
                what, ours.median(), ours.p99(), ours.max(), peer.median(), peer.p99(), peer.median() / std::max(ours.median(), 0.001),
                peer.p99() / std::max(ours.p99(), 0.001));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes{10000, 50000};
    const QStringList arguments = app.arguments();
    const qsizetype sizesAt = arguments.indexOf(QStringLiteral("--sizes"));
    if (sizesAt >= 0 && sizesAt + 1 < arguments.size()) {
        sizes.clear();
        for (const QString& size : arguments.at(sizesAt + 1).split(QLatin1Char(',')))
            sizes.append(size.toInt());
    }
    const QStringList queries{QStringLiteral("release note"), QStringLiteral("deploy serve"), QStringLiteral("garden plane"),
                              QStringLiteral("invoice 4711"), QStringLiteral("user passwor"), QStringLiteral("the morning "), QStringLiteral("museum histo"),
                              QStringLiteral("budget quart")};

    for (const int size : sizes) {
        const QList<ClipboardItem> history = makeHistory(size, 7);
        VirtualTime time;
        FakeEnvironment environment;
        NullPersistence persistence;
        ClipboardStore store({persistence, time, time, environment}, false);
        QElapsedTimer loadTimer;
        loadTimer.start();
        store.replaceHistoryInMemory(history); // the whole list at once, no trim
        const double loadMs = loadTimer.nsecsElapsed() / 1e6;
        // The index is built on a worker thread meanwhile; a search before it is in goes through
        // the entries themselves (same answers, more time).
        Figures whileIndexing;
        qsizetype indexingChecksum = 0;
        for (const QString& query : {QStringLiteral("re"), QStringLiteral("release note"), QStringLiteral("invoice 4711")}) {
            if (!store.isIndexing())
                break;
            QElapsedTimer timer;
            timer.start();
            store.setSearchQuery(query);
            indexingChecksum += store.filteredCount();
            whileIndexing.add(timer.nsecsElapsed());
        }
        store.setSearchQuery(QString());
        while (store.isIndexing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double readyMs = loadTimer.nsecsElapsed() / 1e6;
        ClipboardSearchIndex rebuilt;
        loadTimer.restart();
        rebuilt.rebuild(store.catalog());
        const double indexMs = loadTimer.nsecsElapsed() / 1e6;

        // The plain scan's corpus: the same texts, lower-cased once.
        QList<QString> plain;
        plain.reserve(history.size());
        for (const ClipboardItem& item : history)
            plain.append((item.title + QLatin1Char('\n') + item.preview.value_or(QString()) + QLatin1Char('\n')
                          + item.sourceAppName.value_or(QString()))
                             .toLower());

        Figures keystroke, fullList, index, scan;
        qsizetype matchesChecksum = 0;
        for (const QString& query : queries) {
            for (qsizetype length = 1; length <= query.size(); ++length) {
                const QString prefix = query.left(length);
                QElapsedTimer timer;
                timer.start();
                store.setSearchQuery(prefix);
                store.ensureSelectionIsVisible();
                const qsizetype listed = store.filteredCount();
                for (qsizetype i = 0; i < std::min<qsizetype>(listed, 12); ++i)
                    matchesChecksum += store.filteredItemAt(i)->title.size();
                matchesChecksum += listed;
                keystroke.add(timer.nsecsElapsed());

                timer.restart();
                store.setSearchQuery(prefix);
                matchesChecksum += store.filteredItems().size();
                fullList.add(timer.nsecsElapsed());

                timer.restart();
                const auto answer = store.searchIndex().matchingSlots(prefix.toLower(), size);
                matchesChecksum += answer ? answer->size() : 0;
                index.add(timer.nsecsElapsed());

                timer.restart();
                const QString lowered = prefix.toLower();
                qsizetype found = 0;
                for (const QString& text : std::as_const(plain)) {
                    if (text.contains(lowered))
                        ++found;
                }
                matchesChecksum += found;
                scan.add(timer.nsecsElapsed());
            }
        }
        store.setSearchQuery(QString());

        // Intake: a run of captures, written behind as the application does.
        Figures add, plainAdd, undo, plainUndo;
        QRandomGenerator random(11);
        QList<QString> plainList = plain;
        for (int i = 0; i < 200; ++i) {
            ClipboardItem item;
            item.id = QUuid::createUuid();
            item.preview = words(random, 12) + QString::number(i);
            item.title = item.preview->left(80);
            item.createdAt = QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i);
            QElapsedTimer timer;
            timer.start();
            store.add(item);
            add.add(timer.nsecsElapsed());
            time.advance(0.2); // the capture poll

            timer.restart();
            const QString text = item.preview->toLower();
            const qsizetype existing = plainList.indexOf(text);
            if (existing >= 0)
                plainList.removeAt(existing);
            plainList.prepend(text);
            plainAdd.add(timer.nsecsElapsed());
        }
        // Delete with undo, one every few seconds.
        for (int i = 0; i < 200; ++i) {
            const ClipboardItem victim = *store.resolvedItem(store.catalog().at(store.catalogCount() / 2).id);
            QElapsedTimer timer;
            timer.start();
            store.deleteItem(victim);
            store.undoLastDelete();
            undo.add(timer.nsecsElapsed());
            time.advance(1.0);

            timer.restart();
            const qsizetype middle = plainList.size() / 2;
            const QString taken = plainList.takeAt(middle);
            plainList.insert(middle, taken);
            plainUndo.add(timer.nsecsElapsed());
        }
        time.advance(1);

        std::printf("%d clips (history taken in %.0f ms on the GUI thread; the search index, %.0f ms when built in one go, is built "
                    "on a worker and was in after %.0f ms; checksum %lld)\n",
                    size, loadMs, indexMs, readyMs, static_cast<long long>(matchesChecksum + indexingChecksum));
        if (!whileIndexing.values.isEmpty())
            std::printf("  a search while the index is built: median %.1f ms, max %.1f ms (%lld searches)\n", whileIndexing.median() / 1000.0,
                        whileIndexing.max() / 1000.0, static_cast<long long>(whileIndexing.values.size()));
        printRow("keystroke", keystroke, scan);
        printRow("full list", fullList, scan);
        printRow("index only", index, scan);
        std::printf("  keystroke budget 2000 us: p99 uses %.0f%% of it, slowest %.0f%%\n", 100.0 * keystroke.p99() / 2000.0,
                    100.0 * keystroke.max() / 2000.0);
        printCostRow("add", add, plainAdd);
        printCostRow("delete+undo", undo, plainUndo);
        std::fflush(stdout);
    }
    return 0;
}
