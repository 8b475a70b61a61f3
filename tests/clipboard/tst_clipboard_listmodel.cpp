// The list model over the listed clips: rows follow the history and the search with the row
// signals a view needs (checked throughout by QAbstractItemModelTester), and each row carries what
// a card shows.

#include "tst_clipboard_fixtures.h"

#include "features/clipboard/store/ClipboardListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace ClipboardFixtures;

namespace {

// The model's rows as clip ids.
QList<QUuid> rowsOf(const ClipboardListModel& model)
{
    // The ids are read through index() and data(), the way a view reads them, so comparing the
    // result with the store's own list checks the row order and the id role together.
    QList<QUuid> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.data(model.index(row), ClipboardListModel::IdRole).toUuid());
    return rows;
}

// Every row signal the model sends, in order, as short words.
struct RowSignals {
    // Filled by the lambdas below, which hold this struct's address. The model is the context of
    // the connections, so they end with the model and not with the struct, which must stay in
    // place while the model can still change rows.
    QStringList seen;
    explicit RowSignals(ClipboardListModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) { seen.append(QStringLiteral("insert %1-%2").arg(first).arg(last)); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) { seen.append(QStringLiteral("remove %1-%2").arg(first).arg(last)); });
        // Qt gives the target of a move as the row the clip is put before, counted while the clip
        // is still in its old place. For a move downwards the target is therefore one more than
        // the row the clip ends on.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                             seen.append(QStringLiteral("move %1 to %2").arg(first).arg(to));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { seen.append(QStringLiteral("reset")); });
        // The model's own signal goes into the same list as Qt's, so a test can check that it
        // falls after the last removal and before the first insertion.
        QObject::connect(&model, &ClipboardListModel::rowsRemovedBeforeInsertion, &model, [this] { seen.append(QStringLiteral("handover")); });
    }
    // Empties the record as it returns it, so the next check sees only the signals sent since this
    // one.
    QStringList take() { return std::exchange(seen, {}); }
};

} // namespace

// Each test builds its own store through the harness and takes the model from it. Changes to the
// store reach the rows when the event loop turns, so the tests call processEvents() where a batch
// of changes should become row signals.
class ClipboardListModelTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheHistory_data();
    void rowsFollowTheHistory();
    void searchRemovesAndInsertsRuns();
    void scatteredChangesReplaceEveryRowOnce();
    void loadedHistoryArrivesAsOneInsertion();
    void rowsCarryWhatACardShows();
    void rowsReadTheStoreBetweenSyncs();
};

void ClipboardListModelTest::rowsFollowTheHistory_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    // Clips 1..5 listed newest first: 5 4 3 2 1.
    QTest::newRow("a new clip") << "add" << QStringList{"insert 0-0"};
    // Clip 3 sits on row 2. Its content comes back under another id, so for the model one row
    // leaves and a different one arrives, which is not a move.
    QTest::newRow("the same text again") << "recopy" << QStringList{"remove 2-2", "handover", "insert 0-0"};
    QTest::newRow("a deletion") << "delete" << QStringList{"remove 1-1"};
    // The clip leaves and returns in two separate turns. Neither turn has both a removal and an
    // insertion, so no handover is expected.
    QTest::newRow("the deletion undone") << "undo" << QStringList{"remove 1-1", "insert 1-1"};
    QTest::newRow("a pin moves the clip up") << "pin" << QStringList{"move 3 to 0"};
    // The pin brings clip 2 from row 3 to the top, giving 2 5 4 3 1. Unpinned, it belongs before
    // clip 1, which is on row 4, so the move reads 0 to 4 although the clip ends on row 3.
    QTest::newRow("an unpin moves it back") << "unpin" << QStringList{"move 3 to 0", "move 0 to 4"};
}

