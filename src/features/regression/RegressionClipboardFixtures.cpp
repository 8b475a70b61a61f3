/*
 * Turns commands from the regression bridge into a known clipboard scene and publishes the result.
 * The set loaders go through prepareRegressionClipboard, which swaps the clips into the store,
 * brings up the Clipboard tab, publishes and then waits in prewarm for highlighting. Whatever a
 * scene adds, such as thumbnails, a selection move or an opened preview, runs in the callback
 * after that and is published again. Preview commands change the store first and publish once
 * flushRegressionClipboardUI has waited for frames. Completion travels as a Done callback, which
 * may run before the method that took it returns.
 */
#include "RegressionClipboardFixtures.h"

#include "RegressionCapture.h"
#include "RegressionClipboardFixtureSets.h"
#include "RegressionClipboardHooks.h"
#include "RegressionClipboardPainters.h"
#include "RegressionTrace.h"
#include "features/clipboard/ClipboardFileAccess.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/ClipboardImageData.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include "utilities/Logger.h"

#include <QFile>
#include <QFileInfo>
#include <QWindow>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

KALVOR_DECLARE_LOGGER(log, "RegressionClipboardFixtures")

namespace {
// The box types a QuickTime or MPEG-4 file starts with (the four bytes after the first box's
// length).
bool startsLikeMovie(const QByteArray& head)
{
    // The type occupies bytes 4 to 7, so a shorter head cannot hold a whole one.
    if (head.size() < 8)
        return false;
    // A head of 00 00 00 14 66 74 79 70 gives "ftyp": the first four bytes are the box length and
    // are skipped.
    const QByteArray type = head.mid(4, 4);
    for (const char* known : {"ftyp", "moov", "mdat", "wide", "free", "skip", "pnot"})
        if (type == known)
            return true;
    return false;
}
}

using Sets = RegressionClipboardFixtureSets;
using Painters = RegressionClipboardPainters;

namespace {
// Calls `done` once, whichever of several paths gets there first.
struct OnceDone {
    // An empty `done` is accepted; calling the object then does nothing.
    explicit OnceDone(std::function<void()> done)
        : m_done(std::move(done))
    {
    }
    void operator()()
    {
        // The member is emptied before the call, so a second path, or one entered from inside
        // `done` itself, finds nothing left to run. The local copy keeps the callable alive while
        // it runs.
        if (auto done = std::exchange(m_done, {}))
            done();
    }

private:
    std::function<void()> m_done;
};
}

