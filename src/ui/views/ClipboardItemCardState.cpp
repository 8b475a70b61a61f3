/*
 * Holds what one clipboard card shows and how it answers the pointer. A change of store, key or
 * refresh token leads to reload, which resolves the clip, asks the store for a thumbnail unless
 * the strip is scrolling, and hands the presentation to present. From there syncStableThumbnail
 * decides whether the new picture may replace the shown one, and restartBlankRecovery arms a
 * delayed second request for a clip still without a picture. Pointer input takes a separate path
 * through the interaction policy and ends in a hover change or a copy or preview signal.
 */
#include "ClipboardItemCardState.h"

#include "components/IslandEngineServices.h"
#include "features/clipboard/store/ClipboardCardClickAction.h"
#include "features/clipboard/store/ClipboardCardFooterScrimPolicy.h"
#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "features/clipboard/store/ClipboardCardInteractionPolicy.h"
#include "features/clipboard/store/ClipboardCardMetrics.h"
#include "features/clipboard/store/ClipboardRemoteCapturePolicy.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/linux/QtClock.h"

ClipboardItemCardState::ClipboardItemCardState(QObject* parent)
    : QObject(parent)
{
}

// The waiting recovery is dropped with the card: its task is cancelled here, and its callback is
// bound to this object besides.
ClipboardItemCardState::~ClipboardItemCardState() = default;

// Either argument may be null, which selects the default used by clock() or scheduler(). A
// recovery already waiting stays with the scheduler it was started on.
void ClipboardItemCardState::setTimeSources(Clock* clock, Scheduler* scheduler)
{
    m_clock = clock;
    m_scheduler = scheduler;
}

Clock& ClipboardItemCardState::clock() const
{
    return m_clock ? *m_clock : static_cast<Clock&>(QtClock::shared());
}

Scheduler& ClipboardItemCardState::scheduler() const
{
    return m_scheduler ? *m_scheduler : IslandEngineServices::schedulerFor(this);
}

// ---- Inputs ----

void ClipboardItemCardState::setStore(ClipboardStore* store)
{
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
    reload();
}

void ClipboardItemCardState::setItemKey(const QString& key)
{
    if (m_itemKey == key)
        return;
    m_itemKey = key;
    emit itemKeyChanged();
    // The card now stands for another clip, so a hover earned by the previous one must not carry
    // over.
    setPointerHovered(false);
    reload();
}

void ClipboardItemCardState::setRefreshToken(int token)
{
    if (m_refreshToken == token)
        return;
    m_refreshToken = token;
    emit refreshTokenChanged();
    reload();
}

void ClipboardItemCardState::setIsSelected(bool selected)
{
    if (m_isSelected == selected)
        return;
    m_isSelected = selected;
    emit isSelectedChanged();
    setPointerHovered(false);
}

void ClipboardItemCardState::setIsScrolling(bool scrolling)
{
    if (m_isScrolling == scrolling)
        return;
    m_isScrolling = scrolling;
    emit isScrollingChanged();
    // A blank card that scrolled into view asked for nothing; it asks once the strip is still.
    if (!scrolling && m_presentation && m_presentation->thumbnail.isNull()
        && ClipboardCardImageRenderer::shouldAttemptBlankThumbnailRecovery(m_presentation->item))
        requestThumbnailUpgrade();
}

void ClipboardItemCardState::setAllowsInteraction(bool allows)
{
    if (m_allowsInteraction == allows)
        return;
    m_allowsInteraction = allows;
    emit allowsInteractionChanged();
}

// ---- Presentation and picture ----

void ClipboardItemCardState::reload()
{
    if (!m_store || m_itemKey.isEmpty())
        return;
    const std::optional<ClipboardItem> item = m_store->resolvedItem(QUuid::fromString(m_itemKey));
    if (!item)
        return;
    // The store gives the card its immediate picture (or starts making one) and schedules a
    // better one; what it made arrives through its announcement and the refresh token.
    if (!m_isScrolling)
        requestThumbnailUpgrade(item);
    // Read after the request above, so that a picture the store supplied at once is already part
    // of the presentation.
    present(m_store->presentation(*item));
}

void ClipboardItemCardState::setPresentation(const ClipboardCardPresentation& presentation)
{
    if (m_presentation && m_presentation->item.id != presentation.item.id)
        setPointerHovered(false);
    present(presentation);
}