void ClipboardListModelTest::rowsFollowTheHistory()
{
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 5; ++n)
        store.add(copiedText(n));
    // Lets the first five clips reach the model before the recorder and the spy are attached, so
    // that only the signals of the action are compared.
    QCoreApplication::processEvents();
    ClipboardListModel& model = *store.listModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    RowSignals rows(model);
    QSignalSpy counts(&model, &ClipboardListModel::countChanged);

    // The model follows one event-loop turn later.
    QCOMPARE(model.rowCount(), 5);
    if (action == QLatin1String("add")) {
        store.add(copiedText(6));
    } else if (action == QLatin1String("recopy")) {
        store.add(withID(copiedText(3), 7)); // same content as clip 3, a new id
    } else if (action == QLatin1String("delete")) {
        store.deleteItem(copiedText(4));
    } else if (action == QLatin1String("undo")) {
        store.deleteItem(copiedText(4));
        // The deletion has to reach the model in a turn of its own. Undone within the same turn,
        // the list would be back as it was, with neither a removal nor an insertion to see.
        QCoreApplication::processEvents();
        store.undoLastDelete();
    } else if (action == QLatin1String("pin")) {
        store.togglePinned(copiedText(2));
    } else if (action == QLatin1String("unpin")) {
        store.togglePinned(copiedText(2));
        QCoreApplication::processEvents();
        store.togglePinned(copiedText(2));
    }
    QCoreApplication::processEvents();
    QCOMPARE(rows.take(), expected);
    QCOMPARE(rowsOf(model), ids(store.filteredItems()));
    QCOMPARE(model.count(), model.rowCount());
    // Copying again swaps one row for another and a pin only reorders, so the count stays 5 and
    // must not be announced. The undone deletion does announce it, because the count goes to 4 and
    // back in two turns.
    QCOMPARE(counts.isEmpty(), action == QLatin1String("recopy") || action == QLatin1String("pin") || action == QLatin1String("unpin"));
}

void ClipboardListModelTest::searchRemovesAndInsertsRuns()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    // Newest first: 6 5 4 3 2 1; the odd ones mention cats.
    for (int n = 1; n <= 6; ++n)
        store.add(copiedText(n, n % 2 ? QStringLiteral("a cat %1").arg(n) : QStringLiteral("a dog %1").arg(n)));
    QCoreApplication::processEvents();
    ClipboardListModel& model = *store.listModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    RowSignals rows(model);

    store.setSearchQuery(QStringLiteral("c"));
    store.setSearchQuery(QStringLiteral("ca"));
    store.setSearchQuery(QStringLiteral("cat")); // typed within one turn: one change
    QCoreApplication::processEvents();
    // The dogs 6, 4 and 2 are on rows 0, 2 and 4. The runs go from the bottom up, so a removal
    // does not shift the row numbers of those still to be removed.
    QCOMPARE(rows.take(), (QStringList{"remove 4-4", "remove 2-2", "remove 0-0"}));
    QCOMPARE(rowsOf(model), (QList<QUuid>{idFor(5), idFor(3), idFor(1)}));
    store.setSearchQuery(QStringLiteral("cat 3"));
    QCoreApplication::processEvents();
    QCOMPARE(rows.take(), (QStringList{"remove 2-2", "remove 0-0"}));
    store.setSearchQuery(QString());
    QCoreApplication::processEvents();
    // Insertions run from the top down: 6 5 4 take rows 0 to 2 and push clip 3 to row 3, then 2 1
    // follow on rows 4 and 5.
    QCOMPARE(rows.take(), (QStringList{"insert 0-2", "insert 4-5"}));
    QCOMPARE(rowsOf(model), ids(store.filteredItems()));
    // From the cats to the dogs: the rows that leave go before the others come in.
    store.setSearchQuery(QStringLiteral("cat"));
    QCoreApplication::processEvents();
    rows.take();
    store.setSearchQuery(QStringLiteral("dog"));
    QCoreApplication::processEvents();
    // The two searches share no clip, so the three cats leave as one run and the three dogs arrive
    // as one run.
    QCOMPARE(rows.take(), (QStringList{"remove 0-2", "handover", "insert 0-2"}));
    QCOMPARE(rowsOf(model), (QList<QUuid>{idFor(6), idFor(4), idFor(2)}));
}

