// The paged clipboard history at several sizes, measured against a limit and a peer in the same
// run:
//   cold load      a fresh process loads the catalog until the list is usable (process start
//                  included), beside CopyQ started cold with the same number of text items until
//                  it answers "copyq size", and beside the 300 ms budget for 10 000 clips;
//   growth         load cost per clip at each size beside the cost per clip at the smallest size
//                  (1.0 means the cost grows exactly with the catalog);
//   payload        heavy content of one clip, as the cards ask for it;
//   add + flush    one captured clip written (item file, manifest and its backup, synced);
//   disk, memory   bytes on disk per clip, resident memory of the loading process beside CopyQ's.
// The page cache stays warm for both sides ("cold" is a new process, not an empty cache).
// These rows come from a stand-in process that loads the catalog only; the real application is
// measured below them:
//   real start     the kalvor executable with 10 000 texts, from spawn until its log says the
//                  history is loaded (the store's list and search index are built), and its
//                  resident memory then; beside CopyQ's server started cold with the same texts
//                  until "copyq size" answers (server RSS), and beside an empty Qt GUI program;
//   bytes written  per copy (xclip owning the clipboard, the running program capturing it) at
//                  1 000 and 10 000 clips from /proc/PID/io, beside the copied text's own bytes and
//                  beside CopyQ's for the same copies;
//   bytes on disk  per clip at 10 000 short texts as a full save writes them, and as kalvor leaves
//                  the history after those copies (it folds its journal into the manifest when it
//                  quits), beside CopyQ's.
//
//   bench_clipboard_history [--sizes 1000,10000,50000] [--copyq /usr/bin/copyq] [--kalvor PATH] [--real-only]

#include "../support/LoadAverage.h"
#include "features/clipboard/persistence/ClipboardHistoryDiskFileSystem.h"
#include "features/clipboard/persistence/ClipboardPagedHistory.h"
#include "features/clipboard/persistence/ClipboardPagedHistoryPersistence.h"
#include "features/clipboard/store/ClipboardHistoryPolicy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

qint64 residentKilobytes(qint64 pid = 0)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

QString words(QRandomGenerator& random, int count)
{
    static const char* vocabulary[] = {"meeting", "notes", "the", "release", "build", "deploy", "fix", "user", "report",
                                       "invoice", "address", "password", "reset", "link", "review", "draft", "schedule", "budget", "client", "server"};
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString::fromLatin1(vocabulary[random.bounded(int(std::size(vocabulary)))]));
    return list.join(QLatin1Char(' '));
}

QByteArray noise(QRandomGenerator& random, int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    for (char& c : data)
        c = char(random.bounded(256));
    return data;
}

// The text a clip holds; CopyQ gets the same texts.
QString clipText(int index)
{
    QRandomGenerator random(quint32(index) * 7919u + 17u);
    switch (index % 20) {
    case 11:
    case 12:
    case 13:
    case 14:
        return QStringLiteral("function handle%1(request) {\n  const value = request.body.%2;\n  return value ? ok(value) : fail(%1);\n}\n")
            .arg(index)
            .arg(words(random, 1))
            .repeated(1 + random.bounded(4));
    case 15:
    case 16:
    case 17:
        return QStringLiteral("https://example.org/%1/%2?id=%3").arg(words(random, 1), words(random, 1)).arg(index);
    default:
        return words(random, index % 97 == 0 ? 260 : 3 + random.bounded(40));
    }
}

