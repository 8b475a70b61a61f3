#include "ClipboardPanelViewModel.h"

#include "features/clipboard/ClipboardItemContentType.h"
#include "features/clipboard/store/ClipboardCardFooterPresentation.h"
#include "features/clipboard/store/ClipboardListEmptyState.h"
#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/clipboard/store/ClipboardStripViewport.h"
#include "platform/linux/QtScheduler.h"

#include <QFileInfo>
#include <cmath>

ClipboardPanelViewModel::ClipboardPanelViewModel(QObject* parent)
    : QObject(parent)
{
    connect(this, &ClipboardPanelViewModel::previewChanged, this, &ClipboardPanelViewModel::previewSubtitleChanged);
    connect(this, &ClipboardPanelViewModel::previewChanged, this, &ClipboardPanelViewModel::updatePreviewMedia);
}

ClipboardPanelViewModel::~ClipboardPanelViewModel()
{
    if (m_scrollIdle.isActive() && m_store)
        m_store->endClipboardScrolling();
}

void ClipboardPanelViewModel::setScheduler(Scheduler* scheduler)
{
    if (m_scheduler == scheduler)
        return;
    m_relativeTimeTick.cancel();
    m_scheduler = scheduler;
    updateRelativeTimeTick();
}

Scheduler& ClipboardPanelViewModel::scheduler() const
{
    return m_scheduler ? *m_scheduler : static_cast<Scheduler&>(QtScheduler::shared());
}

void ClipboardPanelViewModel::setActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    emit isActiveChanged();
    updateRelativeTimeTick();
    updatePreviewMedia();
}

void ClipboardPanelViewModel::setIslandSettled(bool settled)
{
    if (m_isIslandSettled == settled)
        return;
    m_isIslandSettled = settled;
    emit isIslandSettledChanged();
    updatePreviewMedia();
}

