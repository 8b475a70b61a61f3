/*
 * Supplies repeatable clips and a controllable surrounding for a clipboard store. A clip's id,
 * creation time and default content derive from one small number, so a test can name a clip
 * without keeping it. A test sets up a StoreHarness, picks scripted or real card work if it needs
 * any, calls build(), and then drives the store with settle(). The scripted classes finish nothing
 * held or pending by themselves: the test releases each answer, which lets it act between a
 * request and its result. The functions are inline because several sources may include the header.
 */
#pragma once

// The one fixture of the clipboard tests: clip builders (light and heavy clips, files, images),
// the bytes a pasteboard offers (PNG headers, URI lists), file helpers, and for the store tests a
// history persistence that records what reaches it (and can hold answers back), scripted card
// work and a store on virtual time.

#include "features/clipboard/ClipboardItem.h"
#include "features/clipboard/persistence/ClipboardCatalogEntry.h"
#include "features/clipboard/persistence/ClipboardHistoryPersistence.h"
#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "features/clipboard/store/ClipboardCardPreviewCache.h"
#include "features/clipboard/store/ClipboardCardPreviewRenderer.h"
#include "features/clipboard/store/ClipboardPresentationCache.h"
#include "features/clipboard/store/ClipboardPresentationSource.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/VirtualTime.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QPromise>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <deque>
#include <memory>

// Lets a clip travel in a QVariant, which QTest columns and QFETCH need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ClipboardItem)

namespace ClipboardFixtures {

// Counts from a fixed moment in UTC, so results depend neither on the clock nor on the time zone:
// at(90) is 09:30 that day. Builders use at(n) for clip n, which makes a higher number the newer
// clip.
inline QDateTime at(int minutes)
{
    return QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(minutes) * 60);
}

// Writes n as twelve hexadecimal digits padded with zeros, so idFor(26) ends in 00000000001a. The
// same number gives the same id in every builder.
inline QUuid idFor(int n)
{
    return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 16, QLatin1Char('0')));
}

// A text clip without heavy content apart from its preview.
inline ClipboardItem text(int n, const QString& content = QString())
{
    ClipboardItem item;
    item.id = idFor(n);
    item.kind = ClipboardItem::Kind::Text;
    item.title = QStringLiteral("Clip %1").arg(n);
    // Tests for null and not for empty, so an empty string that is not null is kept as the clip's
    // text.
    item.preview = content.isNull() ? QStringLiteral("content of clip %1").arg(n) : content;
    item.createdAt = at(n);
    return item;
}

// A clip with every heavy field: preview, thumbnail (with its type), source icon and snapshot.
inline ClipboardItem heavy(int n)
{
    ClipboardItem item = text(n);
    item.kind = ClipboardItem::Kind::Image;
    item.title = QStringLiteral("Image %1").arg(n);
    item.subtitle = QStringLiteral("64 x 64");
    // The bytes only begin like a PNG and lack its full signature, so they do not decode. Use
    // image() where a test needs a real picture.
    item.thumbnailData = QByteArray("\x89PNG thumb ") + QByteArray::number(n);
    item.thumbnailUTI = QStringLiteral("public.png");
    item.sourceIconData = QByteArray("icon ") + QByteArray::number(n);
    item.sourceAppName = QStringLiteral("Editor");
    item.sourceBundleIdentifier = QStringLiteral("org.example.editor");
    ClipboardPasteboardRepresentation snapshot;
    // One pasteboard item offered in two types, not two items.
    snapshot.items.append({{{QStringLiteral("public.png"), QByteArray("png bytes ") + QByteArray::number(n)},
                            {QStringLiteral("public.utf8-plain-text"), QByteArray("alt text")}}});
    item.pasteboardRepresentation = snapshot;
    return item;
}

// A clip with no heavy content at all (no preview, thumbnail, icon or snapshot).
inline ClipboardItem bare(int n)
{
    ClipboardItem item;
    item.id = idFor(n);
    item.kind = ClipboardItem::Kind::File;
    item.title = QStringLiteral("file-%1.txt").arg(n);
    // The path is only a name; nothing here creates the file.
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/home/someone/file-%1.txt").arg(n));
    item.createdAt = at(n);
    return item;
}