void ClipboardItemCardState::present(const ClipboardCardPresentation& presentation)
{
    const bool sameClip = m_presentation && m_presentation->item.id == presentation.item.id;
    // Worked out before m_presentation is overwritten below. The picture's identity is compared as
    // well as the presentation itself, so a new picture alone is enough to announce a change.
    const bool changed = !m_presentation || !(*m_presentation == presentation)
                         || ClipboardCardPresentation::imageIdentity(m_presentation->thumbnail)
                                != ClipboardCardPresentation::imageIdentity(presentation.thumbnail);
    // Otherwise a click on the previous clip could pair with the first click on this one and be
    // taken for a double click.
    if (!sameClip)
        m_lastBodyPrimaryClickAt.reset();
    // Must be stored before the two calls that follow, as both read the clip and its thumbnail
    // from m_presentation.
    m_presentation = presentation;
    syncStableThumbnail();
    if (changed)
        emit presentationChanged();
    restartBlankRecovery();
}

bool ClipboardItemCardState::usesDocumentFooterScrim() const
{
    return m_presentation && ClipboardCardFooterScrimPolicy::usesDocumentLegibility(m_presentation->item, hasThumbnail());
}

bool ClipboardItemCardState::usesEnhancedFooterScrim() const
{
    return m_presentation && ClipboardCardFooterScrimPolicy::usesEnhancedLegibility(m_presentation->item, hasThumbnail());
}

bool ClipboardItemCardState::isRemoteSource() const
{
    return m_presentation
           && ClipboardRemoteCapturePolicy::isRemoteSource(m_presentation->item.sourceBundleIdentifier, m_presentation->item.sourceAppName);
}

QString ClipboardItemCardState::sourceAppHelp() const
{
    // The name is cut to 120 characters; a missing or empty one falls back to the generic label.
    if (m_presentation && m_presentation->item.sourceAppName && !m_presentation->item.sourceAppName->isEmpty())
        return m_presentation->item.sourceAppName->left(120);
    return QStringLiteral("Source app");
}

ClipboardItemCardState::PictureVerdict ClipboardItemCardState::judge(const ClipboardItem& item, const QImage& image)
{
    if (image.isNull())
        return {};
    using Renderer = ClipboardCardImageRenderer;
    return {Renderer::hasAdequateThumbnail(item, image, ClipboardCardMetrics::standard(), Renderer::RenderPurpose::Card, Renderer::backingScale()),
            Renderer::looksLikeSystemIcon(item, image)};
}

bool ClipboardItemCardState::replacesStableThumbnail(const ClipboardItem& item, const QImage& current, const QImage& incoming)
{
    // In these cases the verdict overload returns before it reads a verdict, so empty ones are
    // passed and neither picture is judged.
    if (incoming.isNull() || current.isNull() || current.cacheKey() == incoming.cacheKey())
        return replacesStableThumbnail(current, {}, incoming, {});
    return replacesStableThumbnail(current, judge(item, current), incoming, judge(item, incoming));
}

// The order of the checks sets their priority: any picture beats none, then adequacy is weighed,
// then icon likeness. An adequate picture is kept against an inadequate one; if both are
// inadequate, the incoming one wins unless it alone looks like a system icon.
bool ClipboardItemCardState::replacesStableThumbnail(const QImage& current, const PictureVerdict& currentVerdict, const QImage& incoming,
                                                     const PictureVerdict& incomingVerdict)
{
    if (incoming.isNull())
        return false;
    if (current.isNull())
        return true;
    if (current.cacheKey() == incoming.cacheKey())
        return false;
    if (currentVerdict.adequate && !incomingVerdict.adequate)
        return false;
    if (!currentVerdict.systemIcon && incomingVerdict.systemIcon)
        return false;
    return true;
}