ClipboardItem makeClip(int index, const QByteArray& icon)
{
    QRandomGenerator random(quint32(index) * 104729u + 3u);
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(index) * 37);
    item.sourceAppName = QStringLiteral("Editor");
    item.sourceBundleIdentifier = QStringLiteral("org.example.editor");
    item.sourceIconData = icon;
    const int kind = index % 20;
    if (kind >= 18) {
        item.kind = ClipboardItem::Kind::Image;
        item.title = QStringLiteral("Image");
        item.subtitle = QStringLiteral("1280 x 800");
        item.contentUTI = QStringLiteral("public.png");
        item.thumbnailData = noise(random, 6000);
        item.thumbnailUTI = QStringLiteral("public.png");
        ClipboardPasteboardRepresentation snapshot;
        snapshot.items.append({{{QStringLiteral("public.png"), noise(random, 24000)}}});
        item.pasteboardRepresentation = snapshot;
        return item;
    }
    const QString text = clipText(index);
    item.kind = kind >= 15 ? ClipboardItem::Kind::Link : ClipboardItem::Kind::Text;
    item.title = text.section(QLatin1Char('\n'), 0, 0).left(80);
    item.preview = text;
    if (kind >= 11 && kind <= 14) {
        item.previewStyle = ClipboardItem::PreviewStyle::Code;
        item.detectedLanguage = ClipboardCodeLanguage::JavaScript;
    }
    ClipboardPasteboardRepresentation snapshot;
    snapshot.items.append({{{QStringLiteral("public.utf8-plain-text"), text.toUtf8()}}});
    item.pasteboardRepresentation = snapshot;
    return item;
}

QList<ClipboardItem> makeHistory(int count)
{
    QRandomGenerator random(42);
    const QByteArray icon = noise(random, 2000);
    QList<ClipboardItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(makeClip(count - i, icon)); // newest first
    return items;
}

qint64 bytesBelow(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Child mode: a fresh process that loads the catalog and reports when the list is usable.
int loadInChild(const QString& base)
{
    QElapsedTimer inProcess;
    inProcess.start();
    ClipboardPagedHistoryPersistence persistence(base, true);
    QList<ClipboardCatalogEntry> catalog;
    persistence.loadCatalog({}).then(qApp, [&](QList<ClipboardCatalogEntry> loaded) {
        catalog = std::move(loaded);
        // The first screen of cards is built from entries alone.
        QList<ClipboardItem> firstCards;
        for (qsizetype i = 0; i < std::min<qsizetype>(24, catalog.size()); ++i)
            firstCards.append(catalog.at(i).materializedItem(std::nullopt));
        // CPU time of the whole process so far (start-up included): less sensitive than wall time
        // to other work on a busy machine.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        std::printf("ready %lld %.2f %lld %.2f\n", qint64(catalog.size()), inProcess.nsecsElapsed() / 1e6, residentKilobytes(), cpuMs);
        std::fflush(stdout);
        qApp->quit();
    });
    return qApp->exec();
}

struct ChildResult {
    double wallMs = -1;
    double inProcessMs = -1;
    double cpuMs = -1;
    qint64 count = -1;
    qint64 rssKB = -1;
};

ChildResult coldLoad(const QString& base)
{
    ChildResult result;
    QProcess child;
    QElapsedTimer wall;
    wall.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-load"), base});
    while (child.waitForReadyRead(60000)) {
        const QByteArray line = child.readLine();
        if (line.startsWith("ready")) {
            result.wallMs = wall.nsecsElapsed() / 1e6;
            const QList<QByteArray> parts = line.trimmed().split(' ');
            result.count = parts.value(1).toLongLong();
            result.inProcessMs = parts.value(2).toDouble();
            result.rssKB = parts.value(3).toLongLong();
            result.cpuMs = parts.value(4).toDouble();
            break;
        }
    }
    child.waitForFinished(60000);
    return result;
}

// MARK: - The real application

// A private home for one program: nothing of the user's (or of another run) is read or written.
QProcessEnvironment privateEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("KALVOR_REGRESSION_CONTROL"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    return environment;
}

struct IoCounters {
    qint64 writeBytes = -1; // bytes the process sent towards the device
    qint64 wchar = -1;      // bytes it passed to write()
};

IoCounters ioOf(qint64 pid)
{
    IoCounters counters;
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return counters;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            counters.writeBytes = line.mid(12).trimmed().toLongLong();
        else if (line.startsWith("wchar:"))
            counters.wchar = line.mid(6).trimmed().toLongLong();
    }
    return counters;
}

// A desktop entry for the source application of the bench's clips, as an installed application
// has one: its clips are stored without an icon copy.
void installEditorDesktopEntry(const QString& dataHome)
{
    QDir().mkpath(dataHome + QStringLiteral("/applications"));
    QFile file(dataHome + QStringLiteral("/applications/org.example.editor.desktop"));
    if (file.open(QIODevice::WriteOnly))
        file.write("[Desktop Entry]\nType=Application\nName=Editor\nIcon=accessories-text-editor\nExec=editor\n");
}

