/*
 * Tests how tasks are stored as JSON, first through QuickTaskCoding alone and then through
 * QuickTaskFilePersistence with real files. The coding tests compare against a reference file and
 * go through tables of texts that must be accepted or refused. The persistence tests each work in
 * their own temporary directory and wait on the futures that load and save return before they look
 * at the result. goldenTasks() supplies the tasks for both halves, and validElement() the JSON
 * object that the tables alter.
 */
#include "features/tasks/QuickTaskCoding.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Seconds and milliseconds default to zero because the file keeps whole seconds; a test passes
// milliseconds only to see them dropped.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// One task with every field and one with only the required ones, in the store's order.
QList<QuickTask> goldenTasks()
{
    QuickTask full;
    full.id = QUuid::fromString(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
    full.title = QStringLiteral("Send the quarterly report");
    // The line break has to be escaped in JSON, so the reference file covers that too.
    full.notes = QStringLiteral("Numbers from Jana\nattach the PDF");
    full.dueDate = utc(2026, 3, 2, 9, 0);
    full.createdAt = utc(2026, 3, 1, 8, 30);
    full.completedAt = utc(2026, 3, 2, 8, 45, 12);
    full.snoozedUntil = utc(2026, 3, 2, 10, 0);
    full.archivedAt = utc(2026, 4, 1, 8, 30);
    QuickTask minimal;
    // The two ids are spelled in different letter case here. QUuid holds only the value, so the
    // case in the file comes from the encoder alone.
    minimal.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000A"));
    // One character needs two bytes in UTF-8, the other lies outside the basic plane and takes a
    // surrogate pair in QString.
    minimal.title = QStringLiteral("Water the plants \u00E9\U0001F331");
    minimal.createdAt = utc(2026, 2, 28, 23, 59, 59);
    return {full, minimal};
}

// A file that cannot be opened and an empty file both give empty bytes, so a caller that must have
// content checks for that first.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Creates the folder first, because the task file lies in a subfolder that a new temporary
// directory does not have. The file is closed when the function returns, so the bytes are written
// out before a test loads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns from this helper only: a failed open is recorded as a failure, but the
    // calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The test run must set KALVOR_TEST_SOURCE_DIR, as the reference file is read from the source tree
// and not from the build directory.
QString goldenPath()
{
    return qEnvironmentVariable("KALVOR_TEST_SOURCE_DIR") + QStringLiteral("/tasks/data/quick-tasks.golden.json");
}

// A valid element to mutate in the strictness table.
QJsonObject validElement()
{
    // Holds just the three required keys. Each call returns a new object, so a table row can
    // change its own without affecting the others.
    return QJsonObject{{"id", "3F2504E0-4F89-11D3-9A0C-0305E82C3301"}, {"title", "T"}, {"createdAt", "2026-03-01T08:30:00Z"}};
}

// Blocks without running an event loop, so a load has to finish without events being delivered to
// the test's thread.
QList<QuickTask> waitFor(QFuture<QList<QuickTask>> future)
{
    future.waitForFinished();
    return future.result();
}
}

class QuickTaskFileTest : public QObject {
    Q_OBJECT
private slots:
    // The written file is byte for byte the reference file: bare array, sorted keys, upper-case
    // ids, whole-second UTC instants, absent optionals left out.
    void encodingMatchesTheGoldenFile()
    {
        const QByteArray golden = readFile(goldenPath());
        // Without this check a missing reference file would show up as a difference in bytes; the
        // message names the path instead.
        QVERIFY2(!golden.isEmpty(), qPrintable(goldenPath()));
        QCOMPARE(JsonCoding::serialize(QuickTaskCoding::encodeList(goldenTasks())), golden);
    }

    void goldenFileDecodesToTheSameTasks()
    {
        QString error;
        const auto json = JsonCoding::parse(readFile(goldenPath()), &error);
        QVERIFY2(json, qPrintable(error));
        const auto decoded = QuickTaskCoding::decodeList(*json, &error);
        QVERIFY2(decoded, qPrintable(error));
        QCOMPARE(*decoded, goldenTasks());
    }

    void roundTripDropsFractionsOfASecond()
    {
        QuickTask task = goldenTasks().at(1);
        // 5.999 s must come back as 5 s, so the fraction is cut off and not rounded.
        task.createdAt = utc(2026, 3, 1, 8, 30, 5, 999);
        task.dueDate = utc(2026, 3, 1, 9, 0, 0, 1);
        const auto decoded = QuickTaskCoding::decode(QuickTaskCoding::encode(task));
        QVERIFY(decoded);
        QCOMPARE(decoded->createdAt, utc(2026, 3, 1, 8, 30, 5));
        QCOMPARE(*decoded->dueDate, utc(2026, 3, 1, 9, 0, 0));
        // Comparison sees the milliseconds, so a task with fractions in memory is not equal to the
        // same task read back from the file.
        QVERIFY(!(*decoded == task));
    }

