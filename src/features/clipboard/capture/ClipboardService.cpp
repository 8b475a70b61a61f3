#include "ClipboardService.h"

#include "ClipboardItemBuilder.h"
#include "ClipboardSourceAppMetadata.h"
#include "features/clipboard/ClipboardFileAccess.h"
#include "features/clipboard/ClipboardImageData.h"
#include "features/clipboard/ClipboardPasteboardPolicy.h"
#include "platform/PasteboardTypes.h"
#include "utilities/Logger.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

KALVOR_DECLARE_LOGGER(log, "ClipboardService")

namespace {
// Ids, kinds and sizes only: clip content never reaches the log.
QString describe(const ClipboardItem& item)
{
    const qint64 bytes = item.pasteboardRepresentation ? item.pasteboardRepresentation->byteSize() : 0;
    return QStringLiteral("%1 (%2, %3 bytes)").arg(item.id.toString(QUuid::WithoutBraces), ClipboardItem::kindRawValue(item.kind)).arg(bytes);
}
}

struct ClipboardService::RemoteCapture {
    quint64 id = 0;
    quint64 epoch = 0;
    qint64 changeCount = 0;
    int attempt = 0;
    std::optional<ClipboardItem> best;
    std::optional<ClipboardPasteboardRepresentation> bestSnapshot;
};