void ClipboardListModelTest::scatteredChangesReplaceEveryRowOnce()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    // The count is even and every second clip matches, so the search leaves count / 2 separate
    // runs to remove. That is the limit plus 5, which passes it whatever its value.
    const int count = int(ClipboardListModel::maximumRunsBeforeReplacingAll) * 2 + 10;
    for (int n = 1; n <= count; ++n)
        store.add(copiedText(n, n % 2 ? QStringLiteral("odd %1").arg(n) : QStringLiteral("even %1").arg(n)));
    QCoreApplication::processEvents();
    ClipboardListModel& model = *store.listModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    RowSignals rows(model);
    store.setSearchQuery(QStringLiteral("odd"));
    QCoreApplication::processEvents();
    // Every row leaves, then the new list comes in (not a reset, which would make the strip drop
    // the cards it shows).
    QCOMPARE(rows.take(), (QStringList{QStringLiteral("remove 0-%1").arg(count - 1), "handover", QStringLiteral("insert 0-%1").arg((count + 1) / 2 - 1)}));
    QCOMPARE(rowsOf(model), ids(store.filteredItems()));
    QCOMPARE(model.rowCount(), (count + 1) / 2);
    // Back to every clip: the rows come in in scattered runs, again all at once.
    store.setSearchQuery(QString());
    QCoreApplication::processEvents();
    // The odd clips are listed before and after, so run by run none of them would leave. They are
    // removed here because the replacement takes the whole list once the runs are too many.
    QCOMPARE(rows.take(), (QStringList{QStringLiteral("remove 0-%1").arg((count + 1) / 2 - 1), "handover", QStringLiteral("insert 0-%1").arg(count - 1)}));
    QCOMPARE(rowsOf(model), ids(store.filteredItems()));
}

void ClipboardListModelTest::loadedHistoryArrivesAsOneInsertion()
{
    StoreHarness h;
    QList<ClipboardItem> stored;
    for (int n = 30; n >= 1; --n)
        stored.append(copiedText(n));
    h.persistence.storeHistory(stored);
    // Holds the stored history back, so that the tester and the recorder can be attached to a
    // model that is still empty.
    h.persistence.holdCatalog = true;
    ClipboardStore& store = h.build();
    ClipboardListModel& model = *store.listModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    RowSignals rows(model);
    QCOMPARE(model.rowCount(), 0);
    h.persistence.releaseCatalog();
    QTRY_VERIFY(!store.isLoading());
    h.settle();
    QCOMPARE(rows.take(), QStringList{"insert 0-29"});
    QCOMPARE(rowsOf(model), ids(store.filteredItems()));
}