// `count` texts (the same as CopyQ gets) below <home>/.local/share/Kalvor, written as the
// application writes them.
void prepareTextHistory(const QString& home, int count)
{
    const QString dataHome = home + QStringLiteral("/.local/share");
    installEditorDesktopEntry(dataHome);
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    QRandomGenerator random(42);
    const QByteArray icon = noise(random, 3400);
    QList<ClipboardItem> items;
    items.reserve(count);
    for (int i = count - 1; i >= 0; --i) {
        const QString text = clipText(i);
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 37);
        item.kind = ClipboardItem::Kind::Text;
        item.title = text.section(QLatin1Char('\n'), 0, 0).left(80);
        item.preview = text;
        item.sourceAppName = QStringLiteral("Editor");
        item.sourceBundleIdentifier = QStringLiteral("org.example.editor");
        item.sourceIconData = icon;
        ClipboardPasteboardRepresentation snapshot;
        snapshot.items.append({{{QStringLiteral("public.utf8-plain-text"), text.toUtf8()}}});
        item.pasteboardRepresentation = snapshot;
        // Classified as kalvor classifies a copy as it takes it in, so the history is one kalvor
        // could have written (an unclassified one is classified and rewritten at its first load).
        items.append(ClipboardHistoryPolicy::reclassified(item));
    }
    ClipboardPagedHistory(dataHome, true, std::make_shared<ClipboardHistoryDiskFileSystem>(false)).save(items);
    if (oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
}

// A program started with its output read line by line.
class Program {
public:
    Program(const QString& path, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_timer.start();
        m_process.start(path, arguments);
    }
    ~Program() { stop(); }

    // Milliseconds from spawn until a line containing `marker`; -1 when it never came.
    double waitForLine(const QByteArray& marker, int timeoutMs = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine();
                if (line.contains(marker))
                    return m_timer.nsecsElapsed() / 1e6;
            }
            if (m_process.state() == QProcess::NotRunning)
                return -1;
            m_process.waitForReadyRead(20);
        }
        return -1;
    }
    qint64 pid() const { return m_process.processId(); }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
    QElapsedTimer m_timer;
};

struct StartResult {
    double readyMs = -1;
    qint64 rssKB = -1;
};

StartResult medianStart(const std::function<StartResult()>& once, int runs = 5)
{
    QList<double> times, memory;
    for (int run = 0; run < runs; ++run) {
        const StartResult result = once();
        if (result.readyMs < 0)
            return {};
        times.append(result.readyMs);
        memory.append(double(result.rssKB));
    }
    return {median(times), qint64(median(memory))};
}

const QByteArray loadedMarker = "Clipboard history loaded:";

// Resident memory is read as the history is loaded, or `settleMs` later: by then the search
// index is in, the highlighting engine has warmed and the open island has been prepared, as a user
// who copies nothing for a few seconds finds it.
StartResult startKalvor(const QString& kalvor, const QString& home, int settleMs = 0)
{
    Program program(kalvor, {}, privateEnvironment(home));
    StartResult result;
    result.readyMs = program.waitForLine(loadedMarker);
    if (result.readyMs >= 0 && settleMs > 0)
        QThread::msleep(settleMs);
    result.rssKB = residentKilobytes(program.pid());
    return result;
}

StartResult startEmptyQt(const QString& emptyQt)
{
    QTemporaryDir home;
    Program program(emptyQt, {}, privateEnvironment(home.path()));
    StartResult result;
    result.readyMs = program.waitForLine("ready");
    result.rssKB = residentKilobytes(program.pid());
    return result;
}