    void readingIsLenientWhereItMayBe_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<QuickTask>("expected");
        QuickTask base;
        base.id = QUuid::fromString(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
        base.title = QStringLiteral("T");
        base.createdAt = utc(2026, 3, 1, 8, 30);

        QJsonObject nulls = validElement();
        // The three required keys are not in this list: a null title, for one, is an error in the
        // table of bad elements.
        for (const char* key : {"notes", "dueDate", "completedAt", "snoozedUntil", "archivedAt"})
            nulls.insert(key, QJsonValue::Null);
        QTest::newRow("null optionals are absent") << nulls << base;

        QJsonObject lower = validElement();
        lower.insert("id", "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
        QTest::newRow("lower-case id") << lower << base;

        QJsonObject unknown = validElement();
        unknown.insert("priority", 3);
        unknown.insert("tags", QJsonArray{"a"});
        QTest::newRow("unknown keys ignored") << unknown << base;

        QJsonObject offset = validElement();
        // 10:30 at +02:00 is 08:30 UTC, the same instant as in base.
        offset.insert("createdAt", "2026-03-01T10:30:00+02:00");
        QTest::newRow("numeric offset") << offset << base;

        QJsonObject future = validElement();
        future.insert("createdAt", "2999-12-31T23:59:59Z");
        QuickTask futureTask = base;
        futureTask.createdAt = utc(2999, 12, 31, 23, 59, 59);
        QTest::newRow("creation date in the future") << future << futureTask;

        QJsonObject emptyNotes = validElement();
        emptyNotes.insert("notes", "");
        QuickTask withEmptyNotes = base;
        // Assigning a string, even an empty one, sets the optional, whereas base leaves its notes
        // unset.
        withEmptyNotes.notes = QString();
        QTest::newRow("empty notes stay present") << emptyNotes << withEmptyNotes;
    }

    void readingIsLenientWhereItMayBe()
    {
        QFETCH(QJsonObject, element);
        QFETCH(QuickTask, expected);
        QString error;
        const auto decoded = QuickTaskCoding::decode(element, &error);
        QVERIFY2(decoded, qPrintable(error));
        QCOMPARE(*decoded, expected);
        // Whatever was lenient is gone at the next save.
        const QJsonObject written = QuickTaskCoding::encode(*decoded);
        QVERIFY(!written.contains("priority"));
        // In the row with null optionals the key has to disappear on writing; a null must not be
        // carried over.
        QVERIFY(!written.contains("notes") || written.value("notes").isString());
        QCOMPARE(written.value("id").toString(), QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    }

    // One failing element fails the whole list.
    void oneBadElementFailsTheList_data()
    {
        QTest::addColumn<QJsonValue>("element");
        // Both helpers start from a valid element and spoil a single key, so a refusal can be
        // traced to that key.
        auto with = [](const char* key, const QJsonValue& value) {
            QJsonObject o = validElement();
            o.insert(key, value);
            return QJsonValue(o);
        };
        auto without = [](const char* key) {
            QJsonObject o = validElement();
            o.remove(key);
            return QJsonValue(o);
        };
        QTest::newRow("not an object") << QJsonValue("task");
        QTest::newRow("missing createdAt") << without("createdAt");
        QTest::newRow("missing id") << without("id");
        QTest::newRow("missing title") << without("title");
        QTest::newRow("null title") << with("title", QJsonValue::Null);
        QTest::newRow("numeric title") << with("title", 7);
        // An optional key may be absent or null, but a value of the wrong type is an error and is
        // not treated as absent.
        QTest::newRow("dueDate of 5") << with("dueDate", 5);
        // Fractions are dropped when writing but refused when reading, so the encoder must never
        // let one through.
        QTest::newRow("fractional seconds") << with("dueDate", "2026-03-01T08:30:00.250Z");
        QTest::newRow("date without zone") << with("completedAt", "2026-03-01T08:30:00");
        QTest::newRow("date only") << with("snoozedUntil", "2026-03-01");
        QTest::newRow("impossible date") << with("archivedAt", "2026-02-30T08:30:00Z");
        QTest::newRow("id with braces") << with("id", "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
        QTest::newRow("id too short") << with("id", "3F2504E0-4F89-11D3-9A0C-0305E82C330");
        QTest::newRow("notes as array") << with("notes", QJsonArray{"x"});
    }

    void oneBadElementFailsTheList()
    {
        QFETCH(QJsonValue, element);
        // The bad element comes second, after a good one. The message counts from zero, hence Task
        // 1 below.
        const QJsonArray list{validElement(), element};
        QString error;
        QVERIFY(!QuickTaskCoding::decodeList(list, &error));
        QVERIFY(error.contains("Task 1"));
    }

    // The file's own instant coder agrees with the shared one wherever both accept a text, and
    // never writes what it could not read back.
    void instants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Z") << "2026-03-01T08:30:00Z" << true;
        QTest::newRow("positive offset") << "2026-03-01T10:30:00+02:00" << true;
        // 23:30 at -09:30 is 09:00 UTC on 1 March, so the offset moves the date into another day
        // and month.
        QTest::newRow("negative offset across midnight") << "2026-02-28T23:30:00-09:30" << true;
        QTest::newRow("leap day") << "2028-02-29T00:00:00Z" << true;
        QTest::newRow("first year") << "0001-01-01T00:00:00Z" << true;
        QTest::newRow("last second") << "9999-12-31T23:59:59Z" << true;
        QTest::newRow("no leap day") << "2026-02-29T00:00:00Z" << false;
        QTest::newRow("hour 24") << "2026-03-01T24:00:00Z" << false;
        QTest::newRow("leap second") << "2026-03-01T23:59:60Z" << false;
        QTest::newRow("fraction") << "2026-03-01T08:30:00.000Z" << false;
        QTest::newRow("lower-case z") << "2026-03-01T08:30:00z" << false;
        QTest::newRow("space for T") << "2026-03-01 08:30:00Z" << false;
        QTest::newRow("short offset") << "2026-03-01T08:30:00+0200" << false;
        QTest::newRow("offset minutes 60") << "2026-03-01T08:30:00+01:60" << false;
        QTest::newRow("year zero") << "0000-06-01T00:00:00Z" << false;
        // The text itself stays in year 9999, but 23:00 plus two hours is 01:00 UTC on 1 January
        // 10000, which four digits cannot hold. The range therefore applies to the UTC result.
        QTest::newRow("past the last year in UTC") << "9999-12-31T23:00:00-02:00" << false;
        // The first digit is a full-width 2, which Unicode also counts as a digit; only ASCII
        // digits are allowed.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("２026-03-01T08:30:00Z") << false;
        QTest::newRow("empty") << "" << false;
    }

    void instants()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QDateTime> decoded = QuickTaskCoding::decodeInstant(text);
        QCOMPARE(decoded.has_value(), valid);
        // For refused texts the shared coder is not consulted, since the two need to agree only
        // where both accept.
        if (!valid)
            return;
        QCOMPARE(decoded, JsonCoding::decodeDate(text));
        QCOMPARE(QuickTaskCoding::encodeInstant(*decoded), JsonCoding::encodeDate(*decoded));
        // A text with an offset is written back in UTC, so the instants are compared here and not
        // the texts.
        QCOMPARE(QuickTaskCoding::decodeInstant(QuickTaskCoding::encodeInstant(*decoded)), decoded);
    }

    void instantsOutsideTheWritableYearsAreClamped()
    {
        const QDateTime far = QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(QuickTaskCoding::encodeInstant(far), QStringLiteral("9999-12-31T23:59:59Z"));
        const QDateTime before = QDateTime(QDate(-50, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(QuickTaskCoding::encodeInstant(before), QStringLiteral("0001-01-01T00:00:00Z"));
        // One millisecond before the epoch belongs to the second before it. Plain integer division
        // would round towards zero and give 1970-01-01T00:00:00Z.
        QCOMPARE(QuickTaskCoding::encodeInstant(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)), QStringLiteral("1969-12-31T23:59:59Z"));
        QuickTask task = goldenTasks().at(1);
        task.dueDate = far;
        // One unreadable date fails the whole list on loading, so a date beyond the range is
        // clamped on saving to keep the file readable.
        QVERIFY(QuickTaskCoding::decode(QuickTaskCoding::encode(task)));
    }

    void ids_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("upper") << "3F2504E0-4F89-11D3-9A0C-0305E82C3301" << true;
        QTest::newRow("lower") << "3f2504e0-4f89-11d3-9a0c-0305e82c3301" << true;
        // The nil id is valid, so QUuid::isNull() cannot serve as the sign of a failed parse.
        QTest::newRow("nil") << "00000000-0000-0000-0000-000000000000" << true;
        // QUuid::fromString() takes braces as well, so the text's form has to be checked
        // separately.
        QTest::newRow("braces") << "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}" << false;
        QTest::newRow("no hyphens") << "3F2504E04F8911D39A0C0305E82C3301" << false;
        // Length and digits are right and only the hyphen's place is wrong, so counting characters
        // is not enough.
        QTest::newRow("hyphen moved") << "3F2504E-04F89-11D3-9A0C-0305E82C3301" << false;
        QTest::newRow("not hex") << "3G2504E0-4F89-11D3-9A0C-0305E82C3301" << false;
        QTest::newRow("urn") << "urn:uuid:3F2504E0-4F89-11D3-9A0C-0305" << false;
    }

    void ids()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QUuid> id = QuickTaskCoding::decodeID(text);
        QCOMPARE(id.has_value(), valid);
        if (valid)
            QCOMPARE(QuickTaskCoding::encodeID(*id), text.toUpper());
    }

