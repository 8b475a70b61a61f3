#pragma once

// Crash trials of the paged clipboard history, shared by the crash-consistency test and the
// longer soak in bench/clipboard_history.
//
// A worker process (paged_crash_worker) applies random batches to a real history, the way the
// store and its queue send them: captures (with trims over a limit), re-copies (delete + capture),
// pins, deletes, undos and trims, merged by the queue's policy and applied as one batch each.
// Around every batch it appends to a journal, before: "B <n> <state after>", after: "A <n>". The
// driver kills it with SIGKILL at a random moment and loads the history afresh: the catalog must
// be the state before or after the batch that was under way, and every listed clip's content must
// read back as written.

#include "features/clipboard/persistence/ClipboardHistoryDiskFileSystem.h"
#include "features/clipboard/persistence/ClipboardPagedHistory.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <optional>

namespace PagedCrashTrial {

// Clip n: its id, and content of four kinds (long text whose preview lives outside the catalog,
// short text, an image with every heavy field, a file with no heavy content).
inline QUuid idOf(int n)
{
    return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 16, QLatin1Char('0')));
}

inline std::optional<int> numberOf(const QUuid& id)
{
    const QString text = id.toString(QUuid::WithoutBraces);
    if (!text.startsWith(QStringLiteral("00000000-0000-4000-8000-")))
        return std::nullopt;
    bool ok = false;
    const int n = text.mid(24).toInt(&ok, 16);
    return ok ? std::optional<int>(n) : std::nullopt;
}

inline QString longText(int n)
{
    QString text;
    while (text.size() < 900)
        text += QStringLiteral("line %1 of clip %2, ").arg(text.size()).arg(n);
    return text;
}

inline ClipboardItem clip(int n)
{
    ClipboardItem item;
    item.id = idOf(n);
    item.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(n);
    switch (n % 4) {
    case 0:
        item.kind = ClipboardItem::Kind::Text;
        item.title = QStringLiteral("Long %1").arg(n);
        item.preview = longText(n);
        break;
    case 1:
        item.kind = ClipboardItem::Kind::Text;
        item.title = QStringLiteral("Short %1").arg(n);
        item.preview = QStringLiteral("short clip %1").arg(n);
        // A snapshot of the text itself, as capture makes it: the whole record fits in its entry.
        item.pasteboardRepresentation = ClipboardPasteboardRepresentation::makeFallback(item);
        break;
    case 2: {
        item.kind = ClipboardItem::Kind::Image;
        item.title = QStringLiteral("Image %1").arg(n);
        item.preview = QStringLiteral("image %1").arg(n);
        item.thumbnailData = QByteArray("\x89PNG thumbnail of ") + QByteArray::number(n);
        item.sourceIconData = QByteArray("icon of ") + QByteArray::number(n);
        item.sourceBundleIdentifier = QStringLiteral("org.example.painter");
        ClipboardPasteboardRepresentation snapshot;
        snapshot.items.append({{{QStringLiteral("public.png"), QByteArray("png bytes of ") + QByteArray::number(n)}}});
        item.pasteboardRepresentation = snapshot;
        break;
    }
    default:
        item.kind = ClipboardItem::Kind::File;
        item.title = QStringLiteral("file-%1.txt").arg(n);
        item.fileURL = QUrl::fromLocalFile(QStringLiteral("/home/someone/file-%1.txt").arg(n));
        break;
    }
    return item;
}

// "12 7* 3": clip numbers in list order, pinned ones marked.
inline QString stateOf(const QList<ClipboardCatalogEntry>& entries)
{
    QStringList words;
    for (const ClipboardCatalogEntry& entry : entries) {
        const std::optional<int> n = numberOf(entry.id);
        words.append((n ? QString::number(*n) : entry.id.toString()) + (entry.isPinned ? QStringLiteral("*") : QString()));
    }
    return words.join(QLatin1Char(' '));
}

// What the loaded history may be, from the worker's journal: the state after the last finished
// batch, and the state after the batch under way (if one was). Empty history before the first.
inline QStringList acceptableStates(const QByteArray& journal)
{
    std::optional<QString> finished;
    std::optional<QString> underWay;
    QString begun;
    for (const QByteArray& raw : journal.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QStringLiteral("B "))) {
            const qsizetype space = line.indexOf(QLatin1Char(' '), 2);
            begun = space < 0 ? QString() : line.mid(space + 1);
            underWay = begun;
        } else if (line.startsWith(QStringLiteral("A "))) {
            finished = begun;
            underWay.reset();
        }
    }
    QStringList states;
    states.append(finished.value_or(QString()));
    if (underWay)
        states.append(*underWay);
    return states;
}

