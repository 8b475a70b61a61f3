// Card thumbnails of a folder of large files, made the way the cards make them, beside common
// thumbnailers on the same files in the same run:
//   - images: decoded scaled in this process (ClipboardImageData) on two threads, then the PNG
//     thumbnail, beside `vipsthumbnail --size N`, two at a time;
//   - PDFs (page 1) and videos (first frame): in the kalvor-thumbnailer helper through
//     HelperProcessFileThumbnailRenderer with its two slots (the helpers are started before
//     timing), beside `pdftoppm -png -singlefile -f 1 -l 1 -scale-to N` and
//     `ffmpegthumbnailer -s N -t 00:00:00`, two at a time;
//   - memory: the peak resident growth of this process beside the decoded-thumbnail cache's cap,
//     and each helper's peak beside its memory cap;
//   - a warm pass (the thumbnails read back from the decoded-thumbnail cache, as a rebuilt card
//     reads them) beside the cold pass;
//   - the whole folder beside the desktop's thumbnailer service (tumbler), started on a bus of the
//     bench's own with a scratch cache emptied before each round: every file queued with the
//     flavour our renders would ask for (the smallest at least the card's size), two requests at a
//     time like our two slots, each waited for until the service says it finished.
// Every file is read once before timing, so every program meets a warm page cache. Each figure is
// the median of --rounds rounds; ours and the peer alternate within a round.
#include "../support/LoadAverage.h"
#include "features/clipboard/ClipboardImageData.h"
#include "features/clipboard/store/ClipboardCardPreviewCache.h"
#include "platform/ThumbnailerService.h"
#include "platform/linux/HelperProcessFileThumbnailRenderer.h"

#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// The command line replaces these defaults except the box, which has no option of its own.
struct Options {
    QString folder;
    int photos = 24;
    int pngs = 12;
    int pdfs = 12;
    int videos = 12;
    int box = 368; // the card's 184 points at a scale of 2
    int rounds = 3;
};

struct Fixtures {
    QStringList photos;
    QStringList pngs;
    QStringList pdfs;
    QStringList videos;
    // The order, images first and then PDFs and videos, is the order in which the thumbnailer
    // service is given the files.
    QStringList all() const { return photos + pngs + pdfs + videos; }
};

// Takes a copy because it sorts. An even count gives the upper of the two middle values, so four
// rounds yield the third smallest, and an empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A pid of 0 means this process. The field is given with its colon, as in "VmRSS:", and a process
// that is gone or a missing field gives 0.
qint64 statusKiB(qint64 pid, const char* field)
{
    QFile file(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Resets this process's peak resident size to its current size (Linux 4.0+).
void resetPeakResident()
{
    // Writing 5 here makes the kernel bring VmHWM down to the present resident size, so that a
    // later reading covers just the work done since.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A photo-like picture: a gradient sky, soft shapes and fine grain, so that it compresses like a
// photograph rather than like a flat test card.
QImage photo(QSize size, quint32 seed)
{
    // The picture depends only on the size and the seed, so a fixture folder made again holds the
    // same pictures.
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 120, 230));
    sky.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 160, 90));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 160; ++i) {
        QColor colour = QColor::fromHsv(int(random.bounded(360)), int(random.bounded(256)), int(random.bounded(256)));
        // Alpha runs from 60 to 179, so the shapes stay translucent and blend with what lies under
        // them.
        colour.setAlpha(60 + int(random.bounded(120)));
        painter.setBrush(colour);
        // The radius is between 1% and 13% of the width: 60 to 780 pixels in a photo 6000 wide.
        const double r = size.width() * (0.01 + random.generateDouble() * 0.12);
        painter.drawEllipse(QPointF(random.generateDouble() * size.width(), random.generateDouble() * size.height()), r, r * 0.7);
    }
    // The grain is one tile of 512 by 512 that the brush repeats over the picture, which is much
    // cheaper than drawing noise for each pixel of the full size.
    QImage grain(512, 512, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < grain.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grain.scanLine(y));
        for (int x = 0; x < grain.width(); ++x) {
            const int v = int(random.bounded(256));
            // The tile's format holds premultiplied colours, so the grey has to be multiplied by
            // its alpha of 28 before it is stored.
            line[x] = qPremultiply(qRgba(v, v, v, 28));
        }
    }
    painter.fillRect(image.rect(), QBrush(grain));
    // The painter is ended before the image is returned, so nothing is still painting on it when
    // it is handed over.
    painter.end();
    return image;
}

