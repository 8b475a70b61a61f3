/*
 * Holds thumbnail announcements back while the card strip scrolls and stops the strip's background
 * work. noteThumbnailUpdated either emits at once or adds the id to a held set, depending on the
 * flag setClipboardScrolling keeps. Ending a scroll announces nothing by itself, so a call to
 * flushDeferredThumbnailUpdates or dropDeferredThumbnailUpdates has to follow.
 */
#include "ClipboardCardWork.h"

#include "ClipboardPresentationSource.h"
#include "ClipboardScrollInteractionGate.h"

#include <utility>

ClipboardCardWork::ClipboardCardWork(Clock& clock, ClipboardPresentationSource& presentationCache, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_presentationCache(presentationCache)
    , m_relativeTimeReference(clock.now())
{
}

void ClipboardCardWork::setClipboardScrolling(bool value)
{
    // Written ahead of the equality check, so the shared flag is brought in line even when this
    // object's own value stays the same.
    ClipboardScrollInteractionGate::isUserScrolling = value;
    if (m_isClipboardScrolling == value)
        return;
    m_isClipboardScrolling = value;
    emit isClipboardScrollingChanged();
}

void ClipboardCardWork::setScrollViewportItemIDs(const QSet<QUuid>& ids)
{
    if (m_scrollViewportItemIDs == ids)
        return;
    m_scrollViewportItemIDs = ids;
    emit scrollViewportItemIDsChanged();
}

void ClipboardCardWork::noteThumbnailUpdated(const QUuid& itemID)
{
    if (m_isClipboardScrolling) {
        if (!m_deferredThumbnailUpdateIDs.contains(itemID)) {
            m_deferredThumbnailUpdateIDs.insert(itemID);
            emit deferredThumbnailUpdateIDsChanged();
        }
        return;
    }
    emit cardThumbnailDidUpdate(itemID);
}

void ClipboardCardWork::flushDeferredThumbnailUpdates()
{
    // The set is emptied before any signal goes out, so a slot that notes another update cannot
    // change the set being walked.
    const QSet<QUuid> held = std::exchange(m_deferredThumbnailUpdateIDs, {});
    if (!held.isEmpty())
        emit deferredThumbnailUpdateIDsChanged();
    for (const QUuid& id : held)
        emit cardThumbnailDidUpdate(id);
}

void ClipboardCardWork::dropDeferredThumbnailUpdates()
{
    if (!m_deferredThumbnailUpdateIDs.isEmpty()) {
        m_deferredThumbnailUpdateIDs.clear();
        emit deferredThumbnailUpdateIDsChanged();
    }
    m_deferredThumbnailFlushTask.cancel();
}

void ClipboardCardWork::suppressThumbnailUpgrades(double seconds)
{
    m_suppressThumbnailUpgradesUntil = m_clock.uptime() + seconds;
}

bool ClipboardCardWork::isSuppressingThumbnailUpgrades()
{
    if (!m_suppressThumbnailUpgradesUntil)
        return false;
    // The deadline itself already lies outside the pause: 3 seconds asked for at uptime 100 still
    // suppress at 102.9 and end at 103.
    if (m_clock.uptime() >= *m_suppressThumbnailUpgradesUntil) {
        m_suppressThumbnailUpgradesUntil.reset();
        return false;
    }
    return true;
}

void ClipboardCardWork::suspend()
{
    m_preloadPayloadTask.cancel();
    m_preloadDebounceTask.cancel();
    m_postScrollThumbnailUpgradeTask.cancel();
    m_videoPosterBackfillTask.cancel();
    m_presentationPruneTask.cancel();
    // Only the flush is cancelled; the held ids stay until a later flush or drop.
    m_deferredThumbnailFlushTask.cancel();
    m_presentationCache.cancelPendingUpgrades();
}