    void emptyArrayIsAnEmptyListAndOtherTopLevelsFail()
    {
        // value() needs a result to be there, so a refused array could not pass for an empty list.
        QVERIFY(QuickTaskCoding::decodeList(QJsonArray()).value().isEmpty());
        QVERIFY(!QuickTaskCoding::decodeList(QJsonObject{{"tasks", QJsonArray()}}));
        QVERIFY(!QuickTaskCoding::decodeList(QJsonValue(3)));
    }

    // Through the real file store on disk: a missing file is an empty list without a message; a
    // bad file is an empty list, logged once, and moved aside so the next save cannot destroy it.
    void missingFileLoadsEmptyAndLogsNothing()
    {
        // Declared before the persistence, so it is destroyed after it and the directory outlives
        // the object that works in it.
        QTemporaryDir base;
        QuickTaskFilePersistence persistence(base.path());
        LogCapture log;
        QVERIFY(waitFor(persistence.load({})).isEmpty());
        QCOMPARE(log.messagesContaining("Failed").size(), 0);
        QCOMPARE(persistence.filePath(), base.path() + QStringLiteral("/Kalvor/quick-tasks.json"));
    }

    void unreadableFileIsKeptAsideAndNotOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("[{\"id\": ");
        // The first element is good and only the second has a numeric createdAt, yet nothing is
        // loaded: a partial list would lose the bad task at the next save.
        QTest::newRow("one bad element") << QByteArray(R"([{"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","title":"ok","createdAt":"2026-03-01T08:30:00Z"},)"
                                                       R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3302","title":"bad","createdAt":5}])");
        QTest::newRow("wrong top level") << QByteArray(R"({"tasks":[]})");
        // An empty file that exists counts as unreadable and is logged, unlike a missing one.
        QTest::newRow("empty file") << QByteArray();
    }

    void unreadableFileIsKeptAsideAndNotOverwritten()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir base;
        QuickTaskFilePersistence persistence(base.path());
        writeFile(persistence.filePath(), content);
        LogCapture log;
        QVERIFY(waitFor(persistence.load({})).isEmpty());
        const QStringList failures = log.messagesContaining("Failed to load quick-tasks.json");
        QCOMPARE(failures.size(), 1);

        // This save is what would destroy the old content if the failed load had left the file
        // under its own name.
        persistence.save(goldenTasks()).waitForFinished();
        // The part of the name after the last hyphen varies, so the file is found by pattern;
        // there must be exactly one.
        const QStringList aside = QDir(QFileInfo(persistence.filePath()).absolutePath())
                                      .entryList({QStringLiteral("quick-tasks.json.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(QFileInfo(persistence.filePath()).absolutePath() + "/" + aside.first()), content);
        QCOMPARE(waitFor(persistence.load({})), goldenTasks());
        // No backup copy is ever made of the task file.
        QVERIFY(!QFileInfo::exists(persistence.filePath() + ".bak"));
    }

    void savedFileIsPrivateAndHugeTextsSurviveTheRoundTrip()
    {
        QTemporaryDir base;
        QuickTaskFilePersistence persistence(base.path());
        QList<QuickTask> tasks = goldenTasks();
        // Each of these characters takes two bytes in UTF-8, which makes about 4 MB of notes.
        tasks[0].notes = QString(2'000'000, QChar(u'\u00E9'));
        persistence.save(tasks).waitForFinished();
        // Masks out the read and write bits of group and others and expects none to be set. The
        // owner's bits are not compared.
        QCOMPARE(QFileInfo(persistence.filePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(waitFor(persistence.load({})), tasks);
    }

    // Saves are carried out in the order they were asked for, also when someone waits on one of
    // them while earlier ones are still queued: the last one stays.
    void manySavesInARowLeaveTheLast()
    {
        QTemporaryDir base;
        QuickTaskFilePersistence persistence(base.path());
        QList<QuickTask> tasks;
        // Each save holds one task more than the one before, so a save carried out late would
        // leave a shorter list in the file.
        for (int i = 0; i < 60; ++i) {
            QuickTask t = goldenTasks().at(1);
            t.id = QUuid::createUuid();
            t.title = QString::number(i);
            tasks.prepend(t);
            QFuture<void> saved = persistence.save(tasks);
            // Waits at 5, 11 and so on up to 59. The last save is therefore finished before the
            // load, which must return all 60 tasks with the newest first.
            if (i % 6 == 5)
                saved.waitForFinished();
        }
        QCOMPARE(waitFor(persistence.load({})), tasks);
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(QuickTaskFileTest)
#include "tst_quicktaskfile.moc"