void ClipboardListModelTest::rowsCarryWhatACardShows()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    ClipboardItem note = copiedText(1, QStringLiteral("let x = 1"));
    note.subtitle = QStringLiteral("9 characters");
    note.sourceAppName = QStringLiteral("Editor");
    note.sourceBundleIdentifier = QStringLiteral("org.example.editor");
    store.add(note);
    store.add(image(2));
    store.add(file(3, QStringLiteral("/tmp/report.pdf")));
    store.togglePinned(note);
    QCoreApplication::processEvents();
    ClipboardListModel& model = *store.listModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QHash<int, QByteArray> names = model.roleNames();
    QCOMPARE(names.value(ClipboardListModel::IdRole), QByteArray("clipId"));
    QCOMPARE(names.value(ClipboardListModel::PinnedRole), QByteArray("pinned"));

    // The pinned note first, then the newest.
    const auto cell = [&](int row, int role) { return model.data(model.index(row), role); };
    QCOMPARE(cell(0, ClipboardListModel::IdRole).toUuid(), idFor(1));
    QCOMPARE(cell(0, ClipboardListModel::KindRole).toString(), QStringLiteral("text"));
    QCOMPARE(cell(0, ClipboardListModel::TitleRole).toString(), QStringLiteral("Clip 1"));
    QCOMPARE(cell(0, Qt::DisplayRole).toString(), QStringLiteral("Clip 1"));
    QCOMPARE(cell(0, ClipboardListModel::SubtitleRole).toString(), QStringLiteral("9 characters"));
    QCOMPARE(cell(0, ClipboardListModel::PreviewRole).toString(), QStringLiteral("let x = 1"));
    QCOMPARE(cell(0, ClipboardListModel::PinnedRole).toBool(), true);
    QCOMPARE(cell(0, ClipboardListModel::SourceAppNameRole).toString(), QStringLiteral("Editor"));
    QCOMPARE(cell(0, ClipboardListModel::SourceBundleIdentifierRole).toString(), QStringLiteral("org.example.editor"));
    QCOMPARE(cell(0, ClipboardListModel::CreatedAtRole).toDateTime(), at(1)); // minute 1 of the fixtures' day
    // The label follows the row, not the clip: row 0 reads ⌘1 and row 2, checked below, reads ⌘3.
    QCOMPARE(cell(0, ClipboardListModel::QuickCopyLabelRole).toString(), QStringLiteral("⌘1"));
    QCOMPARE(cell(1, ClipboardListModel::KindRole).toString(), QStringLiteral("file"));
    QCOMPARE(cell(1, ClipboardListModel::FileURLRole).toUrl(), QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf")));
    QCOMPARE(cell(1, ClipboardListModel::PinnedRole).toBool(), false);
    QCOMPARE(cell(2, ClipboardListModel::KindRole).toString(), QStringLiteral("image"));
    QCOMPARE(cell(2, ClipboardListModel::HasThumbnailRole).toBool(), true);
    QCOMPARE(cell(2, ClipboardListModel::QuickCopyLabelRole).toString(), QStringLiteral("⌘3"));
    QCOMPARE(model.rowOf(idFor(2)), 2);
    QCOMPARE(model.rowOf(idFor(99)), -1);
    QVERIFY(!cell(0, Qt::UserRole + 500).isValid());
}

// A row holds only its clip's id: until the next sync it still finds its clip's record by id
// wherever the store now lists it, reads a change in place at once, and reads empty values once
// its clip has left (its removal comes with the sync).
void ClipboardListModelTest::rowsReadTheStoreBetweenSyncs()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n, QStringLiteral("text %1").arg(n)));
    QCoreApplication::processEvents();
    ClipboardListModel& model = *store.listModel();
    QCOMPARE(rowsOf(model), (QList<QUuid>{idFor(3), idFor(2), idFor(1)}));
    const auto title = [&](int row) { return model.data(model.index(row), ClipboardListModel::TitleRole).toString(); };

    store.add(copiedText(4, QStringLiteral("text 4")));
    store.deleteItem(*store.resolvedItem(idFor(2)));
    // The addition, the deletion and the pin are made without a turn of the event loop between
    // them, so the model still has its old three rows while the store has already changed.
    store.togglePinned(*store.resolvedItem(idFor(1)));
    // Not synced yet: the rows are the old ones, read from the store as it is now.
    QCOMPARE(rowsOf(model), (QList<QUuid>{idFor(3), idFor(2), idFor(1)}));
    QCOMPARE(title(0), QStringLiteral("Clip 3"));
    QCOMPARE(title(1), QString());
    // A row whose clip is gone still reads a kind, the text one, while its title is empty.
    QCOMPARE(model.data(model.index(1), ClipboardListModel::KindRole).toString(), QStringLiteral("text"));
    QCOMPARE(title(2), QStringLiteral("Clip 1"));
    QCOMPARE(model.data(model.index(2), ClipboardListModel::PinnedRole).toBool(), true);

    QCoreApplication::processEvents();
    // One sync applies all three changes: the pinned clip 1 leads, the new clip 4 comes next, and
    // clip 2 has gone.
    QCOMPARE(rowsOf(model), (QList<QUuid>{idFor(1), idFor(4), idFor(3)}));
    QCOMPARE(title(0), QStringLiteral("Clip 1"));
    QCOMPARE(title(1), QStringLiteral("Clip 4"));
}

QTEST_GUILESS_MAIN(ClipboardListModelTest)
#include "tst_clipboard_listmodel.moc"