// Copies `count` texts with xclip, one every 0.6 s (each its own save), into whatever watches the
// clipboard. Returns the total UTF-8 bytes of the texts.
qint64 copyTexts(int count, int firstIndex)
{
    qint64 bytes = 0;
    std::vector<std::unique_ptr<QProcess>> owners;
    for (int i = 0; i < count; ++i) {
        const QByteArray text = (QStringLiteral("copy %1: ").arg(firstIndex + i) + clipText(firstIndex + i)).toUtf8();
        bytes += text.size();
        auto owner = std::make_unique<QProcess>();
        // -quiet keeps xclip in the foreground: it serves the clipboard until another owner takes it.
        owner->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        owner->waitForStarted(5000);
        owner->write(text);
        owner->waitForBytesWritten(5000);
        owner->closeWriteChannel();
        owner->waitForBytesWritten(5000);
        owners.push_back(std::move(owner));
        QThread::msleep(600);
    }
    QThread::msleep(1500);
    for (auto& owner : owners) {
        owner->kill();
        owner->waitForFinished(2000);
    }
    return bytes;
}

struct PeerResult {
    double coldMs = -1;
    qint64 rssKB = -1;
    qint64 count = -1;
};

// CopyQ on a scratch configuration with `count` text items, started cold until it answers
// "copyq size".
class CopyQPeer {
public:
    explicit CopyQPeer(QString program)
        : m_program(std::move(program))
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("HOME", m_home.path());
        m_environment.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        m_environment.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
        m_environment.insert("XDG_CACHE_HOME", m_home.path() + "/.cache");
    }
    ~CopyQPeer() { stopServer(); }

    PeerResult measure(int count)
    {
        PeerResult result;
        if (!startServer() || !waitForSize(-1, 20000))
            return result;
        client({"config", "maxitems", QString::number(count + 10)});
        replaceItemsWithTexts(count);
        const qint64 stored = size();
        stopServer();
        if (stored <= 0)
            return result;
        QElapsedTimer wall;
        wall.start();
        if (!startServer() || !waitForSize(stored, 120000))
            return result;
        result.coldMs = wall.nsecsElapsed() / 1e6;
        result.rssKB = residentKilobytes(m_server.processId());
        result.count = stored;
        stopServer();
        return result;
    }

    // Bytes the server writes for `copies` texts copied with xclip while it holds `count` items.
    IoCounters bytesWrittenFor(int count, int copies, int* captured)
    {
        IoCounters delta;
        if (!fill(count))
            return delta;
        if (!startServer() || !waitForSize(count, 120000))
            return delta;
        QThread::msleep(2000);
        const IoCounters before = ioOf(m_server.processId());
        copyTexts(copies, 900000);
        QThread::msleep(2000); // CopyQ saves its tab a moment after a change
        const IoCounters after = ioOf(m_server.processId());
        *captured = int(size() - count);
        stopServer();
        return {after.writeBytes - before.writeBytes, after.wchar - before.wchar};
    }

    // Bytes of CopyQ's files (configuration and item data) per item, holding `count` texts.
    double bytesPerItem(int count)
    {
        if (!fill(count))
            return -1;
        return double(bytesBelow(m_home.path())) / count;
    }

private:
    // Empties the running server's list and adds texts 0...count-1, in batches of 100 (one
    // argument must stay under the kernel's 128 KiB limit). The client reads backslash escapes in
    // its arguments, so the texts travel percent-encoded and are decoded by the script.
    void replaceItemsWithTexts(int count)
    {
        client({"eval", "while (size() > 0) remove(0);"});
        for (int first = 0; first < count; first += 100) {
            QStringList texts;
            for (int i = first; i < std::min(count, first + 100); ++i)
                texts.append(QLatin1Char('"') + QString::fromLatin1(QUrl::toPercentEncoding(clipText(i))) + QLatin1Char('"'));
            const QString script = QStringLiteral("add.apply(this, [%1].map(decodeURIComponent));").arg(texts.join(QLatin1Char(',')));
            client({"eval", script}, 120000);
        }
    }

    // The server stopped, holding `count` texts.
    bool fill(int count)
    {
        if (!startServer() || !waitForSize(-1, 20000))
            return false;
        client({"config", "maxitems", QString::number(count + 100)});
        client({"config", "check_selection", "false"});
        replaceItemsWithTexts(count);
        const qint64 stored = size();
        stopServer();
        return stored == count;
    }

    bool startServer()
    {
        m_server.setProcessEnvironment(m_environment);
        m_server.setProgram(m_program);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start();
        return m_server.waitForStarted(10000);
    }
    void stopServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        client({"exit"}, 10000);
        if (!m_server.waitForFinished(20000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    QByteArray client(const QStringList& args, int timeout = 10000)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(m_program, args);
        if (!process.waitForFinished(timeout)) {
            process.kill();
            process.waitForFinished(1000);
            return {};
        }
        return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
    }
    qint64 size()
    {
        const QByteArray out = client({"size"});
        bool ok = false;
        const qint64 value = out.trimmed().toLongLong(&ok);
        return ok ? value : -1;
    }
    // Until `copyq size` answers (with `expected` items when not negative).
    bool waitForSize(qint64 expected, int timeout)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeout) {
            const qint64 value = size();
            if (value >= 0 && (expected < 0 || value == expected))
                return true;
            QThread::msleep(2);
        }
        return false;
    }

    QString m_program;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_server;
};