std::optional<QUrl> ClipboardPanelViewModel::playableMediaFile(const ClipboardItem& item)
{
    const std::optional<QString> path = ClipboardItemContentType::localPath(item);
    if (!path || !ClipboardItemContentType::isPlayableMedia(item))
        return std::nullopt;
    // Only a regular file (a stat, never a read): a FIFO or a device named like a movie would
    // hold the player's reading thread.
    const QFileInfo info(*path);
    if (!info.isFile())
        return std::nullopt;
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

QString ClipboardPanelViewModel::mediaTimeLabel(qint64 positionMs, qint64 durationMs)
{
    const bool withHours = durationMs >= 3600 * 1000;
    const auto format = [withHours](qint64 ms) {
        const qint64 seconds = std::max<qint64>(0, ms) / 1000;
        const QString minutesAndSeconds = QStringLiteral("%1:%2").arg(withHours ? (seconds / 60) % 60 : seconds / 60, withHours ? 2 : 1, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
        return withHours ? QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds) : minutesAndSeconds;
    };
    if (durationMs <= 0)
        return format(positionMs);
    return format(std::min(positionMs, durationMs)) + QStringLiteral(" / ") + format(durationMs);
}

void ClipboardPanelViewModel::updatePreviewMedia()
{
    QUrl source;
    bool isVideo = false;
    if (m_isActive && m_isIslandSettled && isPreviewOpen()) {
        const std::optional<ClipboardItem> item = m_store->previewOverlayItem();
        if (const std::optional<QUrl> file = item ? playableMediaFile(*item) : std::nullopt) {
            source = *file;
            isVideo = ClipboardItemContentType::conforms(*item, ContentTypes::Category::Movie);
        }
    }
    const QUuid item = source.isEmpty() ? QUuid() : previewItemID();
    if (source == m_previewMediaSource && isVideo == m_previewMediaIsVideo && item == m_previewMediaItem)
        return;
    m_previewMediaSource = source;
    m_previewMediaIsVideo = isVideo;
    m_previewMediaItem = item;
    emit previewMediaChanged();
}

void ClipboardPanelViewModel::updateRelativeTimeTick()
{
    if (!m_isActive || !m_store) {
        m_relativeTimeTick.cancel();
        return;
    }
    if (m_relativeTimeTick.isActive())
        return;
    // Coming on screen words the ages against now at once, then once a tick.
    refreshRelativeTimes();
    m_relativeTimeTick = scheduler().every(relativeTimeRefreshSeconds, this, [this] { refreshRelativeTimes(); });
}

void ClipboardPanelViewModel::refreshRelativeTimes()
{
    if (!m_store)
        return;
    m_store->refreshVisibleRelativeTimes();
    ++m_relativeTimeGeneration;
    emit relativeTimesChanged();
    if (isPreviewOpen())
        emit previewSubtitleChanged();
}

void ClipboardPanelViewModel::setStore(ClipboardStore* store)
{
    if (m_store == store)
        return;
    if (m_store) {
        disconnect(m_store, nullptr, this, nullptr);
        if (m_scrollIdle.isActive())
            m_store->endClipboardScrolling();
    }
    m_scrollIdle.cancel();
    m_lastContentX.reset();
    m_reportedViewport.clear();
    m_store = store;
    if (store) {
        connect(store, &ClipboardStore::itemsRevisionChanged, this, &ClipboardPanelViewModel::listChanged);
        connect(store, &ClipboardStore::selectedItemIDChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        connect(store, &ClipboardStore::copiedItemIDChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        connect(store, &ClipboardStore::deletingItemIDChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        connect(store, &ClipboardStore::searchQueryChanged, this, &ClipboardPanelViewModel::listChanged);
        connect(store, &ClipboardStore::lastDeletedItemChanged, this, &ClipboardPanelViewModel::undoChanged);
        connect(store, &ClipboardStore::previewPresentationDidChange, this, &ClipboardPanelViewModel::previewChanged);
        // A pin from the preview changes what it shows.
        connect(store, &ClipboardStore::itemsRevisionChanged, this, [this] {
            if (isPreviewOpen())
                emit previewChanged();
        });
    }
    m_relativeTimeTick.cancel();
    updateRelativeTimeTick();
    emit storeChanged();
    emit cardFlagsChanged();
    emit listChanged();
    emit undoChanged();
    emit previewChanged();
}

QString ClipboardPanelViewModel::selectedKey() const { return m_store ? keyOf(m_store->selectedItemIDValue()) : QString(); }

QString ClipboardPanelViewModel::copiedKey() const { return m_store ? keyOf(m_store->copiedItemIDValue()) : QString(); }

QString ClipboardPanelViewModel::deletingKey() const { return m_store ? keyOf(m_store->deletingItemIDValue()) : QString(); }

bool ClipboardPanelViewModel::isEmpty() const { return !m_store || m_store->filteredCount() == 0; }

QString ClipboardPanelViewModel::emptyTitle() const
{
    return m_store ? ClipboardListEmptyState::title(m_store->catalogCount(), m_store->searchQuery()) : QString();
}

QString ClipboardPanelViewModel::emptySubtitle() const
{
    return m_store ? ClipboardListEmptyState::subtitle(m_store->catalogCount(), m_store->searchQuery()) : QString();
}

QString ClipboardPanelViewModel::emptySymbol() const
{
    return m_store ? ClipboardListEmptyState::symbolName(m_store->searchQuery()) : QString();
}

bool ClipboardPanelViewModel::canUndoDelete() const { return m_store && m_store->canUndoDelete(); }

QString ClipboardPanelViewModel::undoToastText() const
{
    if (!m_store || !m_store->lastDeletedItem())
        return QString();
    return undoToastText(m_store->lastDeletedItem()->item.title);
}

QString ClipboardPanelViewModel::undoToastText(const QString& title)
{
    // One argument: a title holding "%1" stays as written.
    return QStringLiteral("Deleted %1").arg(boundedTitle(title));
}

QString ClipboardPanelViewModel::boundedTitle(const QString& title)
{
    QString line = title.left(titleLimit);
    // One line: control characters (line breaks, NUL) read as spaces.
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return line;
}

QString ClipboardPanelViewModel::boundedPreviewText(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype cut = text.lastIndexOf(QLatin1Char('\n'), limit - 1);
    if (cut <= 0)
        cut = limit;
    return text.left(cut) + QStringLiteral("\n…");
}

bool ClipboardPanelViewModel::isPreviewOpen() const { return m_store && m_store->previewOverlayItem().has_value(); }

QUuid ClipboardPanelViewModel::previewItemID() const
{
    return isPreviewOpen() ? m_store->previewOverlayItem()->id : QUuid();
}

QString ClipboardPanelViewModel::previewTitle() const
{
    return isPreviewOpen() ? boundedTitle(m_store->previewOverlayItem()->title) : QString();
}

QString ClipboardPanelViewModel::previewKind() const
{
    return isPreviewOpen() ? ClipboardItem::kindRawValue(m_store->previewOverlayItem()->kind) : QString();
}

QString ClipboardPanelViewModel::previewText() const
{
    if (!isPreviewOpen())
        return QString();
    const ClipboardItem& item = *m_store->previewOverlayItem();
    if (item.preview)
        return boundedPreviewText(*item.preview);
    if (item.fileURL)
        return item.fileURL->isLocalFile() ? item.fileURL->toLocalFile() : item.fileURL->toString();
    return item.subtitle.value_or(QString());
}

bool ClipboardPanelViewModel::previewIsCode() const
{
    return isPreviewOpen() && m_store->previewOverlayItem()->previewStyle == ClipboardItem::PreviewStyle::Code;
}

bool ClipboardPanelViewModel::previewIsPinned() const
{
    if (!isPreviewOpen())
        return false;
    const std::optional<ClipboardItem> current = m_store->resolvedItem(m_store->previewOverlayItem()->id);
    return current && current->isPinned;
}

bool ClipboardPanelViewModel::previewAllowsZoom() const
{
    return isPreviewOpen() && ClipboardPreviewZoomPolicy::supportsZoom(*m_store->previewOverlayItem());
}

double ClipboardPanelViewModel::previewForcedZoomScale() const
{
    if (!isPreviewOpen() || !m_store->isRegressionEnabled())
        return 0;
    return m_store->regressionPreviewZoomScale().value_or(0);
}

void ClipboardPanelViewModel::select(const QUuid& id)
{
    if (!m_store)
        return;
    if (const std::optional<ClipboardItem> item = m_store->resolvedItem(id))
        m_store->select(*item);
}

void ClipboardPanelViewModel::copy(const QUuid& id)
{
    if (!m_store)
        return;
    const std::optional<ClipboardItem> item = m_store->resolvedItem(id);
    if (!item)
        return;
    m_store->select(*item);
    m_store->copy(*item, [self = QPointer(this), id](bool written) {
        if (self && written)
            emit self->copied(id);
    });
}

void ClipboardPanelViewModel::copySelectedItem()
{
    if (!m_store)
        return;
    const std::optional<QUuid> selected = m_store->selectedItemID();
    if (!selected || !m_store->visibleIndex(*selected))
        return;
    copy(*selected);
}

void ClipboardPanelViewModel::togglePinned(const QUuid& id)
{
    if (!m_store)
        return;
    if (const std::optional<ClipboardItem> item = m_store->resolvedItem(id))
        m_store->togglePinned(*item);
}

void ClipboardPanelViewModel::deleteItem(const QUuid& id)
{
    if (m_store)
        m_store->requestDelete(id);
}

void ClipboardPanelViewModel::undoLastDelete()
{
    if (m_store)
        m_store->undoLastDelete();
}

void ClipboardPanelViewModel::openPreview(const QUuid& id)
{
    if (!m_store || !m_store->resolvedItem(id))
        return;
    emit willOpenPreview();
    m_store->openPreview(id);
}

void ClipboardPanelViewModel::closePreview()
{
    if (m_store)
        m_store->closePreview();
}

void ClipboardPanelViewModel::moveSelection(int delta)
{
    if (!m_store || isPreviewOpen())
        return;
    m_store->moveSelection(delta, false);
}

QString ClipboardPanelViewModel::footerText(const QUuid& id, int)
{
    if (!m_store)
        return QString();
    const std::optional<ClipboardItem> item = m_store->resolvedItem(id);
    if (!item)
        return QString();
    const ClipboardCardFooterPresentation footer = ClipboardCardFooterPresentation::make(*item, std::nullopt, m_store->relativeTimeReference());
    return ClipboardCardFooterFormatter::line(footer, titleLimit);
}

QString ClipboardPanelViewModel::previewSubtitle() const
{
    if (!isPreviewOpen())
        return QString();
    const ClipboardItem& item = *m_store->previewOverlayItem();
    return ClipboardCardDisplayMetadata::make(item).contentTypeLabel + QStringLiteral(" \u00B7 ")
           + ClipboardRelativeTimeFormatter::label(item.createdAt, m_store->relativeTimeReference());
}

void ClipboardPanelViewModel::setSearchQuery(const QString& query)
{
    if (!m_store)
        return;
    const QString bounded = query.left(searchQueryLimit);
    if (bounded != m_store->searchQuery())
        m_store->setSearchQuery(bounded);
}

void ClipboardPanelViewModel::reportStripGeometry(double contentX, double width, double cardWidth, double pitch)
{
    if (!m_store)
        return;
    const qsizetype count = m_store->filteredCount();
    QSet<QUuid> ids;
    if (const auto range = ClipboardStripViewport::visibleRange(contentX, width, cardWidth, pitch, 0, count)) {
        for (qsizetype i = range->first; i <= range->second; ++i) {
            if (const ClipboardCatalogEntry* entry = m_store->filteredEntryAt(i))
                ids.insert(entry->id);
        }
    }
    if (ids != m_reportedViewport) {
        m_reportedViewport = ids;
        m_store->replaceClipboardScrollViewport(ids);
    }

    const bool moved = m_lastContentX && std::abs(contentX - *m_lastContentX) > scrollMovementThreshold;
    m_lastContentX = contentX;
    if (!moved || isPreviewOpen() || m_store->isProgrammaticSelectionScroll())
        return;
    m_store->beginClipboardScrolling();
    m_scrollIdle = scheduler().after(scrollIdleSeconds, this, [this] {
        if (m_store)
            m_store->endClipboardScrolling();
    });
}

void ClipboardPanelViewModel::deletePreviewedItem()
{
    const QUuid id = previewItemID();
    closePreview();
    deleteItem(id);
}

int ClipboardPanelViewModel::selectedRow()
{
    if (!m_store || !m_store->selectedItemID())
        return -1;
    return m_store->listModel() ? m_store->listModel()->rowOf(*m_store->selectedItemID()) : -1;
}