ClipboardService::ClipboardService(ClipboardItemSink& store, Pasteboard& pasteboard, ClipboardSourceAppTracker& sourceAppTracker,
                                   Scheduler& scheduler, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_pasteboard(pasteboard)
    , m_sourceAppTracker(sourceAppTracker)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_lastChangeCount(pasteboard.changeCount())
{
    // One build at a time, in the order the changes came.
    m_buildPool.setMaxThreadCount(1);
    m_buildPool.setObjectName(QStringLiteral("ClipboardCapture"));
    m_pasteboard.setChangeListener(this, [this] { changeAnnounced(); });
}

ClipboardService::~ClipboardService()
{
    ++m_epoch;
    m_pasteboard.setChangeListener(nullptr, {});
    m_buildPool.clear();
    m_buildPool.waitForDone();
}

void ClipboardService::setPolling(bool polling)
{
    const bool was = isPolling();
    if (polling && !was) {
        const double interval = m_pasteboard.announcesChanges() ? safetyPollIntervalSeconds : pollIntervalSeconds;
        m_pollTask = m_scheduler.every(interval, this, [this] { poll(); });
    } else if (!polling) {
        m_pollTask.cancel();
        m_retryTask.cancel();
    }
    if (was != isPolling())
        emit isPollingChanged();
}

void ClipboardService::start()
{
    if (!isPolling())
        m_lastChangeCount = m_pasteboard.changeCount();
    setPolling(true);
}

void ClipboardService::stop()
{
    setPolling(false);
    ++m_epoch;
    cancelRemoteResolve();
    m_remoteCaptureTasks.clear();
}

void ClipboardService::suspendCapture()
{
    stop();
}

void ClipboardService::resumeCapture(bool markCurrentPasteboardStateHandled)
{
    if (markCurrentPasteboardStateHandled)
        m_lastChangeCount = m_pasteboard.changeCount();
    start();
}

// Announcements may come by the thousand; they post one poll step, which runs after the events
// already queued, so a burst read in one go costs one step.
void ClipboardService::changeAnnounced()
{
    if (!isPolling())
        return;
    if (m_readInFlight) {
        m_changedDuringRead = true;
        return;
    }
    wake();
}

void ClipboardService::wake()
{
    if (m_wakePosted)
        return;
    m_wakePosted = true;
    m_scheduler.post(this, [this] {
        m_wakePosted = false;
        if (isPolling())
            poll();
    });
}

void ClipboardService::poll()
{
    if (m_readInFlight) {
        // The running read ends with one more step when the count moved meanwhile.
        m_changedDuringRead = true;
        return;
    }
    const qint64 changeCount = m_pasteboard.changeCount();
    if (changeCount == m_lastChangeCount) {
        m_sourceAppTracker.sampleFrontmostForNextCapture();
        return;
    }
    // Credit the application that was in front before this change was noticed.
    const std::optional<ApplicationInfo> credited = m_sourceAppTracker.previousForeignApplicationForCapture();
    m_lastChangeCount = changeCount;
    m_retryTask.cancel();
    cancelRemoteResolve();
    readChange(m_epoch, changeCount, credited, m_clock.now(), false);
}

void ClipboardService::readChange(quint64 epoch, qint64 changeCount, std::optional<ApplicationInfo> credited, QDateTime now, bool retry)
{
    m_readInFlight = true;
    m_changedDuringRead = false;
    m_pasteboard.read(m_readLimits, this, [this, epoch, changeCount, credited, now, retry](PasteboardContents contents) {
        m_readInFlight = false;
        if (m_changedDuringRead || m_pasteboard.changeCount() != m_lastChangeCount) {
            m_changedDuringRead = false;
            if (epoch == m_epoch)
                wake();
        }
        handleRead(epoch, changeCount, credited, now, retry, contents);
    });
}

void ClipboardService::handleRead(quint64 epoch, qint64 changeCount, std::optional<ApplicationInfo> credited, QDateTime now, bool retry,
                                  const PasteboardContents& contents)
{
    if (epoch != m_epoch)
        return; // capture was switched off after this change was noticed
    if (m_pasteboard.changeCount() != changeCount) {
        // The content changed again while it was being read; the newer change has its own step.
        return;
    }
    if (!contents.concealedReason.isEmpty()) {
        // A secret's marker that could not be read: the whole offer counts as concealed.
        log().warning(QStringLiteral("Treated the clipboard offer of %1 as concealed and stored nothing: %2")
                          .arg(ownerDescription(contents, credited), contents.concealedReason));
        m_sourceAppTracker.sampleFrontmostForNextCapture();
        return;
    }
    if (contents.ownerDidNotAnswer && contents.byteSize() == 0) {
        if (!retry) {
            // The owner may be busy serving another reader: ask once more a moment later.
            m_retryTask = m_scheduler.after(busyOwnerRetrySeconds, this, [this, epoch, changeCount, credited, now] {
                if (epoch != m_epoch || m_pasteboard.changeCount() != changeCount || m_readInFlight)
                    return;
                readChange(epoch, changeCount, credited, now, true);
            });
            return;
        }
        log().warning(QStringLiteral("Missed a clipboard change of %1: the owner did not answer, twice")
                          .arg(ownerDescription(contents, credited)));
        m_sourceAppTracker.sampleFrontmostForNextCapture();
        return;
    }
    logProblems(contents);
    const QStringList types = contents.types();
    if (ClipboardPasteboardPolicy::shouldIgnore(types)) {
        log().debug(QStringLiteral("Skipped clipboard content marked concealed, transient or generated (%1 types)").arg(types.size()));
        m_sourceAppTracker.sampleFrontmostForNextCapture();
        return;
    }
    if (!contents.oversizedTypes.isEmpty() || contents.stoppedAtTotalLimit || (contents.ownerDidNotAnswer && contents.byteSize() == 0)) {
        // A partial read can neither be shown faithfully nor copied back exactly.
        log().warning(QStringLiteral("Skipped clipboard offer: %1 types offered, %2 bytes read within the limits")
                          .arg(types.size())
                          .arg(contents.byteSize()));
        m_sourceAppTracker.sampleFrontmostForNextCapture();
        return;
    }
    if (ClipboardPasteboardPolicy::isRemoteClipboard(types)) {
        startRemoteCapture(epoch, changeCount, contents);
        m_sourceAppTracker.sampleFrontmostForNextCapture();
        return;
    }
    build(contents, false, now, [this, epoch, credited](Built built) { finishLocal(epoch, credited, std::move(built)); });
}

void ClipboardService::build(const PasteboardContents& contents, bool remote, QDateTime now, std::function<void(Built)> done)
{
    auto* watcher = new QFutureWatcher<Built>(this);
    connect(watcher, &QFutureWatcher<Built>::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        if (!watcher->isCanceled())
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&m_buildPool, [contents, remote, now] {
        Built built;
        built.item = ClipboardItemBuilder::make(contents, remote, now);
        if (built.item) {
            built.snapshot = remote ? ClipboardPasteboardRepresentation::captureMaterializedForRemote(contents)
                                    : ClipboardPasteboardRepresentation::capture(contents);
        }
        return built;
    }));
}

void ClipboardService::finishLocal(quint64 epoch, std::optional<ApplicationInfo> credited, Built built)
{
    if (epoch != m_epoch)
        return;
    if (!built.item) {
        m_sourceAppTracker.sampleFrontmostForNextCapture();
        return;
    }
    ClipboardItem item = std::move(*built.item);
    item.pasteboardRepresentation = std::move(built.snapshot);
    item = m_sourceAppTracker.withSourceMetadata(std::move(item), credited);
    m_store.add(item);
    log().debug(QStringLiteral("Captured clipboard item %1").arg(describe(item)));
    emit clipCaptured(item);
    m_sourceAppTracker.sampleFrontmostForNextCapture();
}

