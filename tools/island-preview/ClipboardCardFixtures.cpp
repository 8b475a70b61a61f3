/*
 * Makes sample clipboard clips and a working store to show them in. make() first writes a picture,
 * a PDF, a video and a ZIP into a folder, then turns them and some in-memory contents into clips
 * through ClipboardItemBuilder. ClipboardCardFixtureStore joins persistence, caches, renderers and
 * a ClipboardStore; its constructor waits for the history to load, add() puts the clips in, and
 * settleCards() asks for thumbnails and waits until the cards have their final look. These waits
 * run a local event loop, since the work they wait for finishes asynchronously.
 */
#include "ClipboardCardFixtures.h"

#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/capture/ClipboardItemBuilder.h"
#include "features/clipboard/persistence/ClipboardPagedHistoryPersistence.h"
#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "features/clipboard/store/ClipboardCardMetrics.h"
#include "features/clipboard/store/ClipboardCardPreviewCache.h"
#include "features/clipboard/store/ClipboardPresentationCache.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/PasteboardContents.h"
#include "platform/PasteboardTypes.h"
#include "platform/linux/DBusThumbnailerService.h"
#include "platform/linux/HelperProcessFileThumbnailRenderer.h"
#include "platform/linux/ProcessEnvironment.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRadialGradient>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>
#include <array>
#include <functional>

namespace {
QString type(const char* identifier) { return QString::fromLatin1(identifier); }

// Polls done() about every 20 ms and runs an event loop in between, so timers, signals and queued
// results are still delivered; a plain sleep would hold up the very work being waited for. The
// condition is tested before the clock, so one that is already true succeeds even with a timeout
// of 0. Other handlers of this thread can run during the wait.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A landscape to stand in for a photograph: sky, sun, hills and a lake.
QImage landscape(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(38, 70, 140));
    sky.setColorAt(1, QColor(246, 170, 110));
    // A new QImage has undefined pixels, so the fill covers the whole area. Below the gradient's
    // end at 0.6 of the height its last colour carries on.
    painter.fillRect(image.rect(), sky);
    QRadialGradient sun(w * 0.68, h * 0.42, h * 0.16);
    sun.setColorAt(0, QColor(255, 240, 200));
    sun.setColorAt(1, QColor(255, 200, 120, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(w * 0.68, h * 0.42), h * 0.16, h * 0.16);
    QPainterPath far;
    far.moveTo(0, h * 0.62);
    far.cubicTo(w * 0.25, h * 0.40, w * 0.45, h * 0.70, w * 0.7, h * 0.5);
    far.cubicTo(w * 0.85, h * 0.42, w * 0.95, h * 0.55, w, h * 0.5);
    far.lineTo(w, h);
    far.lineTo(0, h);
    painter.setBrush(QColor(70, 60, 110));
    painter.drawPath(far);
    QPainterPath near;
    near.moveTo(0, h * 0.78);
    near.cubicTo(w * 0.3, h * 0.62, w * 0.6, h * 0.9, w, h * 0.7);
    near.lineTo(w, h);
    near.lineTo(0, h);
    painter.setBrush(QColor(32, 72, 60));
    painter.drawPath(near);
    QLinearGradient lake(0, h * 0.86, 0, h);
    lake.setColorAt(0, QColor(120, 150, 200));
    lake.setColorAt(1, QColor(40, 60, 110));
    painter.setBrush(lake);
    painter.drawRect(QRectF(0, h * 0.88, w, h * 0.12));
    return image;
}

// A chart as someone would copy it from a spreadsheet.
QByteArray chartPng()
{
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 252));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::array<int, 7> values{310, 420, 380, 560, 610, 520, 700};
    const std::array<QColor, 3> colours{QColor(52, 120, 246), QColor(90, 200, 160), QColor(250, 150, 60)};
    painter.setPen(QPen(QColor(220, 222, 228), 3));
    for (int y = 100; y <= 700; y += 100)
        painter.drawLine(80, y, 1140, y);
    for (size_t i = 0; i < values.size(); ++i) {
        // Values are heights in pixels above a base line at y = 720: 310 puts the top at 410. The
        // seventh bar runs from 120 + 6 * 145 = 990 to 1090, inside the grid lines.
        const QRectF bar(120 + double(i) * 145, 720 - values[i], 100, values[i]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours[i % colours.size()]);
        painter.drawRoundedRect(bar, 12, 12);
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Gives false when the painter cannot start, for instance because the path is not writable. The
// document is finished on return: the painter, declared last, is destroyed first and ends it
// before the writer goes.
bool writePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(144);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    const int w = writer.width();
    const int h = writer.height();
    painter.fillRect(QRect(0, 0, w, h / 5), QColor(36, 92, 180));
    QFont title = painter.font();
    title.setPixelSize(h / 24);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(w / 12, 0, w, h / 5), Qt::AlignVCenter, QStringLiteral("Quarterly report"));
    painter.setPen(QColor(60, 60, 70));
    QFont body = painter.font();
    body.setPixelSize(h / 60);
    body.setBold(false);
    painter.setFont(body);
    // Grey bars stand for lines of text, every fourth one shorter like the end of a paragraph.
    // Multiplying before dividing keeps rounding from adding up. The last bar starts at h / 4 + 13
    // * h / 30, about 0.68 of the height, above the blocks at 0.75.
    for (int line = 0; line < 14; ++line)
        painter.fillRect(QRect(w / 12, h / 4 + line * h / 30, (line % 4 == 3) ? w / 2 : w * 5 / 6, h / 90), QColor(170, 175, 190));
    painter.fillRect(QRect(w / 12, h * 3 / 4, w / 3, h / 6), QColor(90, 200, 160));
    painter.fillRect(QRect(w / 2, h * 3 / 4 + h / 18, w / 3, h / 9), QColor(250, 150, 60));
    return true;
}