// The controller, store, clock and scheduler are held as references and have to outlive this
// object.
RegressionClipboardFixtures::RegressionClipboardFixtures(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

// Hides QObject::connect inside this class, so a signal connection made in a method here has to be
// spelled QObject::connect.
void RegressionClipboardFixtures::connect(RegressionBridge& bridge)
{
    // The handlers stay with the bridge and can be called after this object is gone, so they hold
    // a guarded pointer instead of `this`.
    QPointer<RegressionClipboardFixtures> self(this);
    using C = RegressionCommand;
    using P = RegressionCommandParameters;
    using Completion = RegressionBridge::Completion;
    // Each step publishes by itself: the channel leaves the snapshot as the step wrote it.
    auto later = [&bridge, self](C command, std::function<void(RegressionClipboardFixtures&, const P&, Done)> run) {
        // Only `self` and `run` go into the stored handler; the reference to the bridge is used
        // just while registering.
        bridge.setAsyncCommandHandler(command, [self, run](const P& parameters, Completion completion) {
            // The completion is answered even without an object, otherwise the command would stay
            // open until the channel gives up on it.
            if (!self) {
                completion(RegressionCommandOutcome::LeaveSnapshot);
                return;
            }
            run(*self, parameters, [completion] { completion(RegressionCommandOutcome::LeaveSnapshot); });
        });
    };
    // For steps that are finished when their method returns; the outcome is the return value and
    // no completion is passed around.
    auto now = [&bridge, self](C command, std::function<void(RegressionClipboardFixtures&, const P&)> run) {
        bridge.setCommandHandler(command, [self, run](const P& parameters) {
            if (self)
                run(*self, parameters);
            return RegressionCommandOutcome::LeaveSnapshot;
        });
    };
    later(C::PrepareClipboardRegression, [](RegressionClipboardFixtures& f, const P&, Done done) {
        f.prepareRegressionClipboard(Sets::standard(f.m_deps.clock.now()), std::move(done));
    });
    later(C::PrepareClipboardStressRegression, [](auto& f, const P&, Done done) { f.prepareRegressionClipboardStress(50, std::move(done)); });
    later(C::PrepareClipboardLargeStressRegression,
          [](auto& f, const P&, Done done) { f.prepareRegressionClipboardStress(200, std::move(done)); });
    later(C::PrepareClipboardMassiveStressRegression,
          [](auto& f, const P&, Done done) { f.prepareRegressionClipboardStress(1000, std::move(done)); });
    // A command without a delta is run as a move by 0, which still closes the preview and
    // publishes.
    now(C::MoveClipboardSelection, [](auto& f, const P& p) { f.regressionMoveClipboardSelection(p.moveDelta.value_or(0)); });
    later(C::PrepareClipboardHeroRegression, [](auto& f, const P&, Done done) { f.prepareRegressionClipboardHeroSpotlight(std::move(done)); });
    later(C::OpenClipboardPreviewRegression, [](auto& f, const P&, Done done) { f.openRegressionClipboardPreview(std::move(done)); });
    later(C::CloseClipboardPreviewRegression, [](auto& f, const P&, Done done) { f.closeRegressionClipboardPreview(std::move(done)); });
    later(C::SetClipboardPreviewZoomRegression,
          [](auto& f, const P& p, Done done) { f.regressionSetClipboardPreviewZoom(p.zoomScale, std::move(done)); });
    // Shares the zoom method but passes no scale, so there is nothing to clamp and the store
    // receives an empty value.
    later(C::ClearClipboardPreviewZoomRegression,
          [](auto& f, const P&, Done done) { f.regressionSetClipboardPreviewZoom(std::nullopt, std::move(done)); });
    later(C::PrepareClipboardTextLayoutRegression,
          [](auto& f, const P&, Done done) { f.prepareRegressionClipboardTextLayout(std::move(done)); });
    later(C::PrepareClipboardThumbnailContrastRegression,
          [](auto& f, const P&, Done done) { f.prepareRegressionClipboardThumbnailContrast(std::move(done)); });
    later(C::PrepareClipboardTextGhostRegression, [](auto& f, const P&, Done done) { f.prepareRegressionClipboardTextGhost(std::move(done)); });
    later(C::PrepareClipboardCodeGhostRegression, [](auto& f, const P&, Done done) { f.prepareRegressionClipboardCodeGhost(std::move(done)); });
    later(C::PrepareClipboardThumbnailPendingRegression,
          [](auto& f, const P&, Done done) { f.prepareRegressionClipboardThumbnailPending(std::move(done)); });
    later(C::PrepareClipboardPastedImageRegression,
          [](auto& f, const P&, Done done) { f.prepareRegressionClipboardPastedImage(std::move(done)); });
    later(C::PrepareClipboardPDFFooterRegression, [](auto& f, const P&, Done done) { f.prepareRegressionClipboardPDFFooter(std::move(done)); });
    later(C::OpenClipboardMediaPreviewRegression,
          [](auto& f, const P&, Done done) { f.openRegressionClipboardMediaPreview(std::move(done)); });
    now(C::SetClipboardPointerHoverRegression, [](auto& f, const P& p) { f.regressionSetClipboardPointerHover(p.hoverIndex); });
    now(C::ClearClipboardPointerHoverRegression, [](auto& f, const P&) { f.regressionClearClipboardPointerHover(); });
    now(C::DesyncClipboardViewportFromSelectionRegression, [](auto& f, const P&) { f.regressionDesyncClipboardViewportFromSelection(); });
}

void RegressionClipboardFixtures::publish()
{
    if (m_deps.publish)
        m_deps.publish();
}

void RegressionClipboardFixtures::prepareRegressionClipboard(const QList<ClipboardItem>& items, Done done)
{
    RegressionTrace::mark("clips-built");
    RegressionClipboardHooks(m_deps.store).replaceItemsForRegression(items);
    RegressionTrace::mark("store-replaced");
    // Presented only when not expanded yet, so loading one set after another does not present the
    // panel again.
    if (m_deps.controller.model()->state() != PanelState::Expanded)
        m_deps.controller.present(PanelPresentationReason::Explicit);
    m_deps.controller.selectContentMode(PanelContentMode::forTab(PanelTab::Clipboard), false, true, true);
    m_deps.controller.activateClipboardListNavigation();
    RegressionTrace::mark("panel-ready");
    // Published before the highlight wait, so the snapshot does not depend on it. The end of that
    // wait only runs `done`; a scene that changes something afterwards has to publish by itself.
    publish();
    prewarm(items, std::move(done));
}

void RegressionClipboardFixtures::prewarm(const QList<ClipboardItem>& items, Done done)
{
    // The strip shows the newest cards first: highlight the code among those ahead (the cards
    // the store prepares first, never more than the highlight cache holds); the rest are
    // highlighted as their cards ask. Only those leading clips are read: a 1000-clip set is not
    // copied on the GUI thread, nor waited for card by card.
    QList<ClipboardItem> code;
    const qsizetype leading = std::min<qsizetype>(ClipboardStore::prewarmedCardCount, ClipboardHighlightService::cacheLimit);
    for (qsizetype i = 0; i < leading; ++i) {
        // Read by position in the store's filtered list, because that order, not the build order
        // of the set, decides which cards lead.
        const std::optional<ClipboardItem> item = m_deps.store.filteredItemAt(i);
        // The list can be shorter than `leading`; the first empty position is its end.
        if (!item)
            break;
        // The preview and the language are dereferenced in the request loop, so clips lacking
        // either are left out here.
        if (item->previewStyle == ClipboardItem::PreviewStyle::Code && item->preview && item->detectedLanguage)
            code.append(*item);
    }
    Q_UNUSED(items);
    // Nothing to wait for: `done` runs at once, before the loader that was called has returned.
    if (!m_deps.highlighter || code.isEmpty()) {
        if (done)
            done();
        return;
    }
    // Shared by the answers and the timeout, so `done` runs once whichever ends the wait.
    auto finish = std::make_shared<OnceDone>(std::move(done));
    // Set to the full number before the first request. An answer from the cache can arrive inside
    // highlight(), and a count built up along the way could touch zero too early.
    auto remaining = std::make_shared<int>(int(code.size()));
    // Drops a time bound still pending from an earlier load, as there is one member for all
    // loaders.
    m_highlightWait.cancel();
    for (const ClipboardItem& item : code) {
        // Answered only while this object lives (it is the answer's context).
        m_deps.highlighter->highlight(*item.preview, *item.detectedLanguage, this, [this, finish, remaining](const auto&) {
            // With three code cards the count goes 3, 2, 1, 0 and only the last answer finishes.
            // Answers that come after the timeout still count down, but then find the callback
            // already used.
            if (--*remaining == 0) {
                m_highlightWait.cancel();
                (*finish)();
            }
        });
    }
    // Highlighted already (answered from the service's cache): nothing to wait for.
    if (*remaining > 0)
        m_highlightWait = m_deps.scheduler.after(highlightWaitBound, this, [finish] { (*finish)(); });
}

void RegressionClipboardFixtures::prepareRegressionClipboardStress(int count, Done done)
{
    prepareRegressionClipboard(Sets::stress(m_deps.clock.now(), count), std::move(done));
}

// Moves the selection without leaving a scroll to follow it, so the strip stays where it is for
// the next capture.
void RegressionClipboardFixtures::regressionMoveClipboardSelection(int delta)
{
    RegressionClipboardHooks hooks(m_deps.store);
    m_deps.store.closePreview();
    hooks.prepareRegressionSelectionMove();
    m_deps.store.moveSelection(delta, false);
    // Needed a second time because the call before the move counted the old selection as on
    // screen; now the newly selected card has to be counted.
    hooks.prepareRegressionSelectionMove();
    publish();
}

void RegressionClipboardFixtures::prepareRegressionClipboardHeroSpotlight(Done done)
{
    // The move waits for the load to complete, since it works on the selection the new set ends up
    // with. The command publishes after the load, after the move and once more at the end.
    prepareRegressionClipboard(Sets::mixedType(m_deps.clock.now()), [this, done = std::move(done)] {
        regressionMoveClipboardSelection(1);
        m_deps.store.closePreview();
        publish();
        if (done)
            done();
    });
}

// Acts on whatever card is selected, so a set has to be loaded and the selection placed by earlier
// commands.
void RegressionClipboardFixtures::openRegressionClipboardPreview(Done done)
{
    m_deps.store.previewSelectedItem();
    flushRegressionClipboardUI(std::move(done));
}

void RegressionClipboardFixtures::closeRegressionClipboardPreview(Done done)
{
    m_deps.store.closePreview();
    flushRegressionClipboardUI(std::move(done));
}

// No scale removes the override. The hook ignores the value unless the store has regression mode
// enabled, but the frames are still awaited and `done` still runs.
void RegressionClipboardFixtures::regressionSetClipboardPreviewZoom(std::optional<double> scale, Done done)
{
    RegressionClipboardHooks(m_deps.store).setRegressionPreviewZoomScale(scale);
    flushRegressionClipboardUI(std::move(done));
}

void RegressionClipboardFixtures::loadThenClearHover(const QList<ClipboardItem>& items, Done done)
{
    // The hover is cleared after the load and published again, so the last snapshot of these
    // scenes has no hovered card.
    prepareRegressionClipboard(items, [this, done = std::move(done)] {
        RegressionClipboardHooks(m_deps.store).clearRegressionPointerHover();
        publish();
        if (done)
            done();
    });
}

void RegressionClipboardFixtures::prepareRegressionClipboardTextLayout(Done done)
{
    loadThenClearHover(Sets::textLayout(m_deps.clock.now()), std::move(done));
}

void RegressionClipboardFixtures::prepareRegressionClipboardTextGhost(Done done)
{
    loadThenClearHover(Sets::textGhost(m_deps.clock.now()), std::move(done));
}

void RegressionClipboardFixtures::prepareRegressionClipboardCodeGhost(Done done)
{
    loadThenClearHover(Sets::codeGhost(m_deps.clock.now()), std::move(done));
}

void RegressionClipboardFixtures::prepareRegressionClipboardThumbnailContrast(Done done)
{
    const QList<ClipboardItem> items = Sets::thumbnailContrast(m_deps.clock.now());
    const auto dark = Painters::darkScreenshotColors();
    const auto bright = Painters::brightRecordingColors();
    // Keyed by clip id, with the dark picture for the first clip and the bright one for the
    // second, so the set must keep at least two items in this order.
    const QHash<QUuid, QImage> thumbnails{{items[0].id, Painters::screenshotThumbnail(dark.top, dark.bottom)},
                                          {items[1].id, Painters::screenshotThumbnail(bright.top, bright.bottom)}};
    // Seeded after the load, because the hook works on the cards the store holds at that moment.
    // The map is captured by value since the callback can run after this method has returned.
    prepareRegressionClipboard(items, [this, thumbnails, done = std::move(done)] {
        RegressionClipboardHooks(m_deps.store).seedRegressionThumbnails(thumbnails);
        publish();
        if (done)
            done();
    });
}

void RegressionClipboardFixtures::prepareRegressionClipboardThumbnailPending(Done done)
{
    const QUrl movie = Sets::mediaURL(m_deps.mediaDirectory, Sets::movieFileName);
    const QUrl image = Sets::mediaURL(m_deps.mediaDirectory, Sets::imageFileName);
    prepareRegressionClipboard(Sets::thumbnailPending(m_deps.clock.now(), movie, image), [this, done = std::move(done)] {
        // Every card's presentation exists before any thumbnail work runs.
        for (const ClipboardItem& item : m_deps.store.filteredItems())
            m_deps.store.presentation(item);
        // Published before the upgrades are scheduled, so this snapshot shows the cards still
        // waiting for thumbnails. `done` does not wait for the upgrades either.
        publish();
        m_deps.store.scheduleVisibleThumbnailUpgradesDebounced();
        if (done)
            done();
    });
}

void RegressionClipboardFixtures::prepareRegressionClipboardPastedImage(Done done)
{
    const auto colors = Painters::pastedImageColors();
    // This picture travels inside the clip as encoded data, so unlike the PDF scene no thumbnail
    // is seeded after the load.
    const auto thumbnail = ClipboardImageData::thumbnailData(Painters::screenshotThumbnail(colors.top, colors.bottom), 380);
    prepareRegressionClipboard(Sets::pastedImage(m_deps.clock.now(), thumbnail), std::move(done));
}

void RegressionClipboardFixtures::prepareRegressionClipboardPDFFooter(Done done)
{
    const QList<ClipboardItem> items = Sets::pdfFooter(m_deps.clock.now(), Sets::mediaURL(m_deps.mediaDirectory, Sets::pdfFileName));
    // The picture is painted, not rendered from the PDF, and belongs to the first clip; the set
    // must not be empty.
    const QHash<QUuid, QImage> thumbnails{{items[0].id, Painters::documentThumbnail()}};
    prepareRegressionClipboard(items, [this, thumbnails, done = std::move(done)] {
        RegressionClipboardHooks(m_deps.store).seedRegressionThumbnails(thumbnails);
        publish();
        if (done)
            done();
    });
}

void RegressionClipboardFixtures::openRegressionClipboardMediaPreview(Done done)
{
    const QUrl movie = Sets::mediaURL(m_deps.mediaDirectory, Sets::movieFileName);
    // A missing, unreadable or odd movie gives no bookmark; the card is loaded without one.
    const std::optional<QByteArray> bookmark = movieBookmark(m_deps.mediaDirectory, movie);
    prepareRegressionClipboard(Sets::playablePreview(m_deps.clock.now(), movie, bookmark), [this, done = std::move(done)] {
        // Seeded before the preview opens, so the card already has its picture by then.
        RegressionClipboardHooks(m_deps.store).seedRegressionThumbnails({{Sets::playableMovieId(), Painters::playableMovieThumbnail()}});
        publish();
        m_deps.store.openPreview(Sets::playableMovieId());
        // Only a fallback: a poster that opening the preview has already set is kept.
        if (m_deps.store.previewPosterImage().isNull())
            m_deps.store.setPreviewPosterImage(Painters::playableMovieThumbnail());
        flushRegressionClipboardUI(done);
    });
}

std::optional<QByteArray> RegressionClipboardFixtures::movieBookmark(const QString& mediaDirectory, const QUrl& movie)
{
    const QFileInfo folder(mediaDirectory);
    // isDir() follows links, so a link to a real folder would pass without the separate link
    // check.
    if (folder.isSymLink() || !folder.isDir()) {
        // exists() also follows links and is false for a dangling one, hence the second test. A
        // folder that is simply absent is normal and stays unlogged.
        if (folder.exists() || folder.isSymLink())
            log().warning(QStringLiteral("The regression media folder %1 is not a folder; the fixtures use no media files").arg(mediaDirectory));
        return std::nullopt;
    }
    if (!movie.isLocalFile())
        return std::nullopt;
    // Opened without blocking (a pipe would wait for a writer) and checked on the open file, so
    // what was checked is what is read.
    const int fd = ::open(QFile::encodeName(movie.toLocalFile()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    QByteArray head(12, '\0');
    // Stays -1 when the file is not regular, is shorter than twelve bytes or cannot be examined,
    // so one comparison after the close covers these cases and a short read.
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= head.size())
        got = ::read(fd, head.data(), size_t(head.size()));
    ::close(fd);
    if (got != head.size() || !startsLikeMovie(head))
        return std::nullopt;
    return ClipboardFileAccess::bookmarkData(movie);
}

// The index counts positions in the filtered list. None clears the hover, and so does a position
// past the end.
void RegressionClipboardFixtures::regressionSetClipboardPointerHover(std::optional<int> visibleIndex)
{
    RegressionClipboardHooks(m_deps.store).setRegressionPointerHover(visibleIndex ? std::optional<qsizetype>(*visibleIndex) : std::nullopt);
    publish();
}

void RegressionClipboardFixtures::regressionClearClipboardPointerHover()
{
    RegressionClipboardHooks(m_deps.store).clearRegressionPointerHover();
    publish();
}

void RegressionClipboardFixtures::regressionDesyncClipboardViewportFromSelection()
{
    RegressionClipboardHooks(m_deps.store).regressionDesyncViewportFromSelection();
    publish();
}

void RegressionClipboardFixtures::flushRegressionClipboardUI(Done done)
{
    // Asked for on each flush, since the window may change between commands. Without one the wait
    // ends at once and the snapshot is published before this returns.
    QWindow* window = m_deps.window ? m_deps.window() : nullptr;
    waitForFrame(window, flushFrames, [this, done = std::move(done)] {
        publish();
        if (done)
            done();
    });
}

// Waits for one frame, then calls itself with one less: 3, 2, 1, and at 0 it runs `done`. With
// three frames of at most 0.02 the whole wait is bounded by about 0.06. `done` is called
// unchecked, so it must not be empty.
void RegressionClipboardFixtures::waitForFrame(QPointer<QWindow> window, int remaining, Done done)
{
    const RegressionSceneAccess& scene = RegressionSceneAccess::installed();
    // Tested again for each frame, so a window hidden or destroyed in between ends the wait early
    // instead of using up the remaining timeouts.
    if (remaining <= 0 || !window || !window->isExposed() || !scene.onFrameSwapped) {
        done();
        return;
    }
    // The next drawn frame, or the wait's end when nothing is drawn (a hidden or idle window).
    auto next = std::make_shared<OnceDone>([this, window, remaining, done] { waitForFrame(window, remaining - 1, done); });
    // Timeout and connection are shared because `step` must be able to end both, yet is itself
    // needed to create them.
    auto timeout = std::make_shared<ScheduledTask>();
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Whichever of frame and timeout comes first disarms the other. A frame signal already queued
    // by then is absorbed by OnceDone.
    auto step = [next, timeout, connection] {
        QObject::disconnect(*connection);
        timeout->cancel();
        (*next)();
    };
    // Queued: the next wait starts after the frame's signal has been delivered everywhere.
    *connection = scene.onFrameSwapped(window.data(), this, step);
    // Without a connection no frame would ever be reported, so the remaining waits are skipped;
    // the timeout has not been started yet.
    if (!*connection) {
        done();
        return;
    }
    *timeout = m_deps.scheduler.after(frameWait, this, step);
    // An idle window draws nothing by itself, so a frame is requested, last of all, when the
    // connection and the timeout are in place.
    window->requestUpdate();
}
