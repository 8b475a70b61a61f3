// Applies random batches to a real paged clipboard history until it is killed (or has applied the
// given number of batches), journaling every batch before and after it is stored. See
// paged_crash_trial.h.
//
//   paged_crash_worker <folder> <seed> <journal> [batches]

#include "features/clipboard/persistence/ClipboardPersistenceMergePolicy.h"
#include "paged_crash_trial.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace PagedCrashTrial;
using Change = ClipboardPersistenceChange;

namespace {

int journalFd = -1;

// One write per line: a kill never leaves half a line.
void journal(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // A short or failed write ends the process at once with exit code 4, so no batch is stored
    // without its line in the journal.
    if (::write(journalFd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::_Exit(4);
}

// What one undo needs: the entry with its pin, and its place in the list when it was deleted.
struct Deleted {
    ClipboardCatalogEntry entry;
    qsizetype index = 0;
};

} // namespace

// Keeps `catalog` as a model of what the history should hold: every operation changes the model
// and queues the matching change, and the journal records the model. Exit code 2 means bad
// arguments or no journal, 3 a failed save or batch, 4 a failed journal write.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: paged_crash_worker <folder> <seed> <journal> [batches]\n");
        return 2;
    }
    const QString folder = args.at(1);
    QRandomGenerator random(args.at(2).toUInt());
    const int batches = args.size() > 4 ? args.at(4).toInt() : 100000;
    journalFd = ::open(QFile::encodeName(args.at(3)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (journalFd < 0)
        return 2;
    QDir().mkpath(folder);

    ClipboardPagedHistory history(folder, true, std::make_shared<ClipboardHistoryDiskFileSystem>());
    QList<ClipboardCatalogEntry> catalog = history.loadCatalog({});
    history.removeOrphans();
    int next = 1;
    if (catalog.isEmpty()) {
        // A fresh history starts with a full save, sometimes over more than one chunk.
        const int initial = int(random.bounded(320));
        QList<ClipboardItem> items;
        // Counts down so the highest number heads the list, as later captures leave it: 3 gives "3
        // 2 1".
        for (int n = initial; n >= 1; --n)
            items.append(clip(n));
        QList<ClipboardCatalogEntry> expected;
        for (const ClipboardItem& item : items)
            expected.append(ClipboardCatalogEntry::make(item, 0));
        // The state is worked out before saving, because a kill during the save is judged against
        // this line or an empty history.
        journal(QStringLiteral("B 0 ") + stateOf(expected));
        if (!items.isEmpty() && !history.save(items))
            return 3;
        catalog = history.loadCatalog({});
        journal(QStringLiteral("A 0"));
        next = initial + 1;
    } else {
        for (const ClipboardCatalogEntry& entry : catalog)
            next = std::max(next, numberOf(entry.id).value_or(0) + 1);
        // Both lines go in one write: with "B 0" alone, an empty history would also pass as the
        // state before it.
        journal(QStringLiteral("B 0 ") + stateOf(catalog) + QStringLiteral("\nA 0"));
    }

    const qsizetype limit = 40 + random.bounded(40);
    std::optional<Deleted> lastDeleted;
    QList<std::pair<int, QUuid>> removals; // batch number, clip
    // Needs a non-empty catalog; the first branch below takes every roll when the list is empty.
    auto randomIndex = [&] { return qsizetype(random.bounded(int(catalog.size()))); };
    // Drops unpinned clips from the end of the list. Pinned ones stay, even if that leaves more
    // than `max`: "5 4* 3 2*" cut to 2 loses 3, then 5.
    auto trimOver = [&](qsizetype max) {
        QList<QUuid> trimmed;
        for (qsizetype i = catalog.size() - 1; i >= 0 && catalog.size() > max; --i) {
            if (!catalog.at(i).isPinned) {
                trimmed.append(catalog.at(i).id);
                catalog.removeAt(i);
            }
        }
        return trimmed;
    };

    for (int batch = 1; batch <= batches; ++batch) {
        QList<Change> queued;
        const int operations = 1 + int(random.bounded(5));
        for (int op = 0; op < operations; ++op) {
            const int roll = int(random.bounded(100));
            if (roll < 35 || catalog.isEmpty()) {
                const ClipboardItem item = clip(next++);
                catalog.prepend(ClipboardCatalogEntry::make(item, 0));
                queued.append(Change::prepend(item));
                if (const QList<QUuid> trimmed = trimOver(limit); !trimmed.isEmpty())
                    queued.append(Change::trimItems(trimmed));
            } else if (roll < 50) {
                // Copied again: the old clip goes, a new one heads the list (pinned if it was).
                const qsizetype index = randomIndex();
                const ClipboardCatalogEntry old = catalog.takeAt(index);
                queued.append(Change::removeItem(old.id));
                ClipboardItem item = clip(next++);
                item.isPinned = old.isPinned;
                catalog.prepend(ClipboardCatalogEntry::make(item, 0));
                queued.append(Change::prepend(item));
                removals.append({batch, old.id});
            } else if (roll < 62) {
                const qsizetype index = randomIndex();
                catalog[index].isPinned = !catalog[index].isPinned;
                queued.append(Change::replaceManifest(catalog));
            } else if (roll < 77) {
                const qsizetype index = randomIndex();
                // Only the latest delete can be undone; this replaces an earlier one.
                lastDeleted = Deleted{catalog.takeAt(index), index};
                queued.append(Change::removeItem(lastDeleted->entry.id));
                removals.append({batch, lastDeleted->entry.id});
            } else if (roll < 87) {
                if (!lastDeleted)
                    continue;
                // The list may have shrunk since the delete: index 9 in a list of 6 becomes 6, the
                // end.
                catalog.insert(std::min(lastDeleted->index, catalog.size()), lastDeleted->entry);
                const std::optional<int> n = numberOf(lastDeleted->entry.id);
                // Content follows from the number alone, so it is rebuilt here; only the pin has
                // to be carried over.
                ClipboardItem restored = clip(n.value_or(0));
                restored.isPinned = lastDeleted->entry.isPinned;
                queued.append(Change::upsertItem(restored));
                queued.append(Change::replaceManifest(catalog));
                // Without this the restored clip would still fall due below, and its content would
                // be discarded while it is listed.
                removals.removeIf([&](const auto& removal) { return removal.second == lastDeleted->entry.id; });
                lastDeleted.reset();
            } else {
                // Aims to drop one to three clips; the floor of 0 matters for lists shorter than
                // that.
                if (const QList<QUuid> trimmed = trimOver(std::max<qsizetype>(0, catalog.size() - 1 - random.bounded(3))); !trimmed.isEmpty())
                    queued.append(Change::trimItems(trimmed));
            }
        }
        // Nothing is queued when an undo had nothing to restore or a trim met only pinned clips.
        // The model is unchanged then, and the batch number is missing from the journal.
        if (queued.isEmpty())
            continue;
        // Must come before the batch is applied, or a kill in between could leave a stored state
        // the journal doesn't know.
        journal(QStringLiteral("B %1 %2").arg(batch).arg(stateOf(catalog)));
        if (!history.applyBatch(ClipboardPersistenceMergePolicy::coalesce(queued)))
            return 3;
        journal(QStringLiteral("A %1").arg(batch));

        // The content of deleted clips is dropped once undo can no longer bring them back.
        QList<QUuid> due;
        for (auto it = removals.begin(); it != removals.end();) {
            // A clip removed in batch 10 falls due after batch 14 at the earliest, and later while
            // it is still the one undo would restore.
            if (batch - it->first >= 4 && !(lastDeleted && lastDeleted->entry.id == it->second)) {
                due.append(it->second);
                it = removals.erase(it);
            } else {
                ++it;
            }
        }
        // Runs after the "A" line, so a kill in here must still load exactly the finished state.
        if (!due.isEmpty())
            history.discardRemovedItems(due);
    }
    return 0;
}
