/*
 * Presents a clipboard store to the panel: it answers what the list, the selection and the preview
 * show, passes user actions on to the store, and turns the store's signals into its own. A change
 * of the preview runs the presentation, media and file updates in the order they were connected,
 * and each keeps a derived copy of what it last showed. Results that arrive later, such as file
 * contents and sharper images, carry a generation number and are dropped when it is out of date.
 * The store may be absent, swapped or detached, so the code checks for it before use.
 */
#include "ClipboardPanelViewModel.h"

#include "core/BackgroundWork.h"

#include "core/FutureWatch.h"
#include "features/clipboard/ClipboardItemContentType.h"
#include "features/clipboard/store/ClipboardCardFooterPresentation.h"
#include "features/clipboard/store/ClipboardCardPreviewRenderer.h"
#include "features/clipboard/store/ClipboardCommandStripPolicy.h"
#include "features/clipboard/store/ClipboardListEmptyState.h"
#include "features/clipboard/store/ClipboardListModel.h"
#include "features/clipboard/store/ClipboardPaneGeometryPolicy.h"
#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"
#include "features/clipboard/store/ClipboardSelectionScrollPolicy.h"
#include "features/clipboard/store/ClipboardSpotlightPolicy.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/clipboard/store/ClipboardStripViewport.h"
#include "platform/linux/QtScheduler.h"

#include "features/clipboard/ClipboardFileAccess.h"
#include "features/clipboard/ClipboardHighlightService.h"

#include <QFileInfo>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

ClipboardPanelViewModel::ClipboardPanelViewModel(QObject* parent)
    : QObject(parent)
{
    // First, so that everything else that follows a preview change reads the new presentation.
    connect(this, &ClipboardPanelViewModel::previewChanged, this, &ClipboardPanelViewModel::updatePresentation);
    connect(this, &ClipboardPanelViewModel::previewChanged, this, &ClipboardPanelViewModel::previewSubtitleChanged);
    connect(this, &ClipboardPanelViewModel::previewChanged, this, &ClipboardPanelViewModel::updatePreviewMedia);
    connect(this, &ClipboardPanelViewModel::previewChanged, this, &ClipboardPanelViewModel::updatePreviewFile);
}