// Runs GStreamer's command-line tool to make a WebM test pattern: 45 frames at 30 per second are
// 1.5 s. On failure the reason goes to error, which must not be null.
bool writeVideo(const QString& path, QString* error)
{
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (gst.isEmpty()) {
        *error = QStringLiteral("gst-launch-1.0 (gstreamer1.0-tools, scripts/install-deps.sh) makes the video");
        return false;
    }
    QProcess make;
    make.start(gst, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=45"), QStringLiteral("!"),
                     QStringLiteral("video/x-raw,width=640,height=360,framerate=30/1"), QStringLiteral("!"), QStringLiteral("vp8enc"),
                     QStringLiteral("!"), QStringLiteral("webmmux"), QStringLiteral("!"), QStringLiteral("filesink"),
                     QStringLiteral("location=") + path});
    // waitForFinished also gives false when the program never started. After a timeout, leaving
    // the function destroys the QProcess, which kills a program still running.
    if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        *error = QStringLiteral("gst-launch-1.0 could not make the video");
        return false;
    }
    return true;
}

// Computes the CRC-32 that ZIP stores, bit by bit without a table, starting with all bits set and
// inverting at the end. Empty data gives 0.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        // char may be signed; without the cast a byte from 0x80 up would be sign-extended and
        // disturb the upper 24 bits.
        crc ^= quint8(byte);
        // 0 minus the lowest bit is a mask: all ones when the bit is 1, zero when it is 0. The
        // polynomial is therefore mixed in just when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// ZIP fields are little-endian, so the low byte goes first whatever the host's order: 0x1234
// becomes 34 12. append32 puts the low half first for the same reason.
void append16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void append32(QByteArray& out, quint32 value)
{
    append16(out, quint16(value & 0xffff));
    append16(out, quint16(value >> 16));
}