// What the store would have after a launch: the light part only.
inline ClipboardItem light(const ClipboardItem& item)
{
    // Goes through the real catalog entry and back without a payload, so whatever the catalog does
    // not carry is missing here too and the fixture cannot drift from that conversion.
    return ClipboardCatalogEntry::make(item, 0).materializedItem(std::nullopt);
}

// A file that cannot be opened and an empty file both give empty bytes, so check existence
// separately where the difference matters.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent directories and replaces old content. Returns false if the file cannot be
// opened or takes fewer bytes than given.
inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Needs the source directory in the environment; if the variable is unset, the path starts at
// /clipboard.
inline QString testData(const QString& name)
{
    return qEnvironmentVariable("KALVOR_TEST_SOURCE_DIR") + QStringLiteral("/clipboard/tst_history_data/") + name;
}

// MARK: - Pasteboard bytes

// CRC-32 as PNG chunks use it.
inline quint32 crc32(const QByteArray& bytes)
{
    // Starts with all bits set and is inverted at the end, as the PNG checksum demands. Bits are
    // taken lowest first, which is why the polynomial is in its reflected form and the shifts go
    // right.
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        // char may be signed: without the cast a byte such as 0x89 would be extended to 0xffffff89
        // and disturb the upper 24 bits.
        crc ^= quint8(byte);
        // Subtracting the lowest bit from zero gives a mask of all ones or of zeros, so the
        // polynomial is applied only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid PNG header claiming `w` x `h` pixels, followed by the data of a tiny picture.
inline QByteArray pngClaiming(const QByteArray& small, quint32 w, quint32 h)
{
    // `small` has to be a complete PNG with its header chunk first; the writes below reach up to
    // byte 32 and do not check the length.
    QByteArray bytes = small;
    // IHDR: length at 8, type at 12, width at 16, height at 20, CRC (of type and data) at 29.
    for (int i = 0; i < 4; ++i) {
        // PNG numbers have their highest byte first: a width of 300 is written as 0, 0, 1, 44.
        bytes[16 + i] = char((w >> (24 - 8 * i)) & 0xff);
        bytes[20 + i] = char((h >> (24 - 8 * i)) & 0xff);
    }
    // Covers the four type bytes and the thirteen data bytes, and is taken after the new size is
    // in place. With the old checksum a decoder could reject the header before looking at the
    // claimed size.
    const quint32 crc = crc32(bytes.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
    return bytes;
}

// A text/uri-list naming local files, as file managers offer it.
inline QByteArray uriList(const QStringList& paths)
{
    // Encoding turns a space into %20, and each line ends with CR LF, the last included, as the
    // format asks. No paths give empty bytes.
    QByteArray list;
    for (const QString& path : paths)
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return list;
}

// MARK: - The store's fixture

// A text clip as a capture makes it: its text and the pasteboard snapshot holding it.
inline ClipboardItem copiedText(int n, const QString& content = QString())
{
    ClipboardItem item = text(n, content);
    ClipboardPasteboardRepresentation snapshot;
    // Takes the text from the finished clip and not from the argument, so preview and snapshot
    // agree for the default text as well.
    snapshot.items.append({{{QStringLiteral("public.utf8-plain-text"), item.preview->toUtf8()}}});
    item.pasteboardRepresentation = snapshot;
    return item;
}

// Gives a real PNG that decodes again. An empty size makes a null image, which cannot be saved, so
// the result is then empty.
inline QByteArray pngOf(QSize size, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline ClipboardItem image(int n, QSize size = QSize(40, 30))
{
    ClipboardItem item;
    item.id = idFor(n);
    item.kind = ClipboardItem::Kind::Image;
    item.title = QStringLiteral("Image");
    item.subtitle = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    // Steps the hue by 37 degrees per clip, so neighbouring clips differ clearly: clip 10 has hue
    // 370 % 360 = 10. As 37 and 360 share no factor, a hue returns only after 360 clips.
    item.thumbnailData = pngOf(size, QColor::fromHsv((n * 37) % 360, 200, 200));
    item.thumbnailUTI = QStringLiteral("public.png");
    item.sourceIconData = QByteArray("icon");
    item.createdAt = at(n);
    ClipboardPasteboardRepresentation snapshot;
    // The snapshot holds the same bytes as the thumbnail.
    snapshot.items.append({{{QStringLiteral("public.png"), *item.thumbnailData}}});
    item.pasteboardRepresentation = snapshot;
    return item;
}

inline ClipboardItem file(int n, const QString& path)
{
    ClipboardItem item;
    item.id = idFor(n);
    item.kind = ClipboardItem::Kind::File;
    // The part after the last slash: /tmp/a.pdf gives a.pdf.
    item.title = path.section(QLatin1Char('/'), -1);
    item.fileURL = QUrl::fromLocalFile(path);
    item.createdAt = at(n);
    return item;
}

// A copy of several files as a capture makes it: the first file names the clip, the snapshot
// lists them all.
inline ClipboardItem files(int n, const QStringList& paths)
{
    // Needs at least one path, since first() of an empty list is not allowed.
    ClipboardItem item = file(n, paths.first());
    ClipboardPasteboardRepresentation snapshot;
    snapshot.items.append({{{QStringLiteral("public.file-url"), uriList(paths)}}});
    item.pasteboardRepresentation = snapshot;
    return item;
}

// Works on a copy. The creation time moves with the id, which keeps the rule that clip n dates
// from at(n), while the content stays equal to the original's; that gives the same content under
// another id.
inline ClipboardItem withID(ClipboardItem item, int n)
{
    item.id = idFor(n);
    item.createdAt = at(n);
    return item;
}

// Records every call; answers at once unless told to hold loads back.
class RecordingHistory final : public ClipboardHistoryPersistence {
public:
    bool defers = true;
    bool incremental = true;
    // What the loads answer from. save and applyChange only log their argument and leave these
    // alone, so a second load gives the same history as the first.
    QList<ClipboardCatalogEntry> storedCatalog;
    QList<ClipboardItem> storedItems;
    QHash<QUuid, ClipboardItemPayload> payloads;

    // When set, loadCatalog / load / loadPayload wait until the test releases them.
    bool holdCatalog = false;
    bool holdPayloads = false;

    QList<ClipboardPersistenceChange> applied;
    QList<QList<ClipboardItem>> saves;
    // Filled before the lookup, so requests for unknown ids are listed too.
    QList<QUuid> payloadRequests;
    int catalogLoads = 0;
    int itemLoads = 0;

    bool defersHeavyPayloads() const override { return defers; }
    bool supportsIncrementalChanges() const override { return incremental; }

    QFuture<QList<ClipboardItem>> load(QList<ClipboardItem> defaultValue) override
    {
        ++itemLoads;
        // An empty stored list counts as nothing stored and yields the caller's default.
        return QtFuture::makeReadyFuture(storedItems.isEmpty() ? defaultValue : storedItems);
    }
    QFuture<QList<ClipboardCatalogEntry>> loadCatalog(QList<ClipboardCatalogEntry> defaultValue) override
    {
        ++catalogLoads;
        if (holdCatalog) {
            // Only one catalog load can be held: a second one replaces this promise, and a promise
            // destroyed unfinished cancels its future.
            m_catalogPromise = std::make_shared<QPromise<QList<ClipboardCatalogEntry>>>();
            m_catalogPromise->start();
            return m_catalogPromise->future();
        }
        return QtFuture::makeReadyFuture(storedCatalog.isEmpty() ? defaultValue : storedCatalog);
    }
    void releaseCatalog()
    {
        // Needs a held loadCatalog. The member is emptied before the answer goes out, so a load
        // started in response can set a new promise. The answer is the catalog as it stands now,
        // even if empty; the caller's default is not used here.
        auto promise = std::exchange(m_catalogPromise, nullptr);
        promise->addResult(storedCatalog);
        promise->finish();
        deliver();
    }
    QFuture<void> save(QList<ClipboardItem> items) override
    {
        saves.append(items);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> applyChange(ClipboardPersistenceChange change) override
    {
        applied.append(change);
        return QtFuture::makeReadyFuture();
    }
    QFuture<std::optional<ClipboardItemPayload>> loadPayload(QUuid itemID) override
    {
        payloadRequests.append(itemID);
        // Settled when the request is made: changing `payloads` while the request is held does not
        // alter its answer. An unknown id gives no payload instead of a failure.
        std::optional<ClipboardItemPayload> answer;
        if (payloads.contains(itemID))
            answer = payloads.value(itemID);
        if (holdPayloads) {
            auto promise = std::make_shared<QPromise<std::optional<ClipboardItemPayload>>>();
            promise->start();
            m_heldPayloads.push_back({promise, answer});
            return promise->future();
        }
        return QtFuture::makeReadyFuture(answer);
    }
    QFuture<void> discardRemovedItems(QList<QUuid>) override { return QtFuture::makeReadyFuture(); }
    // save and applyChange are finished when they return, so there is nothing to wait for.
    bool waitForIdle(int) override { return true; }

    int heldPayloadCount() const { return int(m_heldPayloads.size()); }
    // Answers the oldest held payload request.
    void releaseNextPayload()
    {
        // Needs a held request; heldPayloadCount tells. It is taken off the queue before it is
        // answered, so a handler that asks for another payload finds the queue in order.
        Held held = m_heldPayloads.front();
        m_heldPayloads.pop_front();
        held.promise->addResult(held.answer);
        held.promise->finish();
        deliver();
    }

    // Lets the store see answers that came in after it asked (queued to the GUI thread).
    static void deliver()
    {
        // Handling one answer may post further events, so several passes are made.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Full records as the disk would hold them: catalog entries plus payloads.
    void storeHistory(const QList<ClipboardItem>& items)
    {
        // Replaces catalog and items but only adds to `payloads`, so payloads from an earlier call
        // stay available.
        storedCatalog.clear();
        storedItems = items;
        for (qsizetype i = 0; i < items.size(); ++i) {
            // The division gives 0 for the first 250 clips, 1 for the next 250 and so on.
            storedCatalog.append(ClipboardCatalogEntry::make(items.at(i), i / 250));
            payloads.insert(items.at(i).id, ClipboardCatalogEntry::payload(items.at(i)));
        }
    }

private:
    struct Held {
        // QPromise can be moved but not copied; the shared pointer keeps the entry copyable.
        std::shared_ptr<QPromise<std::optional<ClipboardItemPayload>>> promise;
        std::optional<ClipboardItemPayload> answer;
    };
    std::shared_ptr<QPromise<QList<ClipboardCatalogEntry>>> m_catalogPromise;
    std::deque<Held> m_heldPayloads;
};

// A presentation cache that records calls and whose upgrades the test finishes by hand.
class ScriptedPresentationCache final : public ClipboardPresentationSource {
public:
    QHash<QUuid, ClipboardCardPresentation> presentations;
    QStringList calls;
    QList<QUuid> upgradeRequests;
    // The handler of each upgrade still open. Removing an entry is how an upgrade is cancelled,
    // because finishUpgrade then finds nothing to call.
    QHash<QUuid, ThumbnailUpdateHandler> pendingUpgrades;
    QList<QSet<QUuid>> cancelKeeping;
    int cancelPendingCount = 0;
    // Off by default, so requests for upgrades are ignored until a test turns it on.
    bool upgradeWanted = false;
    QList<QUuid> lastPruneKept;
    // Optional and not owned; when set, updateThumbnail passes accepted images on to it.
    ClipboardCardPreviewCache* previews = nullptr;

    void remove(const QUuid& id) override
    {
        presentations.remove(id);
        pendingUpgrades.remove(id);
    }
    void clear() override
    {
        presentations.clear();
        pendingUpgrades.clear();
        calls.append(QStringLiteral("clear"));
    }
    int cacheCount() const override { return int(presentations.size()); }
    ClipboardCardPresentation presentation(const ClipboardItem& item, const std::optional<QString>& label,
                                           const QDateTime& reference) override
    {
        // Creates a missing entry with generation 0. A known one gets the new item and footer but
        // keeps its thumbnail and generation.
        auto found = presentations.find(item.id);
        if (found == presentations.end())
            found = presentations.insert(item.id, ClipboardCardPresentation{item, {}, {}, {}, {}, {}, 0});
        found->item = item;
        found->footer = ClipboardCardFooterPresentation::make(item, label, reference);
        return *found;
    }
    QImage cachedThumbnail(const QUuid& id) const override
    {
        return presentations.contains(id) ? presentations.value(id).thumbnail : QImage();
    }
    // Returns true only if the picture changed. Setting the same image twice gives true and then
    // false, with the generation raised once; an unknown id gives false and creates nothing.
    bool updateThumbnail(const QUuid& id, const QImage& image) override
    {
        auto found = presentations.find(id);
        if (found == presentations.end())
            return false;
        if (!found->thumbnail.isNull() && found->thumbnail.cacheKey() == image.cacheKey())
            return false;
        found->thumbnail = image;
        ++found->thumbnailGeneration;
        if (previews)
            previews->storeDecodedThumbnail(image, id);
        return true;
    }
    bool updateItemPreservingThumbnail(const ClipboardItem& item, const std::optional<QString>& label, const QDateTime& reference,
                                       const QImage& predecoded) override
    {
        auto found = presentations.find(item.id);
        if (found == presentations.end())
            return false;
        // A copy, because the entry is changed in place and has to be compared with its old state
        // at the end.
        const ClipboardCardPresentation before = *found;
        found->item = item;
        found->footer = ClipboardCardFooterPresentation::make(item, label, reference);
        // Replaces the picture without raising the generation, unlike updateThumbnail.
        if (!predecoded.isNull())
            found->thumbnail = predecoded;
        return !(before == *found);
    }
    void scheduleThumbnailUpgradeIfNeeded(const ClipboardItem& item, const ClipboardCardMetrics&, bool isScrolling,
                                          ThumbnailUpdateHandler onUpdate) override
    {
        // Scrolling wins over upgradeWanted. A repeated request for the same clip is listed again
        // and its handler replaces the earlier one.
        if (isScrolling || !upgradeWanted)
            return;
        upgradeRequests.append(item.id);
        pendingUpgrades.insert(item.id, onUpdate);
    }
    void cancelUpgrades(const QSet<QUuid>& keeping) override
    {
        cancelKeeping.append(keeping);
        // erase returns the next position, so the iterator advances by hand only for entries that
        // are kept.
        for (auto it = pendingUpgrades.begin(); it != pendingUpgrades.end();) {
            if (keeping.contains(it.key()))
                ++it;
            else
                it = pendingUpgrades.erase(it);
        }
    }
    void cancelPendingUpgrades() override
    {
        ++cancelPendingCount;
        pendingUpgrades.clear();
    }
    void pruneToVisibleWindow(const QList<QUuid>& ids, qsizetype center, qsizetype buffer, const QSet<QUuid>& keep) override
    {
        // With no ids there is no window, and the entries stay instead of all being dropped.
        if (ids.isEmpty())
            return;
        QSet<QUuid> kept = keep;
        // The window is clamped to the list: with 10 ids, centre 1 and buffer 3 it covers
        // positions 0 to 4. Ids in `keep` survive wherever they are.
        for (qsizetype i = std::max<qsizetype>(0, center - buffer); i <= std::min(center + buffer, ids.size() - 1); ++i)
            kept.insert(ids.at(i));
        for (auto it = presentations.begin(); it != presentations.end();) {
            if (kept.contains(it.key()))
                ++it;
            else
                it = presentations.erase(it);
        }
    }
    void refreshRelativeTimes(const QHash<QUuid, qsizetype>&, const QDateTime& reference) override
    {
        // Ignores the positions passed in: each footer keeps its label and only the reference time
        // changes.
        for (auto& presentation : presentations)
            presentation = presentation.updatingFooter(presentation.footer.quickCopyLabel, reference);
    }
    // Finishes a pending upgrade with a new image.
    void finishUpgrade(const QUuid& id, const QImage& image)
    {
        // The handler is taken out first, so an upgrade it schedules again is not lost, and the
        // image is stored before the call, so the handler already finds it in the cache. With no
        // upgrade pending, a cached clip still gets the image but nobody is called.
        const ThumbnailUpdateHandler handler = pendingUpgrades.take(id);
        updateThumbnail(id, image);
        if (handler)
            handler(id, image);
    }
};

// A renderer whose answers the test sets.
class ScriptedRenderer final : public ClipboardCardPreviewRenderer {
public:
    QHash<QUuid, QImage> frames;
    QList<QUuid> frameRequests;
    bool upgrade = false;

    QFuture<QImage> videoFrameImage(const ClipboardItem& item, const QUrl&, const ClipboardCardMetrics&, RenderPurpose) override
    {
        frameRequests.append(item.id);
        // A clip without a scripted frame gets a null image at once, which stands for a frame that
        // could not be made.
        return QtFuture::makeReadyFuture(frames.value(item.id));
    }
    bool looksLikeMediaContentFrame(const QImage& image, const ClipboardItem& item) const override
    {
        // Takes an image as a frame if its aspect ratio is more than 0.08 away from square: 130 by
        // 184 gives 0.71 and counts, 100 by 95 gives 1.05 and does not. Clips other than .mp4
        // files never count.
        return prefersInteractivePreview(item) && !image.isNull()
               && std::abs(double(image.width()) / std::max(1, image.height()) - 1.0) > 0.08;
    }
    bool prefersInteractivePreview(const ClipboardItem& item) const override
    {
        // The comparison is case sensitive, so clip.MP4 is not recognised.
        return item.fileURL && item.fileURL->path().endsWith(QStringLiteral(".mp4"));
    }
    QImage bestEffortImage(const ClipboardItem&, const ClipboardCardMetrics&) override { return {}; }
    bool shouldUpgrade(const ClipboardItem&, const QImage&) const override { return upgrade; }

    // Renders asked for with a purpose, each answered when the test calls finishRender.
    struct RenderRequest {
        QUuid item;
        ClipboardCardMetrics metrics;
        RenderPurpose purpose;
        std::shared_ptr<QPromise<QImage>> promise;
    };
    QList<RenderRequest> renderRequests;
    // The future stays open until finishRender is called for this request's position in
    // renderRequests.
    QFuture<QImage> resolveHighQuality(const ClipboardItem& item, const ClipboardCardMetrics& metrics, RenderPurpose purpose) override
    {
        auto promise = std::make_shared<QPromise<QImage>>();
        promise->start();
        renderRequests.append({item.id, metrics, purpose, promise});
        return promise->future();
    }
    // Requests stay in the list after their answer, so positions remain valid; finish each one
    // once. Events are not processed here, so a test has to let queued handlers run itself.
    void finishRender(qsizetype index, const QImage& image)
    {
        QPromise<QImage>& promise = *renderRequests[index].promise;
        promise.addResult(image);
        promise.finish();
    }
};

// Each call makes a new image with a cache key of its own, even for equal arguments. Tests that
// compare keys have to keep and reuse one image.
inline QImage solid(QSize size, QColor color = Qt::blue)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A store over the recording persistence on virtual time. Build it with build() after setting
// up the persistence; regression mode through `environment`.
// Waits (10 s at most) until a search index built on a worker thread has been taken over.
inline bool waitForSearchIndex(ClipboardStore& store)
{
    // The index is taken over through this thread's event loop, so events are processed while
    // waiting and the short sleep leaves time to the worker. False means the time ran out.
    QDeadlineTimer deadline(10000);
    while (store.isIndexing() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return !store.isIndexing();
}

// `store` is declared after the time, environment, persistence, caches and renderers it is given,
// so it is destroyed before them. Keep that order when adding members.
struct StoreHarness {
    VirtualTime time;
    FakeEnvironment environment;
    RecordingHistory persistence;
    ClipboardCardPreviewCache previews;
    // Shortcuts into the owned objects below; null until useScriptedCards is called.
    ScriptedPresentationCache* scriptedCache = nullptr;
    ScriptedRenderer* scriptedRenderer = nullptr;
    std::unique_ptr<ScriptedPresentationCache> ownedCache;
    std::unique_ptr<ScriptedRenderer> ownedRenderer;
    // The real card presentations coloured by `highlights` (see useHighlights).
    std::unique_ptr<ClipboardCardImageRenderer> imageRenderer;
    std::unique_ptr<ClipboardPresentationCache> presentations;
    std::unique_ptr<ClipboardStore> store;
    QList<QUrl> bookmarkRequests;

    // Uses the scripted card cache and renderer instead of the basic ones.
    void useScriptedCards()
    {
        // Call before build(), which reads these pointers once when it fills in the dependencies.
        ownedCache = std::make_unique<ScriptedPresentationCache>();
        ownedCache->previews = &previews;
        ownedRenderer = std::make_unique<ScriptedRenderer>();
        scriptedCache = ownedCache.get();
        scriptedRenderer = ownedRenderer.get();
    }

    // Uses the real card presentations, their code coloured by `highlights`.
    void useHighlights(ClipboardHighlightService& highlights)
    {
        imageRenderer = std::make_unique<ClipboardCardImageRenderer>(previews);
        // The highlight service is passed by address and is not owned, so the caller keeps it
        // alive as long as the harness.
        presentations = std::make_unique<ClipboardPresentationCache>(*imageRenderer, previews, time, &highlights);
    }

    ClipboardStore& build(bool automaticallyLoad = true)
    {
        ClipboardStore::Dependencies dependencies{persistence, time, time, environment, nullptr, nullptr, nullptr, {}, {}};
        dependencies.previewCache = &previews;
        // The real presentations win if both kinds were set up; with neither the pointer is null.
        // The cast gives both branches of the choice one type.
        dependencies.presentationCache = presentations ? static_cast<ClipboardPresentationSource*>(presentations.get()) : ownedCache.get();
        dependencies.previewRenderer = imageRenderer ? static_cast<ClipboardCardPreviewRenderer*>(imageRenderer.get()) : ownedRenderer.get();
        // Records the request before deciding, so failed ones are listed too. A path containing
        // "missing" gives no bookmark; /tmp/a.txt gives bookmark:/tmp/a.txt. The lambda holds
        // `this`, so the harness must not move while the store lives.
        dependencies.bookmarkData = [this](const QUrl& url) -> std::optional<QByteArray> {
            bookmarkRequests.append(url);
            if (url.path().contains(QStringLiteral("missing")))
                return std::nullopt;
            return QByteArray("bookmark:") + url.path().toUtf8();
        };
        // Building again makes the new store before the old one is destroyed, and references
        // returned earlier then dangle.
        store = std::make_unique<ClipboardStore>(dependencies, automaticallyLoad);
        return *store;
    }

    // Lets posted work and finished futures run, and the search index come in.
    void settle()
    {
        // An event may schedule work on virtual time and that work may post events again, so the
        // two are run in turn several times.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            time.runPending();
        }
        waitForSearchIndex();
    }

    // True when no store was built. The qualified name is needed because this member hides the
    // free function.
    bool waitForSearchIndex() { return !store || ClipboardFixtures::waitForSearchIndex(*store); }
};

// Keeps order and repeats, so a comparison also checks the sequence; idSetOf serves where order
// does not matter.
inline QList<QUuid> ids(const QList<ClipboardItem>& items)
{
    QList<QUuid> result;
    for (const ClipboardItem& item : items)
        result.append(item.id);
    return result;
}

inline QSet<QUuid> idSetOf(const QList<ClipboardItem>& items)
{
    QSet<QUuid> result;
    for (const ClipboardItem& item : items)
        result.insert(item.id);
    return result;
}

inline QList<QUuid> ids(const QList<ClipboardCatalogEntry>& entries)
{
    QList<QUuid> result;
    for (const ClipboardCatalogEntry& entry : entries)
        result.append(entry.id);
    return result;
}

// Reduces the recorded changes to their kinds in the order they were applied, for comparing a
// whole sequence at once.
inline QList<ClipboardPersistenceChange::Kind> kinds(const QList<ClipboardPersistenceChange>& changes)
{
    QList<ClipboardPersistenceChange::Kind> result;
    for (const ClipboardPersistenceChange& change : changes)
        result.append(change.kind());
    return result;
}

// A store holding clips 1...count, listed newest first: clip `count` at position 0.
inline ClipboardStore& storeWith(StoreHarness& h, int count)
{
    // Set up cards and environment on the harness beforehand, since the store is built here. With
    // a count of 3, clip 3 is at position 0 and clip 1 at position 2. Nothing is settled, so work
    // the adds left waiting is still to run.
    ClipboardStore& store = h.build();
    for (int n = 1; n <= count; ++n)
        store.add(copiedText(n));
    return store;
}

// Counts in the filtered list, so an active filter shifts the positions; the position has to lie
// within that list.
inline QUuid atPosition(ClipboardStore& store, qsizetype position)
{
    return store.filteredItems().at(position).id;
}

// Turns the regression channel on for the harness's store.
inline void enableRegression(StoreHarness& h)
{
    // Set in the harness's own environment and not in the process, so other tests do not see it.
    // Call it before the store is built.
    h.environment.set(QStringLiteral("KALVOR_REGRESSION_CONTROL"), QStringLiteral("1"));
}

} // namespace ClipboardFixtures