ClipboardPanelViewModel::~ClipboardPanelViewModel()
{
    // An active idle timer means beginClipboardScrolling() was called and its end is still due.
    // Without this the store would be left believing that a scroll goes on.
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

void ClipboardPanelViewModel::setPaneSize(double width, double height)
{
    // The size is resolved first and the resulting metrics are compared, so a resize that leads to
    // the same metrics emits nothing.
    const QSizeF pane = ClipboardPaneGeometryPolicy::resolvedSize({width, height});
    const ClipboardCardMetrics metrics = ClipboardCardMetrics::make(pane.width(), pane.height());
    if (metrics == m_metrics)
        return;
    m_metrics = metrics;
    emit metricsChanged();
}

QString ClipboardPanelViewModel::deleteKeyLabel(const QString& settingValue)
{
    return ClipboardCommandStripPolicy::deleteKeyLabel(settingValue);
}

void ClipboardPanelViewModel::setActive(bool active)
{
    if (m_isActive == active)
        return;
    // Set before the signal and the two updates, because both updates read it: going inactive
    // cancels the tick and empties the media source, and coming back restores them.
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
    // isFile() follows symbolic links, so a link to a regular file passes. A file deleted since it
    // was copied fails here, as the check is made anew on each call.
    if (!info.isFile())
        return std::nullopt;
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

QString ClipboardPanelViewModel::mediaTimeLabel(qint64 positionMs, qint64 durationMs)
{
    // The duration alone decides whether hours are shown, so both sides of the label have the same
    // form: 65 000 ms of 3 600 000 ms reads "0:01:05 / 1:00:00".
    const bool withHours = durationMs >= 3600 * 1000;
    const auto format = [withHours](qint64 ms) {
        const qint64 seconds = std::max<qint64>(0, ms) / 1000;
        const QString minutesAndSeconds = QStringLiteral("%1:%2").arg(withHours ? (seconds / 60) % 60 : seconds / 60, withHours ? 2 : 1, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
        return withHours ? QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds) : minutesAndSeconds;
    };
    // Without a known duration the position stands alone and hours stay off, so the minutes run
    // past 59: 3 725 000 ms reads "62:05".
    if (durationMs <= 0)
        return format(positionMs);
    // A position beyond the end is held at the duration: 61 500 ms of 60 000 ms reads "1:00 /
    // 1:00".
    return format(std::min(positionMs, durationMs)) + QStringLiteral(" / ") + format(durationMs);
}

void ClipboardPanelViewModel::updatePreviewMedia()
{
    QUrl source;
    bool isVideo = false;
    // All three conditions are needed. When one of them ends, the source falls back to the empty
    // URL below and the change is announced.
    if (m_isActive && m_isIslandSettled && isPreviewOpen()) {
        const std::optional<ClipboardItem> item = m_store->previewOverlayItem();
        if (const std::optional<QUrl> file = item ? playableMediaFile(*item) : std::nullopt) {
            source = *file;
            isVideo = ClipboardItemContentType::conforms(*item, ContentTypes::Category::Movie);
        }
    }
    // The clip's id is compared too, so moving between two clips of the same file counts as a
    // change. An empty source goes with a null id, so moving between clips without media does not.
    const QUuid item = source.isEmpty() ? QUuid() : previewItemID();
    if (source == m_previewMediaSource && isVideo == m_previewMediaIsVideo && item == m_previewMediaItem)
        return;
    m_previewMediaSource = source;
    m_previewMediaIsVideo = isVideo;
    m_previewMediaItem = item;
    emit previewMediaChanged();
}

QString ClipboardPanelViewModel::fileViewer(const ClipboardItem& item)
{
    // No local path gives an empty string, which is different from "other": that one means a file
    // no category below matched.
    if (!ClipboardItemContentType::localPath(item))
        return QString();
    using Category = ContentTypes::Category;
    // The first match decides, so the order matters. Source code and JSON are asked before plain
    // text, which lets a file that counts as both open as code.
    if (ClipboardItemContentType::conforms(item, Category::AudioVisual))
        return QStringLiteral("media");
    if (ClipboardItemContentType::conforms(item, Category::Image))
        return QStringLiteral("image");
    if (ClipboardItemContentType::conforms(item, Category::Pdf))
        return QStringLiteral("pdf");
    if (ClipboardItemContentType::conforms(item, Category::SourceCode) || ClipboardItemContentType::conforms(item, Category::Json))
        return QStringLiteral("code");
    if (ClipboardItemContentType::conforms(item, Category::Text))
        return QStringLiteral("text");
    return QStringLiteral("other");
}

QString ClipboardPanelViewModel::decodedFileText(QByteArray bytes, bool cut)
{
    if (cut) {
        // Drop a multi-byte sequence the bound cut in two (at most three bytes of it).
        qsizetype lead = bytes.size() - 1;
        // Steps back over UTF-8 continuation bytes (binary 10xxxxxx) to the byte that starts the
        // last sequence, looking at no more than four bytes.
        while (lead >= 0 && lead >= bytes.size() - 4 && (uchar(bytes.at(lead)) & 0xC0) == 0x80)
            --lead;
        // With no starting byte in reach (empty data, or continuation bytes alone) nothing is
        // dropped, and fromUtf8() deals with the malformed bytes.
        if (lead >= 0 && lead >= bytes.size() - 4) {
            const uchar first = uchar(bytes.at(lead));
            // The starting byte tells how long the sequence should be. Bytes ending in E2 82 need
            // three but have two, so both are dropped; E2 82 AC is whole and stays.
            const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3
                                                     : first >= 0xC0   ? 2
                                                                       : 1;
            if (bytes.size() - lead < length)
                bytes.truncate(lead);
        }
    }
    QString text = QString::fromUtf8(bytes);
    if (cut) {
        // Puts the ellipsis on a line of its own: "ab" becomes "ab", a line break and the
        // ellipsis, while text that already ends in a line break gets no second one.
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        text += QStringLiteral("\u2026");
    }
    return text;
}

QString ClipboardPanelViewModel::fileDetails(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isReadable())
        return QStringLiteral("Not available");
    const QLocale locale;
    const QString modified = locale.toString(info.lastModified(), QLocale::ShortFormat);
    // A folder gets its date without a size, since its contents are not added up.
    if (info.isDir())
        return QStringLiteral("Folder \u00B7 ") + modified;
    return locale.formattedDataSize(info.size()) + QStringLiteral(" \u00B7 ") + modified;
}

QString ClipboardPanelViewModel::previewCodeLanguage() const
{
    if (!isPreviewOpen())
        return QString();
    const std::optional<ClipboardCodeLanguage> language = m_store->previewOverlayItem()->detectedLanguage;
    return language ? ClipboardCodeLanguages::rawValue(*language) : QString();
}

QString ClipboardPanelViewModel::previewFileViewer() const
{
    return isPreviewOpen() ? fileViewer(*m_store->previewOverlayItem()) : QString();
}

QString ClipboardPanelViewModel::previewFilePath() const
{
    if (!isPreviewOpen())
        return QString();
    return ClipboardItemContentType::localPath(*m_store->previewOverlayItem()).value_or(QString());
}

QString ClipboardPanelViewModel::previewFileName() const
{
    const QString path = previewFilePath();
    return path.isEmpty() ? QString() : boundedTitle(QFileInfo(path).fileName());
}

void ClipboardPanelViewModel::updatePreviewFile()
{
    const QUuid item = isPreviewOpen() ? previewItemID() : QUuid();
    const QString path = previewFilePath();
    // The same clip again does not read its file again, so a pin costs nothing here. A null id
    // still goes on, which clears the fields when the preview closes.
    if (item == m_previewFileItem && !item.isNull())
        return;
    m_previewFileItem = item;
    // Moved before the path is checked, so closing the preview or going to a clip without a file
    // also makes a running read out of date.
    const quint64 generation = ++m_previewFileGeneration;
    const QString viewer = path.isEmpty() ? QString() : previewFileViewer();
    const bool readsText = viewer == QStringLiteral("text") || viewer == QStringLiteral("code");
    m_previewFileText.clear();
    // The state is "loading" while text is due and empty when the file is not shown as text. The
    // answer below turns "loading" into "ready" or "unavailable".
    m_previewFileTextState = readsText ? QStringLiteral("loading") : QString();
    m_previewFileDetails.clear();
    emit previewFileChanged();
    if (path.isEmpty())
        return;
    struct Read {
        QString details;
        std::optional<QString> text;
    };
    // Off the GUI thread: the file may be large, slow or not a file at all.
    const QFuture<Read> reading = QtConcurrent::run(BackgroundWork::pool(), [path, readsText] {
        // Runs on a pool thread and uses only the captured path and flag, so it touches no member
        // of the view model.
        Read read{fileDetails(path), std::nullopt};
        if (readsText) {
            bool cut = false;
            // The read is bounded by previewFileTextLimit, and the flag it sets tells
            // decodedFileText() to mend the end. No bytes leaves the text absent.
            if (const std::optional<QByteArray> bytes = ClipboardFileAccess::readRegularFileHead(path, previewFileTextLimit, &cut))
                read.text = decodedFileText(*bytes, cut);
        }
        return read;
    });
    FutureWatch::whenFinished(this, reading, [this, generation, readsText](const Read& read) {
        // The preview moved on while the file was read; storing this answer would show one clip's
        // details under another.
        if (generation != m_previewFileGeneration)
            return;
        m_previewFileDetails = read.details;
        if (readsText) {
            m_previewFileText = read.text.value_or(QString());
            // An absent text and an empty one differ: an empty file that could be read is "ready",
            // a file that could not is "unavailable".
            m_previewFileTextState = read.text ? QStringLiteral("ready") : QStringLiteral("unavailable");
        }
        emit previewFileChanged();
    });
}

void ClipboardPanelViewModel::updateRelativeTimeTick()
{
    if (!m_isActive || !m_store) {
        m_relativeTimeTick.cancel();
        return;
    }
    // A running tick is left alone. That is why setScheduler() and setStore() cancel it before
    // they call this: the old tick would otherwise stay and the new store would miss its immediate
    // refresh.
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
    // The store goes first, because the footers and the preview subtitle take their reference time
    // from it when the signals below make them read again.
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
    // The old store is let go while m_store still points to it. Its list model sends signals of
    // its own and so needs a separate disconnect.
    if (m_store) {
        disconnect(m_store, nullptr, this, nullptr);
        if (m_store->listModel())
            disconnect(m_store->listModel(), nullptr, this, nullptr);
        if (m_scrollIdle.isActive())
            m_store->endClipboardScrolling();
    }
    m_scrollIdle.cancel();
    // The scroll position and the reported clips belong to the old store. Without a last position,
    // the next geometry report is not mistaken for a movement.
    m_lastContentX.reset();
    m_reportedViewport.clear();
    m_store = store;
    if (store) {
        connect(store, &ClipboardStore::itemsRevisionChanged, this, &ClipboardPanelViewModel::listChanged);
        // Several store signals are joined into one cardFlagsChanged, since the selected, hero,
        // copied, deleting and hover marks are read again together.
        connect(store, &ClipboardStore::selectedItemIDChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        connect(store, &ClipboardStore::lingeringSelectionItemIDChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        // The first listed clip is the hero when nothing is selected.
        connect(store, &ClipboardStore::itemsRevisionChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        connect(store, &ClipboardStore::searchQueryChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        connect(store, &ClipboardStore::copiedItemIDChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        connect(store, &ClipboardStore::deletingItemIDChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        connect(store, &ClipboardStore::regressionPointerHoverItemIDChanged, this, &ClipboardPanelViewModel::cardFlagsChanged);
        if (store->listModel()) {
            connect(store->listModel(), &ClipboardListModel::synced, this, &ClipboardPanelViewModel::rowsSynced);
            connect(store->listModel(), &ClipboardListModel::rowsRemovedBeforeInsertion, this,
                    &ClipboardPanelViewModel::rowsRemovedBeforeInsertion);
        }
        connect(store, &ClipboardStore::searchQueryChanged, this, &ClipboardPanelViewModel::listChanged);
        connect(store, &ClipboardStore::searchQueryChanged, this, &ClipboardPanelViewModel::keepSelectionInViewWithNewRows);
        connect(store, &ClipboardStore::itemsRevisionChanged, this, &ClipboardPanelViewModel::keepSelectionInViewAfterItemsChange);
        connect(store, &ClipboardStore::lastDeletedItemChanged, this, &ClipboardPanelViewModel::undoChanged);
        connect(store, &ClipboardStore::previewPresentationDidChange, this, &ClipboardPanelViewModel::previewChanged);
        // A pin from the preview changes what it shows.
        connect(store, &ClipboardStore::itemsRevisionChanged, this, [this] {
            // With the preview closed, previewChanged would still run the updates, and
            // updatePreviewFile() would announce a change for each new revision of the history.
            if (isPreviewOpen())
                emit previewChanged();
        });
    }
    m_relativeTimeTick.cancel();
    updateRelativeTimeTick();
    // Emitted for a null store as well, so that the views empty themselves. previewChanged also
    // rebuilds or clears the derived preview state.
    emit storeChanged();
    emit cardFlagsChanged();
    emit listChanged();
    emit undoChanged();
    emit previewChanged();
}

QString ClipboardPanelViewModel::selectedKey() const { return m_store ? keyOf(m_store->selectedItemIDValue()) : QString(); }

QString ClipboardPanelViewModel::heroKey() const
{
    if (!m_store)
        return QString();
    // The first clip of the filtered list is one of three candidates, next to the selected and the
    // lingering one. An empty list has none, and the policy is then given an absent value.
    const ClipboardCatalogEntry* home = m_store->filteredEntryAt(0);
    const std::optional<QUuid> hero = ClipboardSpotlightPolicy::resolvedHeroID(
        m_store->selectedItemID(), m_store->lingeringSelectionItemID(), home ? std::optional(home->id) : std::nullopt);
    return keyOf(hero.value_or(QUuid()));
}

QString ClipboardPanelViewModel::simulatedHoverKey() const
{
    return m_store ? keyOf(m_store->regressionPointerHoverItemIDValue()) : QString();
}

QString ClipboardPanelViewModel::copiedKey() const { return m_store ? keyOf(m_store->copiedItemIDValue()) : QString(); }

QString ClipboardPanelViewModel::deletingKey() const { return m_store ? keyOf(m_store->deletingItemIDValue()) : QString(); }

bool ClipboardPanelViewModel::isEmpty() const { return !m_store || m_store->filteredCount() == 0; }

QString ClipboardPanelViewModel::emptyTitle() const
{
    // The count passed is that of the whole catalogue, not of the filtered list: together with the
    // query it lets an empty history be told from a search without matches.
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
    // Cut before the scan, so a huge title costs no more than titleLimit characters.
    QString line = title.left(titleLimit);
    // One line: control characters (line breaks, NUL) read as spaces.
    for (QChar& c : line) {
        // Replaced one for one, so the length stays the same: a carriage return and line feed
        // become two spaces.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return line;
}

QString ClipboardPanelViewModel::boundedPreviewText(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // Looks backwards for a line end within the limit, so the text stops after a whole line. With
    // a limit of 10 and the last break at index 7, seven characters stay and the break itself is
    // replaced by the one before the ellipsis.
    qsizetype cut = text.lastIndexOf(QLatin1Char('\n'), limit - 1);
    // No break, or one at the very start, would leave nothing to show, so the text is cut at the
    // limit instead.
    if (cut <= 0)
        cut = limit;
    return text.left(cut) + QStringLiteral("\n…");
}

ClipboardHighlightService& ClipboardPanelViewModel::highlightService() const
{
    return m_highlightService ? *m_highlightService : ClipboardHighlightService::shared();
}

// True only with both a store and an overlay item. The preview getters ask this first, and that is
// what makes their dereferences valid.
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
    // A preview that is present wins even when it is empty; the file's path or URL and then the
    // subtitle are used only when there is none.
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
    // The pin is looked up in the store by id instead of being read from the overlay item. A clip
    // the store can no longer resolve counts as not pinned.
    const std::optional<ClipboardItem> current = m_store->resolvedItem(m_store->previewOverlayItem()->id);
    return current && current->isPinned;
}

bool ClipboardPanelViewModel::previewAllowsZoom() const
{
    return isPreviewOpen() && ClipboardPreviewZoomPolicy::supportsZoom(*m_store->previewOverlayItem());
}

double ClipboardPanelViewModel::previewForcedZoomScale() const
{
    // Zero stands for no forced scale, both outside regression mode and when no scale is set.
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
    // Held by value, so the selection change below cannot take the clip away before it is copied.
    const std::optional<ClipboardItem> item = m_store->resolvedItem(id);
    if (!item)
        return;
    m_store->select(*item);
    // The answer may come after this object is gone, hence the guarded pointer. copied() is
    // emitted only when the write succeeded.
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
    // A selected clip that the current search hides is not copied, because the user would not see
    // what was taken.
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
    // Sent while the preview is still closed, so listeners can act on the state before it opens.
    // The check above keeps it from being sent for an id that does not resolve.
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
    // An open preview keeps its clip selected: movement is ignored until it closes.
    if (!m_store || isPreviewOpen())
        return;
    m_store->moveSelection(delta, false);
}

ClipboardCardFooterPresentation ClipboardPanelViewModel::cardFooter(const QUuid& id, int)
{
    if (!m_store)
        return {};
    const std::optional<ClipboardItem> item = m_store->resolvedItem(id);
    if (!item)
        return {};
    // The age is counted from the store's reference time, not from the moment of the call, so
    // footers built between two refreshes agree with each other.
    ClipboardCardFooterPresentation footer = ClipboardCardFooterPresentation::make(*item, std::nullopt, m_store->relativeTimeReference());
    if (footer.filenameLabel)
        footer.filenameLabel = ClipboardCardFooterFormatter::displayName(*footer.filenameLabel, titleLimit);
    return footer;
}

QString ClipboardPanelViewModel::previewSubtitle() const
{
    if (!isPreviewOpen())
        return QString();
    return boundedTitle(ClipboardPreviewPresentation::headerSubtitle(*m_store->previewOverlayItem(), m_store->relativeTimeReference()));
}

void ClipboardPanelViewModel::updatePreviewUpgrade(const ClipboardItem& item, bool showsStill)
{
    // Another clip makes the earlier request worthless. Cancelling may not stop a render already
    // under way, so the generation moves as well and its late answer is dropped.
    if (item.id != m_previewUpgradeItem) {
        m_previewUpgrade.cancel();
        m_previewUpgrade = QFuture<QImage>();
        ++m_previewUpgradeGeneration;
        m_previewUpgradeItem = QUuid();
        m_resolvedPreviewImage = QImage();
    }
    if (!showsStill || item.id.isNull())
        return;
    // updatePresentation() has just put the ordinary still back into m_previewImage; the sharper
    // one already received for this clip takes its place without a new request.
    if (!m_resolvedPreviewImage.isNull()) {
        m_previewImage = m_resolvedPreviewImage;
        return;
    }
    if (!m_previewUpgradeItem.isNull())
        return; // asked already for this clip
    // Noted before the renderer is consulted, so a clip that needs no upgrade, or has no renderer,
    // is not asked about again until another clip comes in between.
    m_previewUpgradeItem = item.id;
    ClipboardCardPreviewRenderer* renderer = m_store ? m_store->previewRenderer() : nullptr;
    if (!renderer || !renderer->shouldUpgradeForPreview(item, m_previewImage))
        return;
    m_previewUpgrade = renderer->resolveHighQuality(item, ClipboardCardMetrics::preview(), ClipboardCardPreviewRenderer::RenderPurpose::Preview);
    const quint64 generation = m_previewUpgradeGeneration;
    FutureWatch::whenFinished(this, m_previewUpgrade, [this, generation](const QImage& image) {
        // A null image means the render gave nothing, and the still already on show remains.
        if (generation != m_previewUpgradeGeneration || image.isNull())
            return;
        // Stored twice on purpose: m_previewImage is overwritten by the next presentation update,
        // and this copy is what restores it.
        m_resolvedPreviewImage = image;
        m_previewImage = image;
        emit presentationChanged();
    });
}

void ClipboardPanelViewModel::updatePresentation()
{
    if (!isPreviewOpen()) {
        // Without a key the state is already cleared, so further signals with the preview closed
        // emit nothing.
        if (!m_presentationKey)
            return;
        m_presentationKey.reset();
        m_presentation = ClipboardPreviewPresentation();
        m_previewBodyText.clear();
        m_previewImage = QImage();
        // A blank item that shows no still drops the pending upgrade and asks for no new one.
        updatePreviewUpgrade(ClipboardItem(), false);
        emit presentationChanged();
        return;
    }
    const ClipboardItem& item = *m_store->previewOverlayItem();
    const QImage poster = m_store->previewPosterImage();
    // Sizes stand in for the data to keep the comparison cheap, with -1 for absent so that it
    // differs from empty. A new poster has another cacheKey(), so one that arrives late rebuilds
    // the presentation.
    const PresentationKey key{item.id, poster.cacheKey(), item.thumbnailData ? item.thumbnailData->size() : -1,
                              item.preview ? item.preview->size() : -1, int(item.kind), item.fileURL.has_value()};
    // A pin or an unrelated change of the history leaves what the body shows as it was.
    if (m_presentationKey == key)
        return;
    m_presentationKey = key;
    // Only pictures need the stored thumbnail decoded.
    const bool mayShowPicture = item.kind == ClipboardItem::Kind::Image || item.kind == ClipboardItem::Kind::File;
    const QImage thumbnail = mayShowPicture ? m_store->storedThumbnailImage(item) : QImage();
    m_presentation = ClipboardPreviewPresentation::make(item, thumbnail);
    using P = ClipboardPreviewPresentation::Kind;
    switch (m_presentation.kind) {
    case P::Image:
        m_previewImage = ClipboardPreviewPresentation::preferredStaticPreviewImage(item, poster, m_presentation.image);
        break;
    case P::QuickLook:
        m_previewImage = poster;
        break;
    default:
        m_previewImage = QImage();
        break;
    }
    // Has to follow the switch: it judges the image just chosen there and may replace it.
    updatePreviewUpgrade(item, m_presentation.kind == P::Image || m_presentation.kind == P::QuickLook);
    m_previewBodyText = boundedPreviewText(m_presentation.text);
    // A code body's colours are asked for now, before the view lays the text out and draws it:
    // the highlighting thread works meanwhile, and the view's request for the same text and
    // language (ClipboardPreviewCodeHighlighter) joins this one or finds its answer.
    // A long text's first screenful is asked first, so the engine does it before the whole.
    if (m_presentation.kind == P::Code && !m_previewBodyText.isEmpty()) {
        const ClipboardCodeLanguage language = item.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown);
        // The answers are ignored here, since these calls only start the work.
        highlightService().highlightPreviewHead(m_previewBodyText, language, this, [](const std::optional<ClipboardHighlightedCode>&) {});
        highlightService().highlightForPreview(m_previewBodyText, language, this, [](const std::optional<ClipboardHighlightedCode>&) {});
    }
    emit presentationChanged();
}

QString ClipboardPanelViewModel::previewPresentation() const
{
    return isPreviewOpen() ? ClipboardPreviewPresentation::rawValue(m_presentation.kind) : QString();
}

QString ClipboardPanelViewModel::previewLinkSubtitle() const { return boundedTitle(m_presentation.linkSubtitle); }

QString ClipboardPanelViewModel::previewIconName() const
{
    return isPreviewOpen() ? ClipboardPreviewPresentation::iconName(*m_store->previewOverlayItem()) : QString();
}

QString ClipboardPanelViewModel::previewSourceBadge() const
{
    // A closed preview gives the name of the None badge, not an empty string, so the caller always
    // gets a valid badge name.
    if (!isPreviewOpen())
        return ClipboardPreviewPresentation::rawValue(ClipboardPreviewPresentation::SourceBadge::None);
    const ClipboardItem& item = *m_store->previewOverlayItem();
    const bool hasSourceIcon = !m_store->presentation(item).sourceIcon.isNull();
    return ClipboardPreviewPresentation::rawValue(ClipboardPreviewPresentation::sourceBadge(item, hasSourceIcon));
}

QString ClipboardPanelViewModel::previewSourceName() const
{
    return isPreviewOpen() ? boundedTitle(ClipboardPreviewPresentation::sourceName(*m_store->previewOverlayItem())) : QString();
}

void ClipboardPanelViewModel::setSearchQuery(const QString& query)
{
    if (!m_store)
        return;
    // Bounded before the comparison, so typing past the limit gives the same query and does not
    // filter the list again.
    const QString bounded = query.left(searchQueryLimit);
    if (bounded != m_store->searchQuery())
        m_store->setSearchQuery(bounded);
}

void ClipboardPanelViewModel::reportStripGeometry(double contentX, double width, double cardWidth, double pitch, double originX)
{
    if (!m_store)
        return;
    const qsizetype count = m_store->filteredCount();
    QSet<QUuid> ids;
    // Subtracting the origin makes the first card start at zero. The range includes both ends, and
    // no range leaves the set empty, which is reported like any other.
    if (const auto range = ClipboardStripViewport::visibleRange(contentX - originX, width, cardWidth, pitch, 0, count)) {
        for (qsizetype i = range->first; i <= range->second; ++i) {
            if (const ClipboardCatalogEntry* entry = m_store->filteredEntryAt(i))
                ids.insert(entry->id);
        }
    }
    // Told to the store only when the set differs, so small movements over the same cards cost it
    // nothing.
    if (ids != m_reportedViewport) {
        m_reportedViewport = ids;
        m_store->replaceClipboardScrollViewport(ids);
    }

    // Movement is measured between two successive reports, because the position is saved each
    // time. Steps that each stay under the threshold do not add up to a scroll.
    const bool moved = m_lastContentX && std::abs(contentX - *m_lastContentX) > scrollMovementThreshold;
    m_lastContentX = contentX;
    // Scrolling done by the program to reveal the selection, or while the preview is open, does
    // not count as the user's.
    if (!moved || isPreviewOpen() || m_store->isProgrammaticSelectionScroll())
        return;
    m_store->beginClipboardScrolling();
    // Each moving report sets this timer anew, so the scroll ends scrollIdleSeconds after the last
    // movement.
    m_scrollIdle = scheduler().after(scrollIdleSeconds, this, [this] {
        if (m_store)
            m_store->endClipboardScrolling();
    });
}

void ClipboardPanelViewModel::noteSelectionRevealed()
{
    if (!m_store || !m_store->isProgrammaticSelectionScroll())
        return;
    // Taken now and handed back after the delay, so the finish names the scroll it was meant for
    // even if a newer one has begun by then.
    const quint64 generation = m_store->programmaticSelectionScrollGeneration();
    m_selectionRevealReport = scheduler().after(selectionRevealSeconds, this, [this, generation] {
        if (m_store)
            m_store->finishProgrammaticSelectionScroll(generation);
    });
}

void ClipboardPanelViewModel::keepSelectionInViewWithNewRows()
{
    if (!m_store)
        return;
    // The selection is kept inside the new list when the strip takes its rows (on a later turn):
    // moved now, the cards still showing the old rows would spring to and from the spotlight.
    if (!m_selectionScrollAwaitsRows) {
        // Several changes before the rows arrive merge into one pending scroll, and the signal is
        // sent for the first of them.
        m_selectionScrollAwaitsRows = true;
        emit selectionScrollAwaitsRowsChanged();
    }
    m_store->setShouldScrollToSelection(true);
}

void ClipboardPanelViewModel::keepSelectionInViewAfterItemsChange()
{
    if (!m_store || !m_store->listModel())
        return;
    // A pin moves the selected card among the pinned ones (or back), maybe far off screen: the
    // strip goes after it once it holds the new order. The strip's rows still hold the old order
    // here. A clip that comes in selected is shown by its own selection change.
    const std::optional<QUuid> selected = m_store->selectedItemID();
    const int rowShown = selected ? m_store->listModel()->rowOf(*selected) : -1;
    // Pinning the clip at row 7 may move it to index 0 in the store while the model still says 7;
    // the difference queues the scroll. A selection the strip does not hold yet gives -1 and is
    // left alone, and one that has left the filtered list counts as moved.
    if (rowShown >= 0 && rowShown != m_store->selectedVisibleIndex().value_or(-1))
        keepSelectionInViewWithNewRows();
}

int ClipboardPanelViewModel::takeSelectionScrollRow()
{
    if (!m_selectionScrollAwaitsRows || !m_store)
        return -1;
    // This may change the selection, so the row is read only afterwards.
    m_store->ensureSelectionIsVisible();
    // Cleared even if no row is found below, so the strip does not go on waiting. A second call
    // then returns -1 until a new scroll is queued.
    m_selectionScrollAwaitsRows = false;
    emit selectionScrollAwaitsRowsChanged();
    const int row = selectedRow();
    if (row < 0)
        return -1;
    // The caller now has the row to scroll to, so the store's own request is withdrawn to avoid a
    // second scroll. It stays in place when no row was found.
    m_store->setShouldScrollToSelection(false);
    m_store->setShouldAnimateSelectionScroll(false);
    return row;
}

bool ClipboardPanelViewModel::scrollsRowToLeadingEdge(int row)
{
    return ClipboardSelectionScrollPolicy::scrollAnchor(row) == ClipboardSelectionScrollPolicy::Anchor::Leading;
}

void ClipboardPanelViewModel::deletePreviewedItem()
{
    // Read first, because the id is null once the preview has closed.
    const QUuid id = previewItemID();
    closePreview();
    deleteItem(id);
}

int ClipboardPanelViewModel::selectedRow()
{
    if (!m_store || !m_store->selectedItemID())
        return -1;
    // The row comes from the list model, which holds the order the strip shows; the store's own
    // index can already be ahead of it.
    return m_store->listModel() ? m_store->listModel()->rowOf(*m_store->selectedItemID()) : -1;
}