// A ZIP archive holding its files stored (not compressed).
bool writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& files)
{
    // Both parts grow in one pass: archive takes each file's local header and bytes, directory the
    // matching central entry, which has to come after all the files.
    QByteArray archive;
    QByteArray directory;
    for (const auto& [name, data] : files) {
        // Taken before the header is appended, since the central entry must point at its start. A
        // local header is 30 bytes plus the name: after README.txt with 32 bytes of text, the
        // second file begins at 30 + 10 + 32 = 72.
        const quint32 offset = quint32(archive.size());
        const quint32 crc = crc32(data);
        append32(archive, 0x04034b50);
        append16(archive, 10);     // version needed
        append16(archive, 0);      // flags
        append16(archive, 0);      // stored
        append16(archive, 0);      // time
        append16(archive, 0x5a8c); // date: 2025-04-12
        append32(archive, crc);
        append32(archive, quint32(data.size()));
        append32(archive, quint32(data.size()));
        append16(archive, quint16(name.size()));
        append16(archive, 0);
        archive.append(name);
        archive.append(data);

        append32(directory, 0x02014b50);
        append16(directory, 20); // made by
        append16(directory, 10);
        append16(directory, 0);
        append16(directory, 0);
        append16(directory, 0);
        append16(directory, 0x5a8c);
        append32(directory, crc);
        append32(directory, quint32(data.size()));
        append32(directory, quint32(data.size()));
        append16(directory, quint16(name.size()));
        append16(directory, 0); // extra
        append16(directory, 0); // comment
        append16(directory, 0); // disk
        append16(directory, 0); // internal attributes
        append32(directory, 0); // external attributes
        append32(directory, offset);
        directory.append(name);
    }
    // Read before the directory is appended, because the end record has to say where the directory
    // starts.
    const quint32 directoryOffset = quint32(archive.size());
    archive.append(directory);
    append32(archive, 0x06054b50);
    append16(archive, 0);
    append16(archive, 0);
    append16(archive, quint16(files.size()));
    append16(archive, quint16(files.size()));
    append32(archive, quint32(directory.size()));
    append32(archive, directoryOffset);
    append16(archive, 0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size();
}

// Builds a single pasteboard item whose entries are different forms of the same content, keeping
// their order in types.
PasteboardContents contentsWith(const QList<std::pair<QString, QByteArray>>& entries)
{
    PasteboardContents contents;
    PasteboardContents::Item item;
    for (const auto& [identifier, data] : entries) {
        item.types.append(identifier);
        item.data.insert(identifier, data);
    }
    contents.items.append(item);
    return contents;
}

PasteboardContents fileContents(const QString& path)
{
    return contentsWith({{type(PasteboardTypes::fileURL), QUrl::fromLocalFile(path).toEncoded()}});
}

const char* const swiftSource = R"(struct Invoice: Codable {
    let id: UUID
    var lines: [Line]

    var total: Decimal {
        lines.reduce(0) { $0 + $1.amount }
    }
}
)";
} // namespace

// The position in this list decides which kind each clip gets. A name added here without a branch
// in contentsFor falls through to the unknown contents.
QStringList ClipboardCardFixtures::kindNames()
{
    return {QStringLiteral("text"), QStringLiteral("code"), QStringLiteral("link"),
            QStringLiteral("picture"), QStringLiteral("image-file"), QStringLiteral("pdf"),
            QStringLiteral("video"), QStringLiteral("zip"), QStringLiteral("unknown")};
}

