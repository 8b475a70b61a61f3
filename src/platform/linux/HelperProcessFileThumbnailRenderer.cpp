/*
 * Feeds picture requests as text lines to helper processes and turns their answers into futures.
 * enqueue() queues a request and calls dispatch(), which gives idle slots the oldest waiting
 * requests and starts helpers as needed. readAnswer() gathers output until an answer is complete;
 * finish() then resolves the promise and dispatches again, while fail() first kills the helper. A
 * slot holds one request at a time. Process signals and timers need a running event loop, so
 * blocking this thread on a future would hold up the answer it waits for.
 */
#include "HelperProcessFileThumbnailRenderer.h"

#include "utilities/Logger.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QUrl>

KALVOR_DECLARE_LOGGER(log, "FileThumbnails")

namespace {
const char* kindWord(FileThumbnailRenderer::Kind kind)
{
    return kind == FileThumbnailRenderer::Kind::PdfPage ? "pdf" : "video";
}

// At most one line every few seconds, so a flood of bad files cannot flood the log.
void rateLimitedWarning(const QString& message)
{
    // Static, so it is shared by all renderers. Messages inside the five seconds are dropped, not
    // saved for later.
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < 5000)
        return;
    last.start();
    log().warning(message);
}
} // namespace

HelperProcessFileThumbnailRenderer::HelperProcessFileThumbnailRenderer(QString helperPath, Limits limits,
                                                                       QStringList extraEnvironment, QObject* parent)
    : QObject(parent)
    , m_helperPath(std::move(helperPath))
    , m_limits(limits)
    , m_extraEnvironment(std::move(extraEnvironment))
{
    for (int i = 0; i < std::max(1, m_limits.slotCount); ++i) {
        auto slot = std::make_unique<Slot>();
        // The slot lives on the heap, so this pointer stays valid for the lambdas when m_slots
        // grows.
        Slot* raw = slot.get();
        slot->deadline.setSingleShot(true);
        connect(&slot->deadline, &QTimer::timeout, this, [this, raw] { fail(*raw, QStringLiteral("out of time")); });
        slot->memoryPoll.setInterval(m_limits.memoryPollMs);
        connect(&slot->memoryPoll, &QTimer::timeout, this, [this, raw] {
            if (raw->process && residentBytes(raw->process->processId()) > m_limits.memoryCapBytes)
                fail(*raw, QStringLiteral("over its memory cap"));
        });
        m_slots.push_back(std::move(slot));
    }
}

HelperProcessFileThumbnailRenderer::~HelperProcessFileThumbnailRenderer()
{
    // Promises are resolved here directly, because finish() would dispatch waiting requests to new
    // helpers during destruction. Callers still get an empty page rather than a future left
    // without an answer.
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (slot->current) {
            slot->current->promise->addResult(PdfPage{});
            slot->current->promise->finish();
        }
        if (slot->process) {
            slot->process->disconnect(this);
            slot->process->kill();
            slot->process->waitForFinished(1000);
            delete slot->process;
        }
    }
    for (Request& request : m_waiting) {
        request.promise->addResult(PdfPage{});
        request.promise->finish();
    }
}

QString HelperProcessFileThumbnailRenderer::defaultHelperPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kalvor-thumbnailer"));
}

qint64 HelperProcessFileThumbnailRenderer::helperProcessID(int slot) const
{
    if (slot < 0 || slot >= int(m_slots.size()) || !m_slots[size_t(slot)]->process)
        return 0;
    return m_slots[size_t(slot)]->process->processId();
}

QFuture<QImage> HelperProcessFileThumbnailRenderer::render(const QString& path, Kind kind, QSize box)
{
    QByteArray line = kindWord(kind);
    // A PDF at "/tmp/a b.pdf" in a 256 by 256 box becomes "pdf 256 256 %2Ftmp%2Fa%20b.pdf". Empty
    // or negative sizes are raised to 1.
    line += ' ' + QByteArray::number(std::max(1, box.width())) + ' ' + QByteArray::number(std::max(1, box.height()));
    // Percent-encoded, so a name with spaces or line breaks stays one field of one line.
    line += ' ' + QUrl::toPercentEncoding(path);
    const qint64 size = QFileInfo(path).size();
    const int timeout = kind == Kind::VideoFrame ? m_limits.videoTimeoutMs : m_limits.timeoutMs;
    return imageOf(enqueue(line, timeout, QStringLiteral("%1, %2 bytes").arg(QLatin1String(kindWord(kind))).arg(size)));
}

