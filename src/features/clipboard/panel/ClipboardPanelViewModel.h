#pragma once

#include "features/clipboard/store/ClipboardCardFooterPresentation.h"
#include "features/clipboard/store/ClipboardCardMetrics.h"
#include "features/clipboard/store/ClipboardPreviewPresentation.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/Scheduler.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

// What the Clipboard tab draws beyond the list of cards, and the actions it sends, over the
// clipboard store: the empty state, the undo toast's text, the preview overlay's fields and the
// card actions by clip id (copy, pin, delete with its pause, undo, preview). The tab's QML only
// draws; it holds no state of its own besides the pointer's hover. One per tab: leaving the tab
// drops it, and the store keeps everything.
class ClipboardHighlightService;

class ClipboardPanelViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ClipboardStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY cardFlagsChanged)
    // The card the strip spotlights (ClipboardSpotlightPolicy::resolvedHeroID): the one kept lit
    // while a selection scroll runs, else the selection, else the first listed clip; empty when
    // nothing is listed. Its card is drawn as the selected one and every other card recedes.
    Q_PROPERTY(QString heroKey READ heroKey NOTIFY cardFlagsChanged)
    Q_PROPERTY(QString copiedKey READ copiedKey NOTIFY cardFlagsChanged)
    Q_PROPERTY(QString deletingKey READ deletingKey NOTIFY cardFlagsChanged)
    Q_PROPERTY(QString simulatedHoverKey READ simulatedHoverKey NOTIFY cardFlagsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY listChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY listChanged)
    Q_PROPERTY(bool canUndoDelete READ canUndoDelete NOTIFY undoChanged)
    Q_PROPERTY(QString undoToastText READ undoToastText NOTIFY undoChanged)
    Q_PROPERTY(bool isPreviewOpen READ isPreviewOpen NOTIFY previewChanged)
    Q_PROPERTY(QString previewKey READ previewKey NOTIFY previewChanged)
    Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY previewChanged)
    Q_PROPERTY(QString previewKind READ previewKind NOTIFY previewChanged)
    Q_PROPERTY(QString previewText READ previewText NOTIFY previewChanged)
    Q_PROPERTY(bool previewIsCode READ previewIsCode NOTIFY previewChanged)
    Q_PROPERTY(bool previewIsPinned READ previewIsPinned NOTIFY previewChanged)
    // The previewed image zooms and pans (images, and files that are not playable media).
    Q_PROPERTY(bool previewAllowsZoom READ previewAllowsZoom NOTIFY previewChanged)
    // The regression channel's forced zoom of the preview, read only while the channel is on;
    // 0: none.
    Q_PROPERTY(double previewForcedZoomScale READ previewForcedZoomScale NOTIFY previewChanged)
    Q_PROPERTY(QString previewSubtitle READ previewSubtitle NOTIFY previewSubtitleChanged)
    // How the body shows the clip: "image", "quickLook", "code", "text", "link" or "fallback"
    // (ClipboardPreviewPresentation), worked out when the clip or its card's image changes.
    Q_PROPERTY(QString previewPresentation READ previewPresentation NOTIFY presentationChanged)
    // The text of a code, text or link body (a link's URL text), bounded by previewTextLimit.
    Q_PROPERTY(QString previewBodyText READ previewBodyText NOTIFY presentationChanged)
    // A link body's large line.
    Q_PROPERTY(QString previewLinkSubtitle READ previewLinkSubtitle NOTIFY presentationChanged)
    Q_PROPERTY(QString previewIconName READ previewIconName NOTIFY previewChanged)
    // The source badge: "icon", "remote", "none" or "appDashed"; and its tooltip.
    Q_PROPERTY(QString previewSourceBadge READ previewSourceBadge NOTIFY previewChanged)
    Q_PROPERTY(QString previewSourceName READ previewSourceName NOTIFY previewChanged)
    // The code clip's language as its raw value (empty: detected when highlighted).
    Q_PROPERTY(QString previewCodeLanguage READ previewCodeLanguage NOTIFY previewChanged)
    // How a file clip's file is shown: "image", "pdf", "text", "code", "media", "other"; empty
    // for clips that are not a local file.
    Q_PROPERTY(QString previewFileViewer READ previewFileViewer NOTIFY previewChanged)
    Q_PROPERTY(QString previewFilePath READ previewFilePath NOTIFY previewChanged)
    // A text or source file's first part (previewFileTextLimit bytes, as UTF-8 with replacement
    // characters), read off the GUI thread; its state is "loading", "ready" or "unavailable"
    // (not a regular file, unreadable), empty for other viewers.
    Q_PROPERTY(QString previewFileText READ previewFileText NOTIFY previewFileChanged)
    Q_PROPERTY(QString previewFileTextState READ previewFileTextState NOTIFY previewFileChanged)
    // The file's name and its size and modification date ("12 KB · 3 Mar 2026 14:02"), for the
    // view of files nothing here can show.
    Q_PROPERTY(QString previewFileName READ previewFileName NOTIFY previewChanged)
    Q_PROPERTY(QString previewFileDetails READ previewFileDetails NOTIFY previewFileChanged)
    // The island is open and still (not opening, not closing): the preview plays media only then.
    Q_PROPERTY(bool isIslandSettled READ isIslandSettled WRITE setIslandSettled NOTIFY isIslandSettledChanged)
    // The file the preview plays: a previewed audio or video clip's local regular file, while the
    // tab is on screen and the island settled; empty otherwise. Every change of it (another clip,
    // the preview closed, the tab left, the island starting to close) ends the player.
    Q_PROPERTY(QUrl previewMediaSource READ previewMediaSource NOTIFY previewMediaChanged)
    Q_PROPERTY(bool previewMediaIsVideo READ previewMediaIsVideo NOTIFY previewMediaChanged)
    Q_PROPERTY(bool previewHasMedia READ previewHasMedia NOTIFY previewMediaChanged)
    // The tab is on screen: only then do the cards' ages follow the time.
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isActiveChanged)
    // Set by a change of the search query until the strip holds the rows of the new list: the
    // selection is kept inside that list and brought into view with those rows, not before.
    Q_PROPERTY(bool selectionScrollAwaitsRows READ selectionScrollAwaitsRows NOTIFY selectionScrollAwaitsRowsChanged)
    // Grows each time the ages are worded again; card footers pass it to cardFooter so their
    // bindings follow.
    Q_PROPERTY(int relativeTimeGeneration READ relativeTimeGeneration NOTIFY relativeTimesChanged)
    // The lengths the tab and its cards lay out with, made from the pane the view reports
    // (setPaneSize); the expanded island's pane until then.
    Q_PROPERTY(ClipboardCardMetrics metrics READ metrics NOTIFY metricsChanged)