// Every listed clip reads back whole: its content as it was written. Empty when all is well.
inline QString checkContent(ClipboardPagedHistory& history, const QList<ClipboardCatalogEntry>& entries)
{
    for (const ClipboardCatalogEntry& entry : entries) {
        const std::optional<int> n = numberOf(entry.id);
        if (!n)
            return QStringLiteral("unknown clip %1").arg(entry.id.toString());
        const ClipboardItem expected = clip(*n);
        if (entry.title != expected.title)
            return QStringLiteral("clip %1 has the title %2").arg(*n).arg(entry.title);
        if (!ClipboardPagedHistory::itemHasDeferredPayload(expected))
            continue;
        const std::optional<ClipboardItemPayload> payload = history.loadPayload(entry.id);
        if (!payload)
            return QStringLiteral("clip %1 is listed but its content cannot be read").arg(*n);
        if (payload->preview != expected.preview || payload->thumbnailData != expected.thumbnailData
            || payload->pasteboardRepresentation != expected.pasteboardRepresentation)
            return QStringLiteral("clip %1 reads back other content").arg(*n);
    }
    return {};
}

struct Outcome {
    bool ok = true;
    QString failure;
    int batchesSeen = 0; // batches the worker had finished when it was killed
    bool killedMidBatch = false;
};

// One round: starts the worker on `folder`, kills it `killAfterMsecs` after it is ready (or lets
// it finish `batches` batches), then loads the history afresh and checks it against the journal.
inline Outcome runRound(const QString& worker, const QString& folder, quint32 seed, int killAfterMsecs, int batches = 100000)
{
    Outcome outcome;
    const QString journalPath = folder + QStringLiteral("/journal.txt");
    QFile::remove(journalPath);
    QProcess process;
    process.setProgram(worker);
    process.setArguments({folder, QString::number(seed), journalPath, QString::number(batches)});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    if (!process.waitForStarted(10000))
        return {false, QStringLiteral("the worker did not start: %1").arg(process.errorString())};
    // Ready: the journal holds its first line (the loaded history, or the full save under way).
    QElapsedTimer waited;
    waited.start();
    while (true) {
        QFile journal(journalPath);
        if (journal.open(QIODevice::ReadOnly) && journal.readAll().contains("B 0 "))
            break;
        if (process.state() == QProcess::NotRunning)
            return {false, QStringLiteral("the worker ended before it was ready (exit %1)").arg(process.exitCode())};
        if (waited.elapsed() > 60000) {
            process.kill();
            process.waitForFinished();
            return {false, QStringLiteral("the worker never became ready")};
        }
        QThread::msleep(2);
    }
    if (killAfterMsecs >= 0) {
        QThread::msleep(ulong(killAfterMsecs));
        ::kill(pid_t(process.processId()), SIGKILL);
    }
    process.waitForFinished(60000);
    if (killAfterMsecs < 0 && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        return {false, QStringLiteral("the worker failed (exit %1)").arg(process.exitCode())};

    QFile journalFile(journalPath);
    journalFile.open(QIODevice::ReadOnly);
    const QByteArray journal = journalFile.readAll();
    const QStringList acceptable = acceptableStates(journal);
    outcome.batchesSeen = int(journal.count("\nA "));
    outcome.killedMidBatch = acceptable.size() > 1;

    ClipboardPagedHistory history(folder, true, std::make_shared<ClipboardHistoryDiskFileSystem>());
    const QList<ClipboardCatalogEntry> loaded = history.loadCatalog({});
    const QString state = stateOf(loaded);
    if (!acceptable.contains(state)) {
        outcome.ok = false;
        outcome.failure = QStringLiteral("seed %1: the history loaded as\n  [%2]\nbut the worker acknowledged only\n  [%3]")
                              .arg(seed)
                              .arg(state, acceptable.join(QStringLiteral("]\n or [")));
        return outcome;
    }
    if (const QString content = checkContent(history, loaded); !content.isEmpty()) {
        outcome.ok = false;
        outcome.failure = QStringLiteral("seed %1: %2").arg(seed).arg(content);
    }
    return outcome;
}

} // namespace PagedCrashTrial