QFuture<FileThumbnailRenderer::PdfPage> HelperProcessFileThumbnailRenderer::renderPdfPage(const QString& path, int pageIndex, QSize box)
{
    QByteArray line = "pdfpage " + QByteArray::number(std::max(1, box.width())) + ' ' + QByteArray::number(std::max(1, box.height()));
    line += ' ' + QUrl::toPercentEncoding(path) + ' ' + QByteArray::number(std::max(0, pageIndex));
    const qint64 size = QFileInfo(path).size();
    return enqueue(line, m_limits.timeoutMs, QStringLiteral("pdf page, %1 bytes").arg(size));
}

QFuture<QImage> HelperProcessFileThumbnailRenderer::imageOf(QFuture<PdfPage> answer)
{
    // Answers are given on the GUI thread; the continuation runs where the answer is given.
    return answer.then([](const PdfPage& page) { return page.image; });
}

QFuture<QImage> HelperProcessFileThumbnailRenderer::renderRequest(const QByteArray& line, int timeoutMs)
{
    return imageOf(enqueue(line, timeoutMs, QString()));
}

QFuture<FileThumbnailRenderer::PdfPage> HelperProcessFileThumbnailRenderer::enqueue(const QByteArray& line, int timeoutMs, const QString& description)
{
    auto promise = std::make_shared<QPromise<PdfPage>>();
    promise->start();
    QFuture<PdfPage> future = promise->future();
    m_waiting.push_back({line, timeoutMs, description, promise});
    dispatch();
    return future;
}

void HelperProcessFileThumbnailRenderer::dispatch()
{
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (m_waiting.empty())
            return;
        if (slot->current)
            continue;
        // Stored before the helper starts, because the process handlers set up in start() ignore a
        // stop or a failed start while no request is current.
        slot->current = std::move(m_waiting.front());
        m_waiting.pop_front();
        slot->buffer.clear();
        // An idle helper is reused. One that died while idle was left alone until now and is
        // replaced here.
        if (!slot->process || slot->process->state() == QProcess::NotRunning)
            start(*slot);
        slot->process->write(slot->current->line + '\n');
        // A request is timed from the helper's readiness on.
        slot->deadline.start(slot->isReady ? slot->current->timeoutMs : m_limits.startupTimeoutMs);
        slot->memoryPoll.start();
    }
}

void HelperProcessFileThumbnailRenderer::start(Slot& slot)
{
    if (slot.process) {
        // Disconnecting first keeps the killed process from reporting its end as a failure of the
        // request now in the slot.
        slot.process->disconnect(this);
        slot.process->kill();
        slot.process->waitForFinished(1000);
        slot.process->deleteLater();
    }
    auto* process = new QProcess(this);
    slot.process = process;
    slot.isReady = false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
    // Added last, so these pairs can replace the values above. Splitting at the first '=' turns
    // "A=b=c" into A and "b=c".
    for (const QString& pair : std::as_const(m_extraEnvironment))
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(environment);
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setProgram(m_helperPath);
    process->setArguments({});
    Slot* raw = &slot;
    connect(process, &QProcess::readyReadStandardOutput, this, [this, raw, process] {
        if (raw->process == process)
            readAnswer(*raw);
    });
    connect(process, &QProcess::finished, this, [this, raw, process] {
        if (raw->process == process && raw->current)
            fail(*raw, QStringLiteral("the helper stopped"));
    });
    connect(process, &QProcess::errorOccurred, this, [this, raw, process](QProcess::ProcessError error) {
        if (raw->process == process && raw->current && error == QProcess::FailedToStart)
            fail(*raw, QStringLiteral("the helper could not start"));
    });
    ++m_startCount;
    process->start(QIODevice::ReadWrite);
}