// Gives an empty list on failure, with the reason in error if the caller passed one. A count of 0
// also gives an empty list but sets no reason, and the sample files are still written.
QList<ClipboardCardFixture> ClipboardCardFixtures::make(const QString& folder, const QDateTime& now, int count, QString* error)
{
    QString ignored;
    QString& failure = error ? *error : ignored;
    const QDir dir(folder);
    if (!QDir().mkpath(folder)) {
        failure = QStringLiteral("could not make %1").arg(folder);
        return {};
    }
    const QString photo = dir.filePath(QStringLiteral("Lake at dusk.jpg"));
    const QString pdf = dir.filePath(QStringLiteral("Quarterly report.pdf"));
    const QString video = dir.filePath(QStringLiteral("Test pattern.webm"));
    const QString zip = dir.filePath(QStringLiteral("Project assets.zip"));
    if (!landscape(QSize(2400, 1600)).save(photo, "JPEG", 88) || !writePdf(pdf)) {
        failure = QStringLiteral("could not write the picture or the PDF in %1").arg(folder);
        return {};
    }
    if (!writeVideo(video, &failure))
        return {};
    if (!writeZip(zip, {{"README.txt", "Assets for the spring campaign.\n"}, {"colours.txt", "#3478f6\n#5ac8a0\n#fa963c\n"}})) {
        failure = QStringLiteral("could not write the ZIP in %1").arg(folder);
        return {};
    }
    const QByteArray chart = chartPng();

    // Later rounds differ from the first (the store takes a copy of the same content as the
    // same clip): their texts say which round they are, their files are copies.
    const auto copyFor = [&](const QString& path, int round) {
        if (round == 0)
            return path;
        const QFileInfo info(path);
        const QString copy = dir.filePath(QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(round + 1).arg(info.suffix()));
        QFile::copy(path, copy);
        return copy;
    };
    const auto contentsFor = [&](const QString& kind, int round) -> PasteboardContents {
        const QByteArray suffix = round == 0 ? QByteArray() : QByteArray::number(round + 1);
        if (kind == QStringLiteral("text"))
            return contentsWith({{type(PasteboardTypes::utf8PlainText),
                                  "Meet at the north entrance at half past nine. Bring the printed floor plans and the spare "
                                  "badge for Jonas; the lift on the east side is out of order until Thursday."
                                      + (round == 0 ? QByteArray() : " (" + suffix + ")")}});
        if (kind == QStringLiteral("code")) {
            const QByteArray code = (round == 0 ? QByteArray() : "// Draft " + suffix + "\n") + swiftSource;
            return contentsWith({{type(PasteboardTypes::swiftSource), code}, {type(PasteboardTypes::utf8PlainText), code}});
        }
        if (kind == QStringLiteral("link"))
            return contentsWith({{type(PasteboardTypes::utf8PlainText),
                                  "https://example.org/guides/getting-started?ref=kalvor" + (round == 0 ? QByteArray() : "&page=" + suffix)}});
        if (kind == QStringLiteral("picture")) {
            QByteArray picture = chart;
            // PNG readers stop at the end chunk, so bytes appended after it make the data differ
            // without changing the picture. The append works on a local copy, and chart keeps its
            // bytes for later rounds.
            return contentsWith({{type(PasteboardTypes::png), round == 0 ? picture : picture.append(suffix)}});
        }
        if (kind == QStringLiteral("image-file"))
            return fileContents(copyFor(photo, round));
        if (kind == QStringLiteral("pdf"))
            return fileContents(copyFor(pdf, round));
        if (kind == QStringLiteral("video"))
            return fileContents(copyFor(video, round));
        if (kind == QStringLiteral("zip"))
            return fileContents(copyFor(zip, round));
        return contentsWith({{QStringLiteral("com.example.vector-drawing"), QByteArray(512, '\x7f') + suffix}});
    };

    const QStringList kinds = kindNames();
    QList<ClipboardCardFixture> clips;
    for (int i = 0; i < count; ++i) {
        const QString kind = kinds.at(i % kinds.size());
        // Clips take the kinds in turn, and each full pass starts a new round. With nine kinds, i
        // = 10 is code in round 1, dated 11 minutes before now and named code-2 below. Each clip
        // is a minute older than the one before, so the list runs from newest to oldest.
        const std::optional<ClipboardItem> item = ClipboardItemBuilder::make(contentsFor(kind, i / int(kinds.size())), false, now.addSecs(-60 * (i + 1)));
        if (!item) {
            failure = QStringLiteral("no clip made for %1").arg(kind);
            return {};
        }
        ClipboardItem clip = *item;
        clip.sourceAppName = QStringLiteral("Files");
        clips.append({i < kinds.size() ? kind : QStringLiteral("%1-%2").arg(kind).arg(i / kinds.size() + 1), clip});
    }
    return clips;
}