// Succeeds only if the program ended in time, did not crash and returned 0; a program that could
// not start also gives false. It blocks without an event loop, so the pool's threads can use it.
bool runQuiet(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    // Standard error goes through to the bench's own, so that a failing program can be diagnosed,
    // while standard output is dropped.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Builds the argument list for gst-launch-1.0. Each exclamation mark is an argument of its own,
// and since no shell is involved nothing needs quoting.
QStringList videoPipeline(const QString& path, bool webm, int seconds, QSize size)
{
    QStringList pipeline{QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("pattern=ball"),
                         QStringLiteral("num-buffers=%1").arg(seconds * 25), QStringLiteral("!"),
                         QStringLiteral("video/x-raw,width=%1,height=%2,framerate=25/1").arg(size.width()).arg(size.height()),
                         QStringLiteral("!"), QStringLiteral("videoconvert"), QStringLiteral("!")};
    if (webm)
        pipeline << QStringLiteral("vp8enc") << QStringLiteral("deadline=1") << QStringLiteral("cpu-used=16") << QStringLiteral("!")
                 << QStringLiteral("webmmux");
    else
        pipeline << QStringLiteral("avenc_mpeg4") << QStringLiteral("bitrate=6000000") << QStringLiteral("!") << QStringLiteral("mp4mux");
    pipeline << QStringLiteral("!") << QStringLiteral("filesink") << QStringLiteral("location=") + path;
    return pipeline;
}

// Makes the folder once; a marker names the counts it was made with.
std::optional<Fixtures> makeFixtures(const Options& options)
{
    QDir dir(options.folder);
    dir.mkpath(QStringLiteral("."));
    Fixtures fixtures;
    // The lists are filled with names before any file is made, since a folder that is already
    // complete returns just these names. Numbers are padded to two digits, as in photo-03.jpg.
    for (int i = 0; i < options.photos; ++i)
        fixtures.photos << dir.filePath(QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < options.pngs; ++i)
        fixtures.pngs << dir.filePath(QStringLiteral("picture-%1.png").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < options.pdfs; ++i)
        fixtures.pdfs << dir.filePath(QStringLiteral("document-%1.pdf").arg(i, 2, 10, QLatin1Char('0')));
    // Even numbers are WebM and odd ones MP4. The job that makes the videos picks its encoder by
    // the same parity, so the two must change together.
    for (int i = 0; i < options.videos; ++i)
        fixtures.videos << dir.filePath(QStringLiteral("video-%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 2 ? QStringLiteral("mp4") : QStringLiteral("webm")));

    // The default counts give complete-24-12-12-12. Other counts look for another marker, and the
    // files that are already there are then kept and only the absent ones made.
    const QString marker = dir.filePath(QStringLiteral("complete-%1-%2-%3-%4").arg(options.photos).arg(options.pngs).arg(options.pdfs).arg(options.videos));
    if (QFileInfo::exists(marker))
        return fixtures;
    std::printf("making the fixture folder %s (once)\n", qPrintable(options.folder));
    std::fflush(stdout);
    QThreadPool pool;
    // Two threads also bound the memory used: a photo of 6000 by 4000 takes 96 MB at four bytes a
    // pixel while it is painted.
    pool.setMaxThreadCount(2);
    QList<QFuture<bool>> work;
    for (int i = 0; i < fixtures.photos.size(); ++i) {
        const QString path = fixtures.photos[i];
        // The seeds start at 100 for photos, 200 for PNGs and 300 for the pictures in PDFs, so the
        // kinds do not share pictures as long as there are at most 100 of each.
        work << QtConcurrent::run(&pool, [path, i] { return QFileInfo::exists(path) || photo(QSize(6000, 4000), 100 + i).save(path, "JPEG", 90); });
    }
    for (int i = 0; i < fixtures.pngs.size(); ++i) {
        const QString path = fixtures.pngs[i];
        work << QtConcurrent::run(&pool, [path, i] { return QFileInfo::exists(path) || photo(QSize(4000, 3000), 200 + i).save(path, "PNG"); });
    }
    for (int i = 0; i < fixtures.pdfs.size(); ++i) {
        const QString path = fixtures.pdfs[i];
        work << QtConcurrent::run(&pool, [path, i] {
            if (QFileInfo::exists(path))
                return true;
            // One picture is painted per document and drawn on all twenty pages, so the pages
            // differ in their text.
            const QImage picture = photo(QSize(2400, 1600), 300 + i);
            QPdfWriter writer(path);
            // At 150 dots per inch the painter's coordinates below are 1/150 inch each, so the
            // picture's width of 1080 is 7.2 inches.
            writer.setResolution(150);
            QPainter painter(&writer);
            for (int page = 0; page < 20; ++page) {
                // The writer already starts on its first page, so a new one is asked for from the
                // second page on.
                if (page > 0)
                    writer.newPage();
                painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
                painter.drawText(QPointF(80, 120), QStringLiteral("Report %1, page %2").arg(i).arg(page + 1));
                painter.drawImage(QRectF(80, 180, 1080, 720), picture);
                for (int line = 0; line < 30; ++line)
                    painter.drawText(QPointF(80, 960 + line * 26), QStringLiteral("Line %1 of the body text on this page.").arg(line + 1));
            }
            // Ending the painter finishes the document, and its result tells whether that worked.
            return painter.end();
        });
    }
    // Looked up once and copied into each job. An empty path fails a job only if its video does
    // not exist yet.
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    for (int i = 0; i < fixtures.videos.size(); ++i) {
        const QString path = fixtures.videos[i];
        work << QtConcurrent::run(&pool, [path, i, gst] {
            return QFileInfo::exists(path) || (!gst.isEmpty() && runQuiet(gst, videoPipeline(path, i % 2 == 0, 10, QSize(1920, 1080)), 600000));
        });
    }
    bool ok = true;
    // The result is asked for before the flag is tested, so the loop waits for each job even after
    // one has failed.
    for (QFuture<bool>& future : work)
        ok = future.result() && ok;
    if (!ok) {
        std::fprintf(stderr, "could not make every fixture (gst-launch-1.0 with vp8enc and avenc_mpeg4 is needed)\n");
        return std::nullopt;
    }
    // The marker is written last, after all the jobs have succeeded, so a run that failed or was
    // interrupted does not pass for a complete folder.
    QFile(marker).open(QIODevice::WriteOnly);
    return fixtures;
}

// Reads for the side effect of filling the page cache and throws the data away.
void readEveryFile(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // Reads pieces of 4 MiB, so a large file is never held whole; an empty piece means the
            // end or a read error.
            while (!file.read(4 << 20).isEmpty()) {
            }
        }
    }
}

// Our images: decoded scaled and made into the card's PNG, two at a time.
double ourImages(const QStringList& paths, int box, QList<QImage>* results = nullptr)
{
    // The pool is made for each call and holds two threads, the same number of files at a time as
    // the peer is given.
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QElapsedTimer timer;
    timer.start();
    QList<QFuture<QImage>> futures;
    for (const QString& path : paths) {
        futures << QtConcurrent::run(&pool, [path, box] {
            const QImage image = ClipboardImageData::decodeFile(path, box);
            // The thumbnail call takes the original size as well as the scaled image. If the
            // file's size cannot be read, the decoded image's size stands in for it.
            const QSize original = ClipboardImageData::pixelSizeOfFile(path).value_or(image.size());
            const std::optional<QByteArray> png = ClipboardImageData::thumbnailData(image, original, box);
            // The PNG is decoded again so that the caller gets the picture itself, and this
            // decoding is part of the time measured.
            return png ? QImage::fromData(*png) : QImage();
        });
    }
    int failed = 0;
    for (QFuture<QImage>& future : futures) {
        // Waits for the jobs in the order of the paths, so the results keep that order and the
        // last wait ends the measured time.
        const QImage image = future.result();
        failed += image.isNull() ? 1 : 0;
        if (results)
            results->append(image);
    }
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (failed)
        std::printf("  (%d images gave nothing)\n", failed);
    return elapsed;
}

// Our PDFs or videos through the helper renderer's two slots.
double ourHelperRenders(HelperProcessFileThumbnailRenderer& renderer, const QStringList& paths, FileThumbnailRenderer::Kind kind,
                        int box, QList<QImage>* results = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    QList<QFuture<QImage>> futures;
    // All requests are handed over at once, and the renderer shares them out among its helpers.
    for (const QString& path : paths)
        futures << renderer.render(path, kind, QSize(box, box));
    QEventLoop loop;
    int remaining = int(futures.size());
    for (QFuture<QImage>& future : futures)
        (void)future.then(&loop, [&](const QImage&) {
            // The continuation is given the loop as its context, so it runs on this thread and the
            // counter needs no lock.
            if (--remaining == 0)
                loop.quit();
        });
    // An empty list would leave nothing to quit the loop, so the loop is entered only while
    // renders are outstanding.
    if (remaining > 0)
        loop.exec();
    // The time is taken before the results are collected, so checking and copying them is not
    // counted.
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    int failed = 0;
    for (QFuture<QImage>& future : futures) {
        const QImage image = future.result();
        failed += image.isNull() ? 1 : 0;
        if (results)
            results->append(image);
    }
    if (failed)
        std::printf("  (%d helper renders gave nothing)\n", failed);
    return elapsed;
}

// A peer: one process per file, two at a time.
double peerRuns(const QString& program, const QStringList& paths, const std::function<QStringList(const QString&, int)>& arguments)
{
    // Without files the first call of startNext would quit the loop before it runs, which has no
    // effect, and the loop would then wait forever.
    if (paths.isEmpty())
        return 0;
    QElapsedTimer timer;
    timer.start();
    int next = 0;
    int failed = 0;
    std::vector<std::unique_ptr<QProcess>> running;
    QEventLoop loop;
    // Starts one process, or ends the loop when no file is left and no process is still running.
    // It is a std::function so that the finished handler can refer to it by name.
    std::function<void()> startNext = [&] {
        if (next >= paths.size()) {
            // The first slot to run out of files must not end the loop, because the other may
            // still be working.
            if (std::all_of(running.begin(), running.end(), [](const auto& p) { return p->state() == QProcess::NotRunning; }))
                loop.quit();
            return;
        }
        const int index = next++;
        auto process = std::make_unique<QProcess>();
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QProcess* raw = process.get();
        QObject::connect(raw, &QProcess::finished, &loop, [&, raw](int code, QProcess::ExitStatus status) {
            failed += (status != QProcess::NormalExit || code != 0) ? 1 : 0;
            // The next process is started from the event loop, after the handler of the finished
            // one has returned.
            QTimer::singleShot(0, &loop, startNext);
            Q_UNUSED(raw);
        });
        process->start(program, arguments(paths[index], index));
        // The processes are kept until the function returns, so none is destroyed while it is
        // emitting its own signal.
        running.push_back(std::move(process));
    };
    // Two calls fill two slots. Each finish then starts at most one successor, so there are never
    // more than two processes at a time.
    startNext();
    startNext();
    loop.exec();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (failed)
        std::printf("  (%d runs of %s failed)\n", failed, qPrintable(QFileInfo(program).fileName()));
    return elapsed;
}

// The desktop's thumbnailer service as a peer, on a private bus whose services write into a
// scratch cache.
class TumblerPeer final : public QObject {
    Q_OBJECT

public:
    ~TumblerPeer() override
    {
        // Qt keeps named connections in a registry of its own, so the connection is removed there
        // before the bus it leads to is stopped.
        if (m_connected)
            QDBusConnection::disconnectFromBus(busName());
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    // Starts the bus and the service (by activation); false when either is missing.
    bool start(const QString& cacheFolder)
    {
        m_cache = cacheFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The bus starts its services with its own environment, so setting the cache folder on the
        // bus is what sends the thumbnailer to the scratch folder.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
        m_bus.setProcessEnvironment(environment);
        // Without forking, the daemon stays this object's child and can be terminated with it. It
        // writes its address to standard output, where it is read below.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
            return false;
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(m_bus.readLine().trimmed()), busName());
        // Kept as a member because the destructor must close the connection even when a later step
        // of the start fails.
        m_connected = bus.isConnected();
        if (!m_connected)
            return false;
        // The first call also makes the bus start the service, hence the long limit of 20 seconds.
        const QDBusMessage flavors = bus.call(method(QStringLiteral("GetFlavors")), QDBus::Block, 20000);
        const QDBusMessage supported = bus.call(method(QStringLiteral("GetSupported")), QDBus::Block, 20000);
        // The second list of the GetSupported reply holds the types, so a reply with fewer than
        // two arguments is refused before it is read.
        if (flavors.type() != QDBusMessage::ReplyMessage || supported.type() != QDBusMessage::ReplyMessage
            || supported.arguments().size() < 2)
            return false;
        m_flavors = flavors.arguments().constFirst().toStringList();
        m_types = supported.arguments().at(1).toStringList();
        // The slot signatures must match the argument types of the D-Bus signals, or the
        // connection fails and the service counts as not available.
        return bus.connect(service(), path(), interface(), QStringLiteral("Finished"), this, SLOT(finished(uint)))
               && bus.connect(service(), path(), interface(), QStringLiteral("Error"), this,
                              SLOT(error(uint, QStringList, int, QString)));
    }

    // Milliseconds for the whole list from an empty cache; the failed count in `failed`.
    double run(const QStringList& paths, int box, int* failed)
    {
        // Emptied before the clock starts, so that the service has to make each picture again and
        // cannot answer from an earlier round.
        QDir(m_cache + QStringLiteral("/thumbnails")).removeRecursively();
        const QString flavor = ThumbnailerService::flavorFor(m_flavors, box);
        // Looks up by name the connection that start opened; it does not open a second one.
        QDBusConnection bus(busName());
        // Handles and errors of an earlier run are dropped, so they cannot be counted in this one.
        m_finished.clear();
        m_errors = 0;
        QEventLoop loop;
        int next = 0;
        QSet<uint> waiting;
        // Tops the requests up to two. A file the service refuses to queue counts as an error and
        // the next one is tried in its place.
        const auto queueNext = [&] {
            while (next < paths.size() && waiting.size() < 2) {
                const QString path = paths.at(next++);
                const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
                QDBusMessage queue = method(QStringLiteral("Queue"));
                // Each request holds one file, so that its handle stands for that file alone. The
                // aliases are offered too, because the service may list a type under another of
                // its names.
                queue << QStringList{QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())}
                      << QStringList{ThumbnailerService::supportedName(QStringList{type.name()} + type.aliases(), m_types)} << flavor
                      << QStringLiteral("default") << uint(0);
                const QDBusMessage queued = bus.call(queue, QDBus::Block, 20000);
                if (queued.type() != QDBusMessage::ReplyMessage || queued.arguments().isEmpty()) {
                    ++m_errors;
                    continue;
                }
                // The reply carries the handle that the Finished signal will name.
                waiting.insert(queued.arguments().constFirst().toUInt());
            }
        };
        QElapsedTimer timer;
        timer.start();
        queueNext();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            for (auto it = waiting.begin(); it != waiting.end();) {
                // Finished handles are gathered in a set and matched here, so it does not matter
                // whether a signal comes before or after its handle was added to the waiting ones.
                if (m_finished.contains(*it))
                    it = waiting.erase(it);
                else
                    ++it;
            }
            queueNext();
            if (waiting.isEmpty() && next >= paths.size())
                loop.quit();
            else if (timer.elapsed() > 600000)
                loop.quit();
        });
        // A signal only arms the timer, so the matching and the blocking Queue calls happen
        // outside the D-Bus slot. Several signals in a row restart the same single shot and lead
        // to one pass.
        m_onSignal = [&] { poll.start(0); };
        poll.setSingleShot(true);
        // One pass is made without any signal, so the loop also ends when no request could be
        // queued.
        poll.start(0);
        loop.exec();
        // The callback refers to the local timer, so it must be gone before this function returns;
        // a late signal then just records its handle.
        m_onSignal = nullptr;
        *failed = m_errors;
        return double(timer.nsecsElapsed()) / 1e6;
    }