public:
    // The preview body shows at most this much text, cut at a line end.
    static constexpr qsizetype previewTextLimit = 1024 * 1024;
    // A text file shows at most this much of its start.
    static constexpr qint64 previewFileTextLimit = 512 * 1024;
    // Titles are cut to this before layout.
    static constexpr qsizetype titleLimit = 4096;
    // A pasted search query is cut to this.
    static constexpr qsizetype searchQueryLimit = 512;
    // While the tab is on screen, the ages ("3 minutes ago") are worded again this often.
    static constexpr double relativeTimeRefreshSeconds = 60;
    // The strip counts as scrolling until it has been still this long.
    static constexpr double scrollIdleSeconds = 0.18;
    // Smaller moves of the strip are no scrolling.
    static constexpr double scrollMovementThreshold = 0.5;

    explicit ClipboardPanelViewModel(QObject* parent = nullptr);
    // A scroll still running ends with the tab, so the store's card work does not stay held back.
    ~ClipboardPanelViewModel() override;

    ClipboardStore* store() const { return m_store; }
    void setStore(ClipboardStore* store);
    // The scheduler of the tab's repeating steps: the GUI thread's by default; tests hand in
    // virtual time.
    void setScheduler(Scheduler* scheduler);
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    int relativeTimeGeneration() const { return m_relativeTimeGeneration; }
    const ClipboardCardMetrics& metrics() const { return m_metrics; }
    // The size the tab is offered; a side too small (or not a number) lays out at the expanded
    // island's pane instead.
    Q_INVOKABLE void setPaneSize(double width, double height);
    // The key cap of the configured delete shortcut.
    Q_INVOKABLE static QString deleteKeyLabel(const QString& settingValue);
    bool isIslandSettled() const { return m_isIslandSettled; }
    void setIslandSettled(bool settled);
    QUrl previewMediaSource() const { return m_previewMediaSource; }
    bool previewMediaIsVideo() const { return m_previewMediaIsVideo; }
    bool previewHasMedia() const { return !m_previewMediaSource.isEmpty(); }
    // The clip's file to play in the preview: a local regular file of an audio or video type (by
    // its name); none for anything else.
    static std::optional<QUrl> playableMediaFile(const ClipboardItem& item);
    // The media bar's "0:07 / 1:32" (hours when the duration has them); an unknown duration
    // shows the position alone.
    static QString mediaTimeLabel(qint64 positionMs, qint64 durationMs);

    // The selected, copied and deleting clips as keys (keyOf) the cards compare theirs with.
    QString selectedKey() const;
    QString heroKey() const;
    QString copiedKey() const;
    QString deletingKey() const;
    // The clip the regression channel shows as under the pointer, if any.
    QString simulatedHoverKey() const;
    Q_INVOKABLE static QString keyOf(const QUuid& id) { return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces); }
    bool isEmpty() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    QString emptySymbol() const;
    bool canUndoDelete() const;
    // "Deleted <title>" for the undo toast; the title is taken as written.
    QString undoToastText() const;
    bool isPreviewOpen() const;
    QUuid previewItemID() const;
    QString previewKey() const { return keyOf(previewItemID()); }
    QString previewTitle() const;
    // "text", "image", "file", "link" or "unknown".
    QString previewKind() const;
    QString previewText() const;
    bool previewIsCode() const;
    bool previewIsPinned() const;
    bool previewAllowsZoom() const;
    QString previewCodeLanguage() const;
    const ClipboardPreviewPresentation& presentation() const { return m_presentation; }
    QString previewPresentation() const;
    QString previewBodyText() const { return m_previewBodyText; }
    QString previewLinkSubtitle() const;
    // The still picture of an image body, and the card's image behind a file body (the preview's
    // ClipboardCardThumbnail reads it); changes with previewChanged.
    QImage previewImage() const { return m_previewImage; }
    QString previewIconName() const;
    QString previewSourceBadge() const;
    QString previewSourceName() const;
    QString previewFileViewer() const;
    QString previewFilePath() const;
    QString previewFileText() const { return m_previewFileText; }
    QString previewFileTextState() const { return m_previewFileTextState; }
    QString previewFileName() const;
    // The highlighting asked for a code body's colours; the application's own by default (tests
    // hand in another).
    void setHighlightService(ClipboardHighlightService* service) { m_highlightService = service; }
    QString previewFileDetails() const { return m_previewFileDetails; }
    // The viewer for a clip's file, by its name (never reading it): see previewFileViewer.
    static QString fileViewer(const ClipboardItem& item);
    // A text file's first bytes as text: UTF-8 with replacement characters, a sequence cut by
    // the bound dropped, and an ellipsis line when the file holds more.
    static QString decodedFileText(QByteArray bytes, bool cut);
    // "12 KB · 3 Mar 2026 14:02" in the locale's words; "Not available" when the path names no
    // readable file.
    static QString fileDetails(const QString& path);
    double previewForcedZoomScale() const;

    // Selects the clip and writes it back to the clipboard with its full content; `copied` follows
    // only when it was written.
    Q_INVOKABLE void copy(const QUuid& id);
    // Return in the search field: copies the selected clip when it is listed.
    Q_INVOKABLE void copySelectedItem();
    Q_INVOKABLE void select(const QUuid& id);
    Q_INVOKABLE void togglePinned(const QUuid& id);
    // Deletes after the card's short pause; a second delete within it is dropped.
    Q_INVOKABLE void deleteItem(const QUuid& id);
    Q_INVOKABLE void undoLastDelete();
    Q_INVOKABLE void openPreview(const QUuid& id);
    Q_INVOKABLE void closePreview();
    // The preview's actions on the previewed clip. Delete closes the preview first, even when the
    // delete is then dropped.
    Q_INVOKABLE void copyPreviewedItem() { copy(previewItemID()); }
    Q_INVOKABLE void togglePreviewedItemPinned() { togglePinned(previewItemID()); }
    Q_INVOKABLE void deletePreviewedItem();
    // The list row of the selected clip, or -1.
    Q_INVOKABLE int selectedRow();
    // The strip has brought the selected card into view (unanimated): the store's selection
    // scroll, if one runs, is reported finished selectionRevealSeconds later, unless a newer one
    // started meanwhile. Until then the store counts the strip as scrolling.
    Q_INVOKABLE void noteSelectionRevealed();
    bool selectionScrollAwaitsRows() const { return m_selectionScrollAwaitsRows; }
    // The strip holds the new rows after a query change: keeps the selection inside the list and
    // gives its row to bring into view now, or -1 when there is none. Ends the wait either way.
    Q_INVOKABLE int takeSelectionScrollRow();
    // Whether a selection scroll puts the card of `row` at the strip's leading edge (else in the
    // middle).
    Q_INVOKABLE static bool scrollsRowToLeadingEdge(int row);
    static constexpr double selectionRevealSeconds = 0.096;
    // Arrow keys that reach the tab; ignored while a preview is open.
    Q_INVOKABLE void moveSelection(int delta);
    // A card's footer as its rows show it: the type, the age and (files only) the file name, cut
    // as the footer line cuts it. The quick-copy label comes with the list's rows.
    // `relativeTimeGeneration` is only there so that a binding reads it and follows the tick.
    Q_INVOKABLE ClipboardCardFooterPresentation cardFooter(const QUuid& id, int relativeTimeGeneration = 0);
    // The preview header's subtitle: the type and the age.
    QString previewSubtitle() const;
    // The search query as typed, cut to a bound before it reaches the store.
    Q_INVOKABLE void setSearchQuery(const QString& query);
    // The strip's geometry after it moved or changed: the cards at least 45 % inside the visible
    // span are reported to the store when they changed, and a move by the user (not a
    // programmatic selection scroll, not under the preview) counts as scrolling until the strip
    // has been still for scrollIdleSeconds. `pitch` is a card's width plus the spacing; card 0
    // starts at content x `originX` (a list view moves its origin when rows before the cards on
    // show leave or come in, while those cards stay where they are).
    Q_INVOKABLE void reportStripGeometry(double contentX, double width, double cardWidth, double pitch, double originX = 0);

    // Cut to a bound and kept as written (the view draws it as plain text).
    static QString boundedTitle(const QString& title);
    // At most `limit` characters, cut at the last line end before it, with an ellipsis line.
    static QString boundedPreviewText(const QString& text, qsizetype limit = previewTextLimit);
    static QString undoToastText(const QString& title);