// Runs as output arrives, which may be part of a line or picture, so it returns and waits until
// the buffer has enough. A complete answer must end the buffer exactly, since a slot has one
// request outstanding.
void HelperProcessFileThumbnailRenderer::readAnswer(Slot& slot)
{
    slot.buffer += slot.process->readAllStandardOutput();
    if (!slot.isReady) {
        const qsizetype end = slot.buffer.indexOf('\n');
        if (end < 0) {
            if (slot.buffer.size() > 64)
                fail(slot, QStringLiteral("a garbled answer"));
            return;
        }
        if (slot.buffer.left(end) != "READY") {
            fail(slot, QStringLiteral("a garbled answer"));
            return;
        }
        slot.buffer.remove(0, end + 1);
        slot.isReady = true;
        // Replaces the start-up limit: with the defaults, 30 s for starting gives way to a fresh 5
        // s for a picture or 10 s for a video.
        if (slot.current)
            slot.deadline.start(slot.current->timeoutMs);
        if (slot.buffer.isEmpty())
            return;
    }
    if (!slot.current) {
        fail(slot, QStringLiteral("an answer nobody asked for"));
        return;
    }
    const qsizetype lineEnd = slot.buffer.indexOf('\n');
    if (lineEnd < 0) {
        if (slot.buffer.size() > 64)
            fail(slot, QStringLiteral("a garbled answer"));
        return;
    }
    const QByteArray header = slot.buffer.left(lineEnd);
    if (header == "ERR") {
        if (slot.buffer.size() != lineEnd + 1) {
            fail(slot, QStringLiteral("a garbled answer"));
            return;
        }
        // A refusal is a valid answer: the request ends empty and the helper keeps running.
        finish(slot, PdfPage{});
        return;
    }
    // "OK <byte count>", and for a PDF page "OK <byte count> <page count>".
    const QList<QByteArray> fields = header.split(' ');
    bool ok = fields.size() == 2 || fields.size() == 3;
    // "OK 2048 12" gives a size of 2048 and 12 pages. Another first word leaves the size at 0,
    // which the check below refuses.
    const qint64 size = ok && fields.at(0) == "OK" ? fields.at(1).toLongLong(&ok) : 0;
    int pageCount = 0;
    if (ok && fields.size() == 3)
        pageCount = fields.at(2).toInt(&ok);
    if (!ok || size <= 0 || size > m_limits.maximumAnswerBytes || pageCount < 0) {
        fail(slot, QStringLiteral("a garbled answer"));
        return;
    }
    // With the header "OK 5", lineEnd is 4; a buffer of 8 bytes then holds 3 of the 5, and the
    // next chunk parses the header again.
    const qint64 available = slot.buffer.size() - lineEnd - 1;
    if (available < size)
        return;
    if (available > size) {
        fail(slot, QStringLiteral("a garbled answer"));
        return;
    }
    QByteArray png = slot.buffer.mid(lineEnd + 1);
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "png");
    const QImage image = reader.read();
    // A picture that can't be decoded ends as a null image with 0 pages, without a restart.
    finish(slot, PdfPage{image, image.isNull() ? 0 : pageCount});
}

void HelperProcessFileThumbnailRenderer::fail(Slot& slot, const QString& reason)
{
    if (slot.current) {
        const QString what = slot.current->description.isEmpty() ? QStringLiteral("request") : slot.current->description;
        rateLimitedWarning(QStringLiteral("File picture (%1) ended with nothing: %2; the helper is restarted").arg(what, reason));
    }
    if (slot.process) {
        slot.process->disconnect(this);
        slot.process->kill();
        slot.process->waitForFinished(1000);
        // Deletion is deferred, because fail() can be running inside one of this process's own
        // signals. The null pointer then makes dispatch() start a new helper.
        slot.process->deleteLater();
        slot.process = nullptr;
    }
    finish(slot, PdfPage{});
}

void HelperProcessFileThumbnailRenderer::finish(Slot& slot, const PdfPage& answer)
{
    // The timers and buffer are reset and the slot freed before the promise resolves, because a
    // continuation may call render() and put a new request in this very slot; a later reset would
    // strip that request of its limits.
    slot.deadline.stop();
    slot.memoryPoll.stop();
    slot.buffer.clear();
    if (slot.current) {
        std::shared_ptr<QPromise<PdfPage>> promise = slot.current->promise;
        slot.current.reset();
        promise->addResult(answer);
        promise->finish();
    }
    dispatch();
}

// The line "VmRSS: 2048 kB" gives 2048 * 1024 = 2097152 bytes. A process that has gone or can't be
// read gives 0, which doesn't trip a positive cap.
qint64 HelperProcessFileThumbnailRenderer::residentBytes(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}