// Builds the parts in the order they need each other, because the renderer, the presentation cache
// and the store are given references or pointers to objects owned by this class.
ClipboardCardFixtureStore::ClipboardCardFixtureStore(const QString& historyFolder)
{
    m_persistence = std::make_unique<ClipboardPagedHistoryPersistence>(historyFolder, false);
    const QString helper = QStringLiteral(KALVOR_THUMBNAILER);
    // Without the helper m_fileThumbnails stays null, and the renderer is handed that null
    // pointer.
    if (QFileInfo(helper).isExecutable())
        m_fileThumbnails = std::make_unique<HelperProcessFileThumbnailRenderer>(helper);
    else
        qWarning("card fixtures: no kalvor-thumbnailer at %s; PDF pages and video frames stay icons", qPrintable(helper));
    m_previews = std::make_unique<ClipboardCardPreviewCache>();
    m_thumbnailer = std::make_shared<DBusThumbnailerService>();
    m_renderer = std::make_unique<ClipboardCardImageRenderer>(*m_previews, m_fileThumbnails.get(), m_thumbnailer);
    m_presentations = std::make_unique<ClipboardPresentationCache>(*m_renderer, *m_previews, QtClock::shared(),
                                                                   &ClipboardHighlightService::shared());
    ClipboardStore::Dependencies dependencies{*m_persistence, QtClock::shared(), QtScheduler::shared(), ProcessEnvironment::shared(), m_presentations.get(), m_renderer.get(), m_previews.get(), {}, {}};
    dependencies.prewarmHighlights = [](const QList<ClipboardItem>& items) { ClipboardHighlightService::shared().prewarmHighlights(items); };
    m_store = std::make_unique<ClipboardStore>(dependencies, /*automaticallyLoad*/ true);
    // Loading can go on after the store is built, and add() counts from the catalogue size, so the
    // history has to be in first.
    spinUntil([this] { return !m_store->isLoading(); }, 10000);
}

// The thumbnailer is shut down first. The store then goes while the parts it points to still
// exist, and after that the persistence gets up to 5 s to finish its pending work.
ClipboardCardFixtureStore::~ClipboardCardFixtureStore()
{
    if (m_thumbnailer)
        m_thumbnailer->shutDown();
    m_store.reset();
    m_presentations.reset();
    m_persistence->waitForIdle(5000);
}

// Succeeds once the catalogue has grown by exactly the number of clips and the filtered list holds
// at least as many. A clip taken for one the store already has does not add to the count, so the
// wait then ends at the timeout with false.
bool ClipboardCardFixtureStore::add(const QList<ClipboardCardFixture>& clips, int timeoutMs)
{
    const qsizetype before = m_store->catalogCount();
    // Oldest first, as they were copied.
    for (auto it = clips.crbegin(); it != clips.crend(); ++it)
        m_store->add(it->item);
    return spinUntil([&] { return m_store->catalogCount() == before + clips.size() && m_store->filteredItems().size() >= clips.size(); },
                     timeoutMs);
}

// Asks for the thumbnails, waits, and returns the names of the cards not ready in time; an empty
// list means none is left.
QStringList ClipboardCardFixtureStore::settleCards(const QList<ClipboardCardFixture>& clips, int timeoutMs)
{
    // The generation each thumbnail had before its request. Reading it afterwards could miss an
    // upgrade that came at once, and the wait would go on for another.
    QHash<QUuid, quint64> first;
    for (const ClipboardCardFixture& clip : clips) {
        // A clip the store cannot resolve is passed over here and reported by name below.
        const std::optional<ClipboardItem> item = m_store->resolvedItem(clip.item.id);
        if (!item)
            continue;
        first.insert(clip.item.id, m_store->presentation(*item).thumbnailGeneration);
        m_store->requestCardThumbnail(*item, ClipboardCardMetrics::standard());
    }
    const auto pending = [&] {
        QStringList names;
        for (const ClipboardCardFixture& clip : clips) {
            const std::optional<ClipboardItem> item = m_store->resolvedItem(clip.item.id);
            if (!item) {
                names.append(clip.name);
                continue;
            }
            // What counts as ready depends on the clip. A file needs a picture that is either
            // newer than before the request or already good enough: from generation 3, it is
            // settled by 4, or by 3 if no upgrade is wanted. A code clip needs highlighting with
            // at least one run. Other clips are ready at once.
            const ClipboardCardPresentation shown = m_store->presentation(*item);
            // A file's stored picture may already be good enough for the card: no upgrade comes then.
            const bool settled = item->fileURL ? !shown.thumbnail.isNull()
                                                     && (shown.thumbnailGeneration > first.value(clip.item.id)
                                                         || !m_renderer->shouldUpgrade(*item, shown.thumbnail))
                                 : item->previewStyle == ClipboardItem::PreviewStyle::Code
                                     ? shown.highlightedCode.has_value() && !shown.highlightedCode->runs.isEmpty()
                                     : true;
            if (!settled)
                names.append(clip.name);
        }
        return names;
    };
    spinUntil([&] { return pending().isEmpty(); }, timeoutMs);
    return pending();
}