void ClipboardItemCardState::syncStableThumbnail()
{
    if (!m_presentation)
        return;
    // A picture of another clip is never kept.
    if (!m_stableThumbnail.isNull() && m_stableClipID != m_presentation->item.id) {
        // m_stableVerdict may stay as it was: with a null current picture, replacesStableThumbnail
        // accepts the incoming one without reading it.
        m_stableThumbnail = QImage();
        emit stableThumbnailChanged();
    }
    m_stableClipID = m_presentation->item.id;
    const QImage& incoming = m_presentation->thumbnail;
    if (incoming.isNull() || incoming.cacheKey() == m_stableThumbnail.cacheKey())
        return;
    // The shown picture's verdict was kept when it was taken; only the new one is judged.
    const PictureVerdict incomingVerdict = judge(m_presentation->item, incoming);
    if (!replacesStableThumbnail(m_stableThumbnail, m_stableVerdict, incoming, incomingVerdict))
        return;
    m_stableThumbnail = incoming;
    // Kept in step with m_stableThumbnail, since the next comparison relies on it instead of
    // judging the shown picture again.
    m_stableVerdict = incomingVerdict;
    emit stableThumbnailChanged();
}

QString ClipboardItemCardState::blankRecoveryKey() const
{
    if (!m_presentation)
        return {};
    // The key changes with the clip or when its picture appears or goes: the same id moves from
    // "<id>-blank" to "<id>-ready" once a thumbnail arrives.
    return m_presentation->item.id.toString(QUuid::WithoutBraces)
           + (m_presentation->thumbnail.isNull() ? QStringLiteral("-blank") : QStringLiteral("-ready"));
}

bool ClipboardItemCardState::mayRecoverBlankThumbnail() const
{
    return m_presentation && m_presentation->thumbnail.isNull()
           && ClipboardCardImageRenderer::shouldAttemptBlankThumbnailRecovery(m_presentation->item);
}

void ClipboardItemCardState::restartBlankRecovery()
{
    const QString key = blankRecoveryKey();
    // An unchanged key leaves a waiting recovery running, so repeated reloads of a blank card do
    // not keep pushing its delay back.
    if (key == m_recoveryKey)
        return;
    m_recoveryKey = key;
    // Cancelled before the check below, so a card that has just received its picture drops the
    // request it was waiting to make.
    m_blankRecovery.cancel();
    if (!mayRecoverBlankThumbnail())
        return;
    m_blankRecovery = scheduler().after(blankRecoveryDelaySeconds, this, [this] {
        // If the strip is moving when the delay ends, nothing is asked here; setIsScrolling makes
        // the request when scrolling stops.
        if (!m_isScrolling)
            requestThumbnailUpgrade();
    });
}

// Callers that have already resolved the clip pass it in to save a second lookup. The signal is
// emitted even without a store, a key or a resolved clip, so a card fed through setPresentation
// can still have its owner supply a picture.
void ClipboardItemCardState::requestThumbnailUpgrade(const std::optional<ClipboardItem>& resolved)
{
    if (m_store && !m_itemKey.isEmpty()) {
        const std::optional<ClipboardItem> item = resolved ? resolved : m_store->resolvedItem(QUuid::fromString(m_itemKey));
        if (item)
            m_store->requestCardThumbnail(*item, ClipboardCardMetrics::standard());
    }
    emit thumbnailUpgradeRequested();
}

// ---- Pointer ----

void ClipboardItemCardState::setPointerHovered(bool hovered)
{
    if (m_isPointerHovered == hovered)
        return;
    m_isPointerHovered = hovered;
    emit isPointerHoveredChanged();
}

void ClipboardItemCardState::updatePointerHover(bool hovered)
{
    // The policy can only veto a hover: hovered = false always clears the state, even while
    // scrolling or with interaction off.
    setPointerHovered(hovered && ClipboardCardInteractionPolicy::acceptsPointerHover(m_allowsInteraction, m_isScrolling));
}

void ClipboardItemCardState::handleBodyPrimaryClick()
{
    // A refused click returns before the remembered time is touched, so it neither starts nor
    // completes a double click.
    if (!ClipboardCardInteractionPolicy::allowsCardBodyPrimaryClick(m_allowsInteraction, m_isScrolling))
        return;
    const double interval = m_doubleClickInterval.value_or(ClipboardCardClickAction::doubleClickInterval());
    const auto resolution = ClipboardCardClickAction::resolveBodyButtonClick(clock().uptime(), m_lastBodyPrimaryClickAt, interval);
    // The resolver decides what to remember for the next click, so its value is stored as
    // returned, and before the signals, whose handlers may call back into this object.
    m_lastBodyPrimaryClickAt = resolution.rememberedClickAt;
    if (resolution.action == ClipboardCardClickAction::Action::Copy)
        emit copyRequested();
    else
        emit previewRequested();
}