struct Row {
    int clips = 0;
    ChildResult load;
    double payloadMs = 0;
    double flushMs = 0;
    double bytesPerClip = 0;
    PeerResult peer;
};

Row measure(int count, const QString& copyq)
{
    Row row;
    row.clips = count;
    QTemporaryDir dir;
    {
        const auto unsynced = std::make_shared<ClipboardHistoryDiskFileSystem>(false);
        ClipboardPagedHistory builder(dir.path(), true, unsynced);
        const QList<ClipboardItem> items = makeHistory(count);
        builder.save(items);
        builder.applyChange(ClipboardPersistenceChange::prepend(makeClip(count + 1, QByteArray(2000, 'i'))));
    }
    ClipboardPagedHistory paths(dir.path(), true);
    row.bytesPerClip = double(bytesBelow(paths.historyDirectory())) / count;

    QList<double> walls, inProcess, cpu;
    for (int run = 0; run < 5; ++run) {
        const ChildResult result = coldLoad(dir.path());
        walls.append(result.wallMs);
        inProcess.append(result.inProcessMs);
        cpu.append(result.cpuMs);
        row.load = result;
    }
    row.load.wallMs = median(walls);
    row.load.inProcessMs = median(inProcess);
    row.load.cpuMs = median(cpu);

    ClipboardPagedHistoryPersistence persistence(dir.path(), true);
    auto catalogFuture = persistence.loadCatalog({});
    catalogFuture.waitForFinished();
    const QList<ClipboardCatalogEntry> catalog = catalogFuture.result();
    persistence.waitForIdle(60000);
    QRandomGenerator random(7);
    QList<double> payloads;
    for (int i = 0; i < 200; ++i) {
        const QUuid id = catalog.at(random.bounded(int(catalog.size()))).id;
        QElapsedTimer timer;
        timer.start();
        auto payload = persistence.loadPayload(id);
        payload.waitForFinished();
        payloads.append(timer.nsecsElapsed() / 1e6);
    }
    row.payloadMs = median(payloads);

    QList<double> flushes;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto applied = persistence.applyChange(ClipboardPersistenceChange::prepend(makeClip(count + 10 + i, QByteArray(2000, 'i'))));
        applied.waitForFinished();
        flushes.append(timer.nsecsElapsed() / 1e6);
    }
    row.flushMs = median(flushes);

    if (!copyq.isEmpty() && qEnvironmentVariableIsSet("DISPLAY"))
        row.peer = CopyQPeer(copyq).measure(count);
    return row;
}

struct WriteResult {
    int clips = 0;
    int copies = 0;
    qint64 textBytes = 0;
    double bytesPerClipAfter = -1; // the history on disk once kalvor has quit
    IoCounters kalvor;
    // The next copies of the same session: what a copy costs once the launch's history has met
    // its first capture (a history written by a full save keeps its long texts in chunks, one per
    // span of list positions; the first trim of one of them takes the oldest span's apart, once).
    IoCounters kalvorLater;
    IoCounters copyq;
    int kalvorCaptured = -1;
    int copyqCaptured = -1;
};