QString ClipboardService::ownerDescription(const PasteboardContents& contents, const std::optional<ApplicationInfo>& credited)
{
    QString owner = contents.owner.isEmpty() ? QStringLiteral("an unknown owner") : contents.owner;
    if (credited && !credited->name.trimmed().isEmpty())
        owner += QStringLiteral(" (copied in %1)").arg(credited->name);
    return owner;
}

void ClipboardService::logProblems(const PasteboardContents& contents) const
{
    if (contents.ownerDidNotAnswer)
        log().warning(QStringLiteral("The clipboard owner did not answer in time (%1 types left unread)").arg(contents.unreadableTypes.size()));
    if (!contents.oversizedTypes.isEmpty())
        log().warning(QStringLiteral("Clipboard types over the %1-byte limit: %2")
                          .arg(m_readLimits.maxBytesPerType)
                          .arg(contents.oversizedTypes.join(QStringLiteral(", "))));
    if (contents.stoppedAtTotalLimit)
        log().warning(QStringLiteral("Clipboard offer over the %1-byte limit per change").arg(m_readLimits.maxBytesPerRead));
}

// Content from another device.

bool ClipboardService::hasPasteableRemoteContent(const std::optional<ClipboardItem>& item,
                                                 const std::optional<ClipboardPasteboardRepresentation>& representation)
{
    if (representation && (representation->containsReadableString() || representation->containsPasteableImageBitmap()))
        return true;
    if (!item)
        return false;
    if ((item->kind == ClipboardItem::Kind::Text || item->kind == ClipboardItem::Kind::Link) && item->preview && !item->preview->isEmpty())
        return true;
    if (item->kind == ClipboardItem::Kind::Image && item->thumbnailData) {
        const std::optional<QSize> size = ClipboardImageData::pixelSize(*item->thumbnailData);
        return size && !ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(*size);
    }
    return false;
}

ClipboardItem ClipboardService::withRemoteSourceMetadata(ClipboardItem item)
{
    const ClipboardSourceAppMetadata& remote = ClipboardSourceAppMetadata::remote();
    item.sourceAppName = remote.name;
    item.sourceBundleIdentifier = remote.bundleIdentifier;
    item.sourceIconData = remote.iconData;
    return item;
}

void ClipboardService::startRemoteCapture(quint64 epoch, qint64 changeCount, const PasteboardContents& contents)
{
    auto capture = std::make_shared<RemoteCapture>();
    capture->id = m_nextRemoteCapture++;
    capture->epoch = epoch;
    capture->changeCount = changeCount;
    build(contents, true, m_clock.now(), [this, capture](Built built) { remoteAttempt(capture, std::move(built), true); });
}

void ClipboardService::remoteAttempt(std::shared_ptr<RemoteCapture> capture, Built built, bool firstLook)
{
    if (capture->epoch != m_epoch)
        return;
    if (hasPasteableRemoteContent(built.item, built.snapshot)) {
        m_remoteCaptureTasks.erase(capture->id);
        finishRemote(std::move(built.item), std::move(built.snapshot), capture->epoch);
        return;
    }
    if (firstLook) {
        capture->best = std::move(built.item);
        capture->bestSnapshot = std::move(built.snapshot);
        capture->attempt = 0;
    } else {
        // A placeholder of unknown kind never replaces a better guess.
        if (built.item && built.item->kind != ClipboardItem::Kind::Unknown)
            capture->best = std::move(built.item);
        if (built.snapshot)
            capture->bestSnapshot = std::move(built.snapshot);
        if (capture->attempt >= remoteRetryAttempts - 1) {
            m_remoteCaptureTasks.erase(capture->id);
            finishRemote(std::move(capture->best), std::move(capture->bestSnapshot), capture->epoch);
            return;
        }
        ++capture->attempt;
    }
    m_remoteCaptureTasks[capture->id] = m_scheduler.after(remoteRetryIntervalSeconds, this, [this, capture] {
        if (capture->epoch != m_epoch || m_pasteboard.changeCount() != capture->changeCount) {
            // A newer copy replaced this one; its own tick takes over.
            m_remoteCaptureTasks.erase(capture->id);
            return;
        }
        m_pasteboard.read(m_readLimits, this, [this, capture](PasteboardContents contents) {
            if (capture->epoch != m_epoch || m_pasteboard.changeCount() != capture->changeCount) {
                m_remoteCaptureTasks.erase(capture->id);
                return;
            }
            build(contents, true, m_clock.now(), [this, capture](Built built) { remoteAttempt(capture, std::move(built), false); });
        });
    });
}