public slots:
    void finished(uint handle)
    {
        m_finished.insert(handle);
        if (m_onSignal)
            m_onSignal();
    }
    // Counts files rather than signals, and the requests that could not be queued are added to the
    // same number.
    void error(uint, const QStringList& uris, int, const QString&) { m_errors += int(uris.size()); }

private:
    // This is the name of the connection inside Qt, not a name on the bus.
    static QString busName() { return QStringLiteral("kalvor-bench-thumbnailer"); }
    static QString service() { return QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1"); }
    static QString path() { return QStringLiteral("/org/freedesktop/thumbnails/Thumbnailer1"); }
    static QString interface() { return service(); }
    static QDBusMessage method(const QString& name) { return QDBusMessage::createMethodCall(service(), path(), interface(), name); }

    QProcess m_bus;
    bool m_connected = false;
    QString m_cache;
    QStringList m_flavors;
    QStringList m_types;
    QSet<uint> m_finished;
    int m_errors = 0;
    std::function<void()> m_onSignal;
};

// Prints one comparison of two times in milliseconds. With 500 ms for ours and 400 ms for the peer
// the ratio is 1.25, which still meets a target of 1.25. A peer time of 0 gives a ratio of 0
// instead of a division by zero.
void row(const char* what, double ours, double peer, const char* peerName, double target)
{
    const double ratio = peer > 0 ? ours / peer : 0;
    std::printf("%-34s ours %9.1f ms  %-18s %9.1f ms  ratio %6.3f  (target <= %.2f: %s)\n", what, ours, peerName, peer, ratio, target,
                ratio <= target ? "met" : "missed");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Fixture folder (made once)."), QStringLiteral("path"),
                      QDir::temp().filePath(QStringLiteral("kalvor-bench-card-thumbnails"))});
    parser.addOption({QStringLiteral("photos"), QStringLiteral("JPEG photos at 6000 x 4000."), QStringLiteral("n"), QStringLiteral("24")});
    parser.addOption({QStringLiteral("pngs"), QStringLiteral("PNGs at 4000 x 3000."), QStringLiteral("n"), QStringLiteral("12")});
    parser.addOption({QStringLiteral("pdfs"), QStringLiteral("Twenty-page PDFs."), QStringLiteral("n"), QStringLiteral("12")});
    parser.addOption({QStringLiteral("videos"), QStringLiteral("Ten-second 1080p videos."), QStringLiteral("n"), QStringLiteral("12")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds (medians are printed)."), QStringLiteral("n"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("make-only"), QStringLiteral("Make the fixture folder and stop (run.sh does, so that the measuring process starts fresh).")});
    parser.addOption({QStringLiteral("helper"), QStringLiteral("The kalvor-thumbnailer to use."), QStringLiteral("path"),
                      QStringLiteral(KALVOR_THUMBNAILER)});
    parser.process(app);
    Options options;
    options.folder = parser.value(QStringLiteral("folder"));
    options.photos = parser.value(QStringLiteral("photos")).toInt();
    options.pngs = parser.value(QStringLiteral("pngs")).toInt();
    options.pdfs = parser.value(QStringLiteral("pdfs")).toInt();
    options.videos = parser.value(QStringLiteral("videos")).toInt();
    // At least one round is run, so the medians have a value to work on.
    options.rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());

    const std::optional<Fixtures> fixtures = makeFixtures(options);
    if (!fixtures)
        return 1;
    // Stops after the folder is made, so that the memory used for painting the fixtures is not
    // part of the process that measures.
    if (parser.isSet(QStringLiteral("make-only")))
        return 0;
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString ffmpegthumbnailer = QStandardPaths::findExecutable(QStringLiteral("ffmpegthumbnailer"));
    if (vips.isEmpty() || pdftoppm.isEmpty() || ffmpegthumbnailer.isEmpty()) {
        std::fprintf(stderr, "the peers are missing: libvips-tools, poppler-utils and ffmpegthumbnailer (scripts/install-deps.sh)\n");
        return 1;
    }
    QTemporaryDir out;
    const int box = options.box;
    const QStringList images = fixtures->photos + fixtures->pngs;
    std::printf("card thumbnails at %d px: %lld images, %lld PDFs, %lld videos; %d rounds; load average %s\n", box,
                qlonglong(images.size()), qlonglong(fixtures->pdfs.size()), qlonglong(fixtures->videos.size()), options.rounds,
                bench::loadAverage().c_str());
    readEveryFile(fixtures->all());

    // The helpers are started before timing: one small request per slot and kind.
    HelperProcessFileThumbnailRenderer renderer(parser.value(QStringLiteral("helper")));
    {
        QStringList warmPdf{fixtures->pdfs.value(0), fixtures->pdfs.value(1)};
        QStringList warmVideo{fixtures->videos.value(0), fixtures->videos.value(1)};
        // With fewer than two files of a kind, value() gives an empty string, which is taken out
        // here so that no render is asked for without a file.
        warmPdf.removeAll(QString());
        warmVideo.removeAll(QString());
        ourHelperRenders(renderer, warmPdf, FileThumbnailRenderer::Kind::PdfPage, 32);
        ourHelperRenders(renderer, warmVideo, FileThumbnailRenderer::Kind::VideoFrame, 32);
    }

    // The thumbnailer service is started, and has made one picture of each kind, before timing.
    QTemporaryDir tumblerCache;
    // Declared after its cache folder, so the bus is stopped before the folder is removed.
    TumblerPeer tumbler;
    const bool tumblerRuns = tumbler.start(tumblerCache.path());
    if (tumblerRuns) {
        int ignored = 0;
        tumbler.run({images.value(0), fixtures->pdfs.value(0), fixtures->videos.value(0)}, box, &ignored);
    }

    std::vector<double> oursImages, vipsImages, oursPdfs, popplerPdfs, oursVideos, ffmpegVideos, oursTotal, tumblerAll;
    int tumblerFailed = 0;
    QList<QImage> cold;
    qint64 peakGrowthKiB = 0;
    for (int round = 0; round < options.rounds; ++round) {
        // The starting size is read and the peak reset before our passes. The peak is read
        // straight after them, so what the peers' runs add to this process is not counted.
        const qint64 before = statusKiB(0, "VmRSS:");
        resetPeakResident();
        // The first round's pictures are kept for the warm pass. Holding them is part of that
        // round's growth, while later rounds start with them already in memory.
        QList<QImage>* keep = round == 0 ? &cold : nullptr;
        const double images1 = ourImages(images, box, keep);
        const double pdfs1 = ourHelperRenders(renderer, fixtures->pdfs, FileThumbnailRenderer::Kind::PdfPage, box, keep);
        const double videos1 = ourHelperRenders(renderer, fixtures->videos, FileThumbnailRenderer::Kind::VideoFrame, box, keep);
        peakGrowthKiB = std::max(peakGrowthKiB, statusKiB(0, "VmHWM:") - before);
        oursImages.push_back(images1);
        oursPdfs.push_back(pdfs1);
        oursVideos.push_back(videos1);
        // Our three passes run one after another, so their sum is set against the service's single
        // run over the whole folder.
        oursTotal.push_back(images1 + pdfs1 + videos1);
        vipsImages.push_back(peerRuns(vips, images, [&](const QString& path, int) {
            // The %s is for vipsthumbnail, which puts the input's base name there, so each image
            // gets an output of its own.
            return QStringList{path, QStringLiteral("--size"), QString::number(box), QStringLiteral("-o"), out.filePath(QStringLiteral("%s.png"))};
        }));
        popplerPdfs.push_back(peerRuns(pdftoppm, fixtures->pdfs, [&](const QString& path, int index) {
            return QStringList{QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                               QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-scale-to"), QString::number(box), path,
                               out.filePath(QStringLiteral("pdf-%1").arg(index))};
        }));
        ffmpegVideos.push_back(peerRuns(ffmpegthumbnailer, fixtures->videos, [&](const QString& path, int index) {
            return QStringList{QStringLiteral("-i"), path, QStringLiteral("-o"), out.filePath(QStringLiteral("video-%1.png").arg(index)),
                               QStringLiteral("-s"), QString::number(box), QStringLiteral("-t"), QStringLiteral("00:00:00")};
        }));
        if (tumblerRuns) {
            int failed = 0;
            tumblerAll.push_back(tumbler.run(fixtures->all(), box, &failed));
            // The worst round is reported, not the sum of all rounds.
            tumblerFailed = std::max(tumblerFailed, failed);
        }
    }

    std::printf("\n");
    row("images (decoded scaled, PNG)", median(oursImages), median(vipsImages), "vipsthumbnail", 1.25);
    row("PDFs, page 1 (helper)", median(oursPdfs), median(popplerPdfs), "pdftoppm", 1.2);
    row("videos, first frame (helper)", median(oursVideos), median(ffmpegVideos), "ffmpegthumbnailer", 1.5);
    if (tumblerRuns) {
        row("whole folder beside tumbler", median(oursTotal), median(tumblerAll), "tumbler", 1.0);
        if (tumblerFailed)
            std::printf("  (tumbler made no picture of %d files)\n", tumblerFailed);
    } else {
        std::printf("%-34s not measured: the thumbnailer service could not be started (tumbler, scripts/install-deps.sh)\n",
                    "whole folder beside tumbler");
    }

    const double cacheCapMiB = double(ClipboardCardPreviewCache::byteLimit) / (1 << 20);
    const double growthMiB = double(peakGrowthKiB) / 1024;
    std::printf("%-34s %9.1f MiB beside the decoded-thumbnail cap %.0f MiB: ratio %.3f (target <= 1.0: %s)\n",
                "peak resident growth, ours", growthMiB, cacheCapMiB, growthMiB / cacheCapMiB, growthMiB <= cacheCapMiB ? "met" : "missed");
    // The limits are default-constructed, so this is the cap the renderer's own defaults give.
    const double helperCapMiB = double(HelperProcessFileThumbnailRenderer::Limits{}.memoryCapBytes) / (1 << 20);
    for (int slot = 0; slot < 2; ++slot) {
        // A pid of 0 means that the slot has no helper now, which is reported as such. The
        // helper's peak is not reset between rounds, so it covers its whole life, starting
        // requests included.
        const qint64 pid = renderer.helperProcessID(slot);
        const double peakMiB = pid ? double(statusKiB(pid, "VmHWM:")) / 1024 : 0;
        std::printf("%-34s %9.1f MiB beside its cap %.0f MiB: ratio %.3f (target <= 1.0: %s)\n",
                    qPrintable(QStringLiteral("peak resident, helper %1").arg(slot + 1)), peakMiB, helperCapMiB, peakMiB / helperCapMiB,
                    pid == 0 ? "helper gone" : peakMiB <= helperCapMiB ? "met"
                                                                       : "missed");
    }

    // Warm: every card's thumbnail read back from the decoded-thumbnail cache, as a card rebuilt
    // after scrolling back reads it.
    ClipboardCardPreviewCache cache;
    QList<QUuid> ids;
    for (const QImage& image : std::as_const(cold)) {
        // Each picture gets a fresh id as its cache key, and the warm pass looks the pictures up
        // by the same list.
        ids << QUuid::createUuid();
        cache.storeDecodedThumbnail(image, ids.last());
    }
    std::vector<double> warm;
    for (int round = 0; round < options.rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The widths are summed so that the lookups have a result that is used, and a sum of 0
        // shows that no picture came back.
        qint64 pixels = 0;
        for (const QUuid& id : std::as_const(ids))
            pixels += cache.decodedThumbnail(id).width();
        warm.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (pixels == 0)
            std::printf("  (the cache held nothing)\n");
    }
    const double warmMs = median(warm);
    // The cold figure is the median of our own totals, so both sides of this ratio cover the same
    // files. Against a cold pass of 5000 ms, the warm one may take up to 100 ms.
    const double coldMs = median(oursTotal);
    std::printf("%-34s %9.3f ms beside the cold pass %.1f ms: ratio %.5f (target <= 0.02: %s)\n", "warm pass (decoded cache)", warmMs,
                coldMs, warmMs / coldMs, warmMs / coldMs <= 0.02 ? "met" : "missed");
    std::printf("load average %s\n", bench::loadAverage().c_str());
    return 0;
}

#include "card_thumbnails.moc"