WriteResult bytesWrittenPerCopy(const QString& kalvor, const QString& copyq, int clips, int copies)
{
    WriteResult result;
    result.clips = clips;
    result.copies = copies;
    {
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kalvor-bench-XXXXXX"));
        prepareTextHistory(home.path(), clips);
        Program program(kalvor, {}, privateEnvironment(home.path()));
        if (program.waitForLine(loadedMarker) >= 0) {
            QThread::msleep(4000); // the launch's own clean-up
            const IoCounters before = ioOf(program.pid());
            result.textBytes = copyTexts(copies, 900000);
            const IoCounters after = ioOf(program.pid());
            result.kalvor = {after.writeBytes - before.writeBytes, after.wchar - before.wchar};
            copyTexts(copies, 910000);
            const IoCounters later = ioOf(program.pid());
            result.kalvorLater = {later.writeBytes - after.writeBytes, later.wchar - after.wchar};
            program.stop();
            const QList<ClipboardCatalogEntry> stored = ClipboardPagedHistory(home.path() + QStringLiteral("/.local/share"), true).loadCatalog({});
            result.bytesPerClipAfter = double(bytesBelow(home.path() + QStringLiteral("/.local/share/Kalvor/clipboard-history"))) / std::max<qsizetype>(1, stored.size());
            result.kalvorCaptured = 0;
            // Both rounds of copies, newest first.
            for (const ClipboardCatalogEntry& entry : stored.mid(0, 2 * copies + 2))
                result.kalvorCaptured += entry.title.startsWith(QStringLiteral("copy 9"));
        }
    }
    if (!copyq.isEmpty()) {
        CopyQPeer peer(copyq);
        const IoCounters delta = peer.bytesWrittenFor(clips, copies, &result.copyqCaptured);
        result.copyq = delta;
    }
    return result;
}