void ClipboardService::finishRemote(std::optional<ClipboardItem> item, std::optional<ClipboardPasteboardRepresentation> snapshot, quint64 epoch)
{
    if (!item || epoch != m_epoch)
        return;
    const bool realSnapshot = snapshot.has_value();
    item->pasteboardRepresentation = realSnapshot ? std::move(snapshot) : ClipboardPasteboardRepresentation::makeFallback(*item);
    ClipboardItem clip = withRemoteSourceMetadata(std::move(*item));
    if (hasPasteableRemoteContent(clip, clip.pasteboardRepresentation)) {
        recordRemote(std::move(clip), realSnapshot);
        return;
    }
    scheduleRemoteResolve(m_pasteboard.changeCount());
    log().debug(QStringLiteral("Deferred incomplete remote clipboard capture"));
}

void ClipboardService::recordRemote(ClipboardItem clip, bool republish)
{
    // Put the content back as a local copy, without the remote marker, so pasting works as usual.
    if (republish && clip.pasteboardRepresentation && m_pasteboard.write(clip.pasteboardRepresentation->pasteboardItems())) {
        m_lastChangeCount = m_pasteboard.changeCount();
        log().debug(QStringLiteral("Republished remote clipboard locally: %1").arg(describe(clip)));
    }
    m_store.addRemoteClipboardItem(clip);
    log().debug(QStringLiteral("Captured remote clipboard item %1").arg(describe(clip)));
    emit clipCaptured(clip);
}

void ClipboardService::cancelRemoteResolve()
{
    ++m_remoteResolveGeneration;
    m_remoteResolveTask.cancel();
}

void ClipboardService::scheduleRemoteResolve(qint64 changeCount)
{
    cancelRemoteResolve();
    remoteResolveAttempt(m_remoteResolveGeneration, changeCount, 0);
}

void ClipboardService::remoteResolveAttempt(quint64 generation, qint64 changeCount, int attempt)
{
    if (attempt >= remoteResolveAttempts)
        return;
    const quint64 epoch = m_epoch;
    m_remoteResolveTask = m_scheduler.after(remoteResolveIntervalSeconds, this, [this, generation, changeCount, attempt, epoch] {
        if (generation != m_remoteResolveGeneration || epoch != m_epoch)
            return;
        m_pasteboard.read(m_readLimits, this, [this, generation, changeCount, attempt, epoch](PasteboardContents contents) {
            if (generation != m_remoteResolveGeneration || epoch != m_epoch)
                return;
            // While the content still carries the remote marker a moved count does not end the wait.
            if (m_pasteboard.changeCount() != changeCount && !ClipboardPasteboardPolicy::isRemoteClipboard(contents.types()))
                return;
            build(contents, true, m_clock.now(), [this, generation, changeCount, attempt, epoch](Built built) {
                if (generation != m_remoteResolveGeneration || epoch != m_epoch)
                    return;
                if (built.item && hasPasteableRemoteContent(built.item, built.snapshot)) {
                    const bool realSnapshot = built.snapshot.has_value();
                    built.item->pasteboardRepresentation =
                        realSnapshot ? std::move(built.snapshot) : ClipboardPasteboardRepresentation::makeFallback(*built.item);
                    recordRemote(withRemoteSourceMetadata(std::move(*built.item)), realSnapshot);
                    return;
                }
                remoteResolveAttempt(generation, changeCount, attempt + 1);
            });
        });
    });
}

// Copying back.

bool ClipboardService::copyToPasteboard(const ClipboardItem& item)
{
    const std::optional<ClipboardPasteboardRepresentation> snapshot =
        item.pasteboardRepresentation ? item.pasteboardRepresentation : ClipboardPasteboardRepresentation::makeFallback(item);
    bool written = snapshot && !snapshot->isEmpty() && m_pasteboard.write(snapshot->pasteboardItems());
    if (!written) {
        PasteboardContents::Item fallback;
        if (item.fileURL && item.fileURL->isLocalFile() && ClipboardFileAccess::isReadable(item.fileURL->toLocalFile())) {
            fallback.types = {QString::fromLatin1(PasteboardTypes::fileURL)};
            fallback.data.insert(fallback.types.first(), item.fileURL->toEncoded() + "\r\n");
        } else {
            fallback.types = {QString::fromLatin1(PasteboardTypes::utf8PlainText)};
            fallback.data.insert(fallback.types.first(), item.preview.value_or(item.title).toUtf8());
        }
        written = m_pasteboard.write({fallback});
    }
    // Whatever happened, the pasteboard's state now is ours and is not captured.
    m_lastChangeCount = m_pasteboard.changeCount();
    m_sourceAppTracker.sampleFrontmostForNextCapture();
    if (written)
        log().debug(QStringLiteral("Copied clipboard item without recapture: %1").arg(item.id.toString(QUuid::WithoutBraces)));
    return written;
}
