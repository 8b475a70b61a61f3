#pragma once

#include "ClipboardTaskSlot.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <optional>

class ClipboardPresentationSource;

// The state of the card strip's background work: which cards are on screen, whether the strip
// scrolls, the thumbnail updates held back while it does, the pause of thumbnail upgrades after a
// preview closes, the posters already looked for, the time relative times are drawn against, and
// the slots of the deferred work (payload preload, thumbnail upgrades, posters, pruning). The
// store runs the work over its history through these slots; stopping the work (suspend) is this
// part's own. GUI thread only.
class ClipboardCardWork final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isClipboardScrolling READ isClipboardScrolling NOTIFY isClipboardScrollingChanged)

public:
    ClipboardCardWork(Clock& clock, ClipboardPresentationSource& presentationCache, QObject* parent = nullptr);

    // MARK: Viewport
    bool isClipboardScrolling() const { return m_isClipboardScrolling; }
    void setClipboardScrolling(bool value);
    const QSet<QUuid>& scrollViewportItemIDs() const { return m_scrollViewportItemIDs; }
    bool isOnScreen(const QUuid& id) const { return m_scrollViewportItemIDs.contains(id); }
    void setScrollViewportItemIDs(const QSet<QUuid>& ids);

    // MARK: Thumbnails
    // A card's thumbnail changed: announced at once, or held back (one per clip) while the strip
    // scrolls.
    void noteThumbnailUpdated(const QUuid& itemID);
    // Announces every held-back update.
    void flushDeferredThumbnailUpdates();
    // Forgets the held-back updates without announcing them.
    void dropDeferredThumbnailUpdates();
    const QSet<QUuid>& deferredThumbnailUpdateIDs() const { return m_deferredThumbnailUpdateIDs; }
    // No thumbnail upgrades for `seconds` from now.
    void suppressThumbnailUpgrades(double seconds);
    bool isSuppressingThumbnailUpgrades();

    // MARK: Posters
    const QSet<QUuid>& completedVideoPosterItemIDs() const { return m_completedVideoPosterItemIDs; }
    void markVideoPosterDone(const QUuid& id) { m_completedVideoPosterItemIDs.insert(id); }
    void forgetVideoPosters() { m_completedVideoPosterItemIDs.clear(); }

    // MARK: Relative times
    QDateTime relativeTimeReference() const { return m_relativeTimeReference; }
    // Relative times are drawn against now from here on.
    void resetRelativeTimeReference() { m_relativeTimeReference = m_clock.now(); }

    // MARK: Deferred work
    ClipboardTaskSlot& preloadDebounceTask() { return m_preloadDebounceTask; }
    ClipboardTaskSlot& preloadPayloadTask() { return m_preloadPayloadTask; }
    ClipboardTaskSlot& thumbnailUpgradeTask() { return m_postScrollThumbnailUpgradeTask; }
    ClipboardTaskSlot& videoPosterTask() { return m_videoPosterBackfillTask; }
    ClipboardTaskSlot& presentationPruneTask() { return m_presentationPruneTask; }
    ClipboardTaskSlot& deferredThumbnailFlushTask() { return m_deferredThumbnailFlushTask; }
    // Stops every piece of background work and the cache's pending upgrades.
    void suspend();

signals:
    void isClipboardScrollingChanged();
    void scrollViewportItemIDsChanged();
    void deferredThumbnailUpdateIDsChanged();
    // A card's thumbnail changed (held back while the strip scrolls, one per clip).
    void cardThumbnailDidUpdate(const QUuid& itemID);

private:
    Clock& m_clock;
    ClipboardPresentationSource& m_presentationCache;
    bool m_isClipboardScrolling = false;
    QSet<QUuid> m_scrollViewportItemIDs;
    QSet<QUuid> m_deferredThumbnailUpdateIDs;
    QSet<QUuid> m_completedVideoPosterItemIDs;
    QDateTime m_relativeTimeReference;
    std::optional<double> m_suppressThumbnailUpgradesUntil; // monotonic seconds
    ClipboardTaskSlot m_preloadDebounceTask;
    ClipboardTaskSlot m_preloadPayloadTask;
    ClipboardTaskSlot m_postScrollThumbnailUpgradeTask;
    ClipboardTaskSlot m_videoPosterBackfillTask;
    ClipboardTaskSlot m_presentationPruneTask;
    ClipboardTaskSlot m_deferredThumbnailFlushTask;
};