QString ratio(double ours, double theirs)
{
    return (ours > 0 && theirs > 0) ? QString::number(ours / theirs, 'f', 3) : QStringLiteral("n/a");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--child-load"))
        return loadInChild(args[2]);
    // For profiling one side alone: writes a history of N clips below DIR and stops.
    if (args.size() >= 4 && args[1] == QLatin1String("--make-history")) {
        ClipboardPagedHistory(args[2], true, std::make_shared<ClipboardHistoryDiskFileSystem>(false)).save(makeHistory(args[3].toInt()));
        return 0;
    }
    // The same for the real application's text history (as the disk and write rows use it); HOME
    // is DIR.
    if (args.size() >= 4 && args[1] == QLatin1String("--make-text-history")) {
        prepareTextHistory(args[2], args[3].toInt());
        return 0;
    }

    QList<int> sizes{1000, 10000, 50000};
    QString copyq;
    QString kalvor = QStringLiteral(KALVOR_BINARY);
    QString emptyQt = QStringLiteral(EMPTY_QT_BINARY);
    const bool writesOnly = args.contains(QStringLiteral("--writes-only"));
    bool realOnly = writesOnly || args.contains(QStringLiteral("--real-only"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& part : args[i + 1].split(QLatin1Char(','), Qt::SkipEmptyParts))
                sizes.append(part.toInt());
        } else if (args[i] == QLatin1String("--copyq")) {
            copyq = args[i + 1];
        } else if (args[i] == QLatin1String("--kalvor")) {
            kalvor = args[i + 1];
        }
    }
    if (realOnly)
        sizes.clear();
    if (copyq.isEmpty() || !qEnvironmentVariableIsSet("DISPLAY"))
        std::printf("note: CopyQ not measured (%s)\n", copyq.isEmpty() ? "not installed" : "no X display");

    if (!sizes.isEmpty())
        std::printf("stand-in rows: a process that only loads the catalog (not the application)\n");
    std::printf("%8s %10s %11s %9s %9s %10s %11s %7s %11s %10s %11s %10s\n", "clips", "cold load", "in-process", "load CPU",
                "payload", "add+flush", "bytes/clip", "RSS", "CopyQ cold", "CopyQ RSS", "load ratio", "RSS ratio");
    std::printf("%8s %10s %11s %9s %9s %10s %11s %7s %11s %10s %11s %10s\n", "", "ms", "ms", "ms", "ms", "ms", "", "MB", "ms",
                "MB", "us/CopyQ", "us/CopyQ");
    QList<Row> rows;
    for (int count : sizes) {
        const Row row = measure(count, copyq);
        rows.append(row);
        std::printf("%8d %10.1f %11.1f %9.1f %9.3f %10.1f %11.0f %7.1f %11.1f %10.1f %11s %10s\n", row.clips, row.load.wallMs,
                    row.load.inProcessMs, row.load.cpuMs, row.payloadMs, row.flushMs, row.bytesPerClip, row.load.rssKB / 1024.0, row.peer.coldMs,
                    row.peer.rssKB / 1024.0, qPrintable(ratio(row.load.wallMs, row.peer.coldMs)),
                    qPrintable(ratio(double(row.load.rssKB), double(row.peer.rssKB))));
        std::fflush(stdout);
        if (row.peer.count >= 0 && row.peer.count != count)
            std::printf("note: CopyQ keeps at most %lld items, so its figures on this row are for %lld\n", row.peer.count, row.peer.count);
    }

    std::printf("\n");
    for (const Row& row : rows) {
        if (row.clips == 10000)
            std::printf("cold load of 10 000 clips: %.1f ms = %s of the 300 ms budget\n", row.load.wallMs,
                        qPrintable(ratio(row.load.wallMs, 300.0)));
    }
    if (rows.size() > 1 && rows.first().load.inProcessMs > 0) {
        const double basePerClip = rows.first().load.inProcessMs / rows.first().clips;
        for (const Row& row : rows.mid(1)) {
            std::printf("growth: in-process load per clip at %d clips / at %d clips = %s (1.0 = cost grows with the catalog)\n",
                        row.clips, rows.first().clips, qPrintable(ratio(row.load.inProcessMs / row.clips, basePerClip)));
        }
    }

    // The real application.
    if (!qEnvironmentVariableIsSet("DISPLAY") || !QFileInfo(kalvor).isExecutable()) {
        std::printf("\nnote: the real application is not measured (needs an X display and %s)\n", qPrintable(kalvor));
        return 0;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!writesOnly) {
        std::printf("\nreal application (%s), medians of 5 starts:\n", qPrintable(kalvor));
        QTemporaryDir emptyHome(QDir::tempPath() + QStringLiteral("/kalvor-bench-XXXXXX"));
        QTemporaryDir fullHome(QDir::tempPath() + QStringLiteral("/kalvor-bench-XXXXXX"));
        prepareTextHistory(fullHome.path(), 10000);
        const StartResult empty = medianStart([&] { return startKalvor(kalvor, emptyHome.path()); });
        const StartResult full = medianStart([&] { return startKalvor(kalvor, fullHome.path()); });
        const StartResult bare = medianStart([&] { return startEmptyQt(emptyQt); });
        PeerResult peer;
        for (const Row& row : rows) {
            if (row.clips == 10000)
                peer = row.peer;
        }
        if (peer.coldMs < 0 && !copyq.isEmpty())
            peer = CopyQPeer(copyq).measure(10000);
        std::printf("  kalvor, no history:    loaded after %7.1f ms, RSS %6.1f MB\n", empty.readyMs, empty.rssKB / 1024.0);
        std::printf("  kalvor, 10 000 texts:  loaded after %7.1f ms, RSS %6.1f MB (+%.1f MB for the clips)\n", full.readyMs,
                    full.rssKB / 1024.0, (full.rssKB - empty.rssKB) / 1024.0);
        std::printf("  CopyQ, 10 000 texts:   answers after %6.1f ms, server RSS %6.1f MB\n", peer.coldMs, peer.rssKB / 1024.0);
        std::printf("  empty Qt GUI program:  ready after  %7.1f ms, RSS %6.1f MB\n", bare.readyMs, bare.rssKB / 1024.0);
        const int settleMs = 12000;
        const StartResult emptySettled = medianStart([&] { return startKalvor(kalvor, emptyHome.path(), settleMs); }, 3);
        const StartResult fullSettled = medianStart([&] { return startKalvor(kalvor, fullHome.path(), settleMs); }, 3);
        std::printf("  kalvor settled %d s after loading: no history RSS %6.1f MB, 10 000 texts RSS %6.1f MB (+%.1f MB for the clips)\n",
                    settleMs / 1000, emptySettled.rssKB / 1024.0, fullSettled.rssKB / 1024.0, (fullSettled.rssKB - emptySettled.rssKB) / 1024.0);
        std::printf("  ratio RSS settled, kalvor 10 000 / CopyQ 10 000: %s\n", qPrintable(ratio(double(fullSettled.rssKB), double(peer.rssKB))));
        std::printf("  ratio start, kalvor 10 000 / CopyQ 10 000:     %s\n", qPrintable(ratio(full.readyMs, peer.coldMs)));
        std::printf("  ratio start, kalvor 10 000 / empty Qt program: %s\n", qPrintable(ratio(full.readyMs, bare.readyMs)));
        std::printf("  ratio RSS,   kalvor 10 000 / CopyQ 10 000:     %s\n", qPrintable(ratio(double(full.rssKB), double(peer.rssKB))));
        std::printf("  ratio RSS,   kalvor 10 000 / empty Qt program: %s\n", qPrintable(ratio(double(full.rssKB), double(bare.rssKB))));
    }

    // The history as written for the application (what a migration or a full save leaves).
    const double theirBytes = copyq.isEmpty() ? -1 : CopyQPeer(copyq).bytesPerItem(10000);
    {
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kalvor-bench-XXXXXX"));
        prepareTextHistory(home.path(), 10000);
        const double ourBytes = double(bytesBelow(home.path() + QStringLiteral("/.local/share/Kalvor/clipboard-history"))) / 10000;
        std::printf("\nbytes on disk per clip at 10 000 short texts: kalvor %.0f, CopyQ %.0f, ratio %s\n", ourBytes, theirBytes,
                    qPrintable(ratio(ourBytes, theirBytes)));
    }

    std::printf("\nbytes written per copy (10 copies, 0.6 s apart; write_bytes / wchar from /proc/PID/io):\n");
    QList<WriteResult> writes;
    for (const int clips : {1000, 10000}) {
        const WriteResult w = bytesWrittenPerCopy(kalvor, copyq, clips, 10);
        writes.append(w);
        const double text = double(w.textBytes) / w.copies;
        const double ours = double(w.kalvor.writeBytes) / w.copies;
        const double theirs = double(w.copyq.writeBytes) / w.copies;
        std::printf("  at %5d clips: text %.0f B; kalvor %.0f B (wchar %.0f, captured %d/%d) = %s x the text; "
                    "CopyQ %.0f B (wchar %.0f, captured %d/%d); kalvor / CopyQ %s\n",
                    clips, text, ours, double(w.kalvor.wchar) / w.copies, w.kalvorCaptured, 2 * w.copies, qPrintable(ratio(ours, text)), theirs,
                    double(w.copyq.wchar) / w.copies, w.copyqCaptured, w.copies, qPrintable(ratio(ours, theirs)));
        const double later = double(w.kalvorLater.writeBytes) / w.copies;
        std::printf("           the next %d copies: kalvor %.0f B (wchar %.0f) = %s x the text\n", w.copies, later,
                    double(w.kalvorLater.wchar) / w.copies, qPrintable(ratio(later, text)));
        std::printf("           bytes on disk per clip after kalvor quit: %.0f (CopyQ %.0f, ratio %s)\n", w.bytesPerClipAfter, theirBytes,
                    qPrintable(ratio(w.bytesPerClipAfter, theirBytes)));
    }
    if (writes.size() == 2) {
        std::printf("  kalvor bytes per copy at 10 000 / at 1 000 clips: %s (write_bytes), %s (wchar)\n",
                    qPrintable(ratio(double(writes[1].kalvor.writeBytes), double(writes[0].kalvor.writeBytes))),
                    qPrintable(ratio(double(writes[1].kalvor.wchar), double(writes[0].kalvor.wchar))));
    }
    std::printf("\nload average: %s\n", bench::loadAverage().c_str());
    return 0;
}
