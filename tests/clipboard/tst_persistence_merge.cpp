// Merging the queued history changes into one batch.

#include "features/clipboard/persistence/ClipboardPersistenceMergePolicy.h"
#include "tst_clipboard_fixtures.h"

#include <QtTest>

using namespace ClipboardFixtures;
using Change = ClipboardPersistenceChange;
using Batch = QList<ClipboardPersistenceChange>;

// QtTest's addColumn and QFETCH carry Batch values through Qt's metatype system, which has to know
// the element type of the list.
Q_DECLARE_METATYPE(ClipboardPersistenceChange)

namespace {

// The ids differ from each other and from the others in the table (1 to 3, 0x77 and 0x78), so no
// row has two changes on one clip by accident.
ClipboardItem itemA() { return text(0xA); }
ClipboardItem itemB() { return text(0xB); }
ClipboardItem itemX() { return text(0x10); }
ClipboardItem itemY() { return text(0x11); }

QList<ClipboardCatalogEntry> snapshot(std::initializer_list<ClipboardItem> items)
{
    QList<ClipboardCatalogEntry> entries;
    for (const ClipboardItem& item : items)
        entries.append(ClipboardCatalogEntry::make(item, 0));
    return entries;
}

// A readable form for failure messages: kinds and ids only.
QString describe(const Batch& batch)
{
    QStringList parts;
    for (const Change& change : batch) {
        QStringList ids;
        // Keeps the last four hex digits and drops leading zeros, so 000a prints as a. Titles and
        // pins are left out: itemA and laterA print alike, and a merge that kept the wrong one of
        // them would fail with the same text on both sides.
        for (const QUuid& id : change.ids())
            ids.append(QString::number(id.toString(QUuid::WithoutBraces).right(4).toInt(nullptr, 16), 16));
        parts.append(Change::kindName(change.kind()) + QLatin1Char('(') + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

// QtTest runs coalesce() once for each row that coalesce_data() adds. The rows show the rule the
// policy keeps: changes are grouped in a fixed order to merge them, but the queue is cut into runs
// where that order would change the outcome, and a change does not cross a cut. The last test
// looks at the cuts themselves.
class MergePolicyTest : public QObject {
    Q_OBJECT

private slots:
    void coalesce_data()
    {
        QTest::addColumn<Batch>("queue");
        QTest::addColumn<Batch>("expected");

        // laterA and laterX keep the ids of itemA and itemX with one field changed, which tells
        // the surviving copy from the earlier one.
        ClipboardItem laterA = itemA();
        laterA.title = QStringLiteral("A again");
        ClipboardItem laterX = itemX();
        laterX.isPinned = true;
        const auto M1 = snapshot({itemA()});
        const auto M2 = snapshot({itemB(), itemA()});
        const QUuid R = idFor(0x77), t = idFor(0x78), a = idFor(1), b = idFor(2), c = idFor(3);

        QTest::newRow("empty") << Batch{} << Batch{};
        QTest::newRow("two prepends keep their order")
            << Batch{Change::prepend(itemA()), Change::prepend(itemB())}
            << Batch{Change::prepend(itemA()), Change::prepend(itemB())};
        // Replaying B and then A leaves A in front, as the full queue would, so the first prepend
        // of A can go.
        QTest::newRow("re-prepend moves to the end with the later item")
            << Batch{Change::prepend(itemA()), Change::prepend(itemB()), Change::prepend(laterA)}
            << Batch{Change::prepend(itemB()), Change::prepend(laterA)};
        QTest::newRow("upserts of one id collapse to the later")
            << Batch{Change::upsertItem(itemX()), Change::upsertItem(laterX)}
            << Batch{Change::upsertItem(laterX)};
        QTest::newRow("upsert order follows each id's last upsert")
            << Batch{Change::upsertItem(itemX()), Change::upsertItem(itemY()), Change::upsertItem(laterX)}
            << Batch{Change::upsertItem(itemY()), Change::upsertItem(laterX)};
        QTest::newRow("repeated removal stays repeated")
            << Batch{Change::removeItem(R), Change::removeItem(R)}
            << Batch{Change::removeItem(R), Change::removeItem(R)};
        QTest::newRow("trims fold into one")
            << Batch{Change::trimItems({a, b}), Change::trimItems({b, c})}
            << Batch{Change::trimItems({a, b, c})};
        QTest::newRow("a capture between two snapshots is not lost")
            << Batch{Change::replaceManifest(M1), Change::prepend(itemX()), Change::replaceManifest(M2)}
            << Batch{Change::replaceManifest(M1), Change::prepend(itemX()), Change::replaceManifest(M2)};
        QTest::newRow("two snapshots in a row keep the last")
            << Batch{Change::replaceManifest(M1), Change::replaceManifest(M2)}
            << Batch{Change::replaceManifest(M2)};
        // The order inside a run is prepend, upsert, removal, trim, snapshot. No two of these
        // changes clash, so one run holds all five.
        QTest::newRow("fixed group order when nothing conflicts")
            << Batch{Change::trimItems({t}), Change::prepend(itemA()), Change::replaceManifest(M1), Change::removeItem(R), Change::upsertItem(itemX())}
            << Batch{Change::prepend(itemA()), Change::upsertItem(itemX()), Change::removeItem(R), Change::trimItems({t}), Change::replaceManifest(M1)};
        QTest::newRow("prepend then removal of the same clip keeps both, prepend first")
            << Batch{Change::prepend(itemA()), Change::removeItem(itemA().id)}
            << Batch{Change::prepend(itemA()), Change::removeItem(itemA().id)};

        // Orders the fixed grouping would get wrong: the queue is cut there.
        QTest::newRow("undo right after delete: removal stays before the restore")
            << Batch{Change::removeItem(itemA().id), Change::upsertItem(itemA()), Change::replaceManifest(M1)}
            << Batch{Change::removeItem(itemA().id), Change::upsertItem(itemA()), Change::replaceManifest(M1)};
        // In a single run the snapshot would go last, and M1, which lists only A, would take B out
        // of the list again.
        QTest::newRow("capture after a pin: the snapshot does not overwrite the capture")
            << Batch{Change::replaceManifest(M1), Change::prepend(itemB())}
            << Batch{Change::replaceManifest(M1), Change::prepend(itemB())};
        QTest::newRow("trim after a snapshot that still lists the clip")
            << Batch{Change::replaceManifest(M2), Change::trimItems({itemB().id})}
            << Batch{Change::replaceManifest(M2), Change::trimItems({itemB().id})};
        // The cut falls after the snapshot. The second run holds the removal and the prepend,
        // which touch different clips, so the fixed order puts the prepend first.
        QTest::newRow("delete after a snapshot that still lists the clip")
            << Batch{Change::replaceManifest(M1), Change::removeItem(itemA().id), Change::prepend(itemX())}
            << Batch{Change::replaceManifest(M1), Change::prepend(itemX()), Change::removeItem(itemA().id)};
        // Trims come after prepends in a run, so without a cut A would be captured and then
        // trimmed away.
        QTest::newRow("re-capture of a trimmed clip")
            << Batch{Change::trimItems({itemA().id}), Change::prepend(itemA())}
            << Batch{Change::trimItems({itemA().id}), Change::prepend(itemA())};
        QTest::newRow("prepend after an upsert of the same clip")
            << Batch{Change::upsertItem(itemA()), Change::prepend(laterA)}
            << Batch{Change::upsertItem(itemA()), Change::prepend(laterA)};
        // The cut is before the first upsert of A, because the removal of A has to stay ahead of
        // it. The first run drops the earlier X, the second drops the earlier A and M1: eight
        // changes become five.
        QTest::newRow("each run still merges")
            << Batch{Change::prepend(itemX()), Change::prepend(itemY()), Change::prepend(laterX), Change::removeItem(itemA().id),
                     Change::upsertItem(itemA()), Change::upsertItem(laterA), Change::replaceManifest(M1), Change::replaceManifest(M2)}
            << Batch{Change::prepend(itemY()), Change::prepend(laterX), Change::removeItem(itemA().id),
                     Change::upsertItem(laterA), Change::replaceManifest(M2)};
    }
    void coalesce()
    {
        QFETCH(Batch, queue);
        QFETCH(Batch, expected);
        const Batch merged = ClipboardPersistenceMergePolicy::coalesce(queue);
        QVERIFY2(merged == expected, qPrintable(QStringLiteral("got [%1], expected [%2]").arg(describe(merged), describe(expected))));
    }

    void runsSplitOnlyWhereNeeded()
    {
        // Only the upsert of A clashes, as upserts go ahead of removals in a run. So the two
        // prepends and the removal make the first run, the upsert and the snapshot the second.
        const Batch queue{Change::prepend(itemA()), Change::prepend(itemB()), Change::removeItem(itemA().id),
                          Change::upsertItem(itemA()), Change::replaceManifest(snapshot({itemA(), itemB()}))};
        const QList<Batch> runs = ClipboardPersistenceMergePolicy::conflictFreeRuns(queue);
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].size(), 3);
        QCOMPARE(runs[1].size(), 2);
    }
};

QTEST_GUILESS_MAIN(MergePolicyTest)
#include "tst_persistence_merge.moc"