signals:
    void storeChanged();
    void listChanged();
    // The strip's rows have taken the store's current list.
    void rowsSynced();
    // Within a sync, some of the strip's rows have left and others are about to come in.
    void rowsRemovedBeforeInsertion();
    void cardFlagsChanged();
    void undoChanged();
    void previewChanged();
    void previewSubtitleChanged();
    // The preview's presentation (body, picture, texts) was worked out anew.
    void presentationChanged();
    void isActiveChanged();
    void selectionScrollAwaitsRowsChanged();
    void isIslandSettledChanged();
    void previewMediaChanged();
    void previewFileChanged();
    void relativeTimesChanged();
    void metricsChanged();
    // A clip was written to the clipboard from this tab.
    void copied(const QUuid& id);
    // The preview is about to open (the island should not close under it).
    void willOpenPreview();

private:
    Scheduler& scheduler() const;
    // Starts or stops the age tick to match isActive and the store.
    void updateRelativeTimeTick();
    void refreshRelativeTimes();
    void updatePreviewMedia();
    // The listed clips change (a query, or a pin that moves the selected card): the selection is
    // kept inside the new list and brought into view once the strip holds its rows.
    void keepSelectionInViewWithNewRows();
    // After a change of the history: the strip follows the selected card when its place moved.
    void keepSelectionInViewAfterItemsChange();
    // Reads what the preview shows of a file clip off the GUI thread.
    void updatePreviewFile();

    ClipboardHighlightService& highlightService() const;

    QPointer<ClipboardStore> m_store;
    ClipboardHighlightService* m_highlightService = nullptr;
    Scheduler* m_scheduler = nullptr;
    bool m_isActive = false;
    bool m_isIslandSettled = true;
    // Works out the preview's presentation when the clip or its card's image changed.
    void updatePresentation();
    // Once per clip the preview shows as a still picture: when the renderer finds the picture
    // not sharp enough, a better one is made in the background and replaces it; a clip change or
    // the preview's end drops a render still under way.
    void updatePreviewUpgrade(const ClipboardItem& item, bool showsStill);

    ClipboardPreviewPresentation m_presentation;
    QString m_previewBodyText;
    QImage m_previewImage;
    struct PresentationKey {
        QUuid item;
        qint64 poster = 0;
        qsizetype thumbnailBytes = -1;
        qsizetype previewLength = -1;
        int kind = -1;
        bool hasFile = false;
        bool operator==(const PresentationKey&) const = default;
    };
    std::optional<PresentationKey> m_presentationKey;
    // The sharper still picture made for the clip in the preview (see updatePreviewUpgrade).
    QUuid m_previewUpgradeItem;
    quint64 m_previewUpgradeGeneration = 0;
    QFuture<QImage> m_previewUpgrade;
    QImage m_resolvedPreviewImage;
    QUrl m_previewMediaSource;
    bool m_previewMediaIsVideo = false;
    QUuid m_previewMediaItem;
    QUuid m_previewFileItem;
    quint64 m_previewFileGeneration = 0;
    QString m_previewFileText;
    QString m_previewFileTextState;
    QString m_previewFileDetails;
    int m_relativeTimeGeneration = 0;
    ClipboardCardMetrics m_metrics = ClipboardCardMetrics::standard();
    ScheduledTask m_relativeTimeTick;
    std::optional<double> m_lastContentX;
    QSet<QUuid> m_reportedViewport;
    ScheduledTask m_scrollIdle;
    ScheduledTask m_selectionRevealReport;
    bool m_selectionScrollAwaitsRows = false;
};
