#pragma once

#include "features/clipboard/store/ClipboardStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

// What the Clipboard tab draws beyond the list of cards, and the actions it sends, over the
// clipboard store: the empty state, the undo toast's text, the preview overlay's fields and the
// card actions by clip id (copy, pin, delete with its pause, undo, preview). The tab's QML only
// draws; it holds no state of its own besides the pointer's hover. One per tab: leaving the tab
// drops it, and the store keeps everything.
class ClipboardPanelViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ClipboardStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY cardFlagsChanged)
    Q_PROPERTY(QString copiedKey READ copiedKey NOTIFY cardFlagsChanged)
    Q_PROPERTY(QString deletingKey READ deletingKey NOTIFY cardFlagsChanged)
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

public:
    // The preview body shows at most this much text, cut at a line end.
    static constexpr qsizetype previewTextLimit = 1024 * 1024;
    // Titles are cut to this before layout.
    static constexpr qsizetype titleLimit = 4096;
    // A pasted search query is cut to this.
    static constexpr qsizetype searchQueryLimit = 512;

    explicit ClipboardPanelViewModel(QObject* parent = nullptr);

    ClipboardStore* store() const { return m_store; }
    void setStore(ClipboardStore* store);

    // The selected, copied and deleting clips as keys (keyOf) the cards compare theirs with.
    QString selectedKey() const;
    QString copiedKey() const;
    QString deletingKey() const;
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
    // Arrow keys that reach the tab; ignored while a preview is open.
    Q_INVOKABLE void moveSelection(int delta);
    // A card's footer line: its type and its age ("PDF · 3 minutes ago"); the file name leads for
    // files.
    Q_INVOKABLE QString footerText(const QUuid& id);
    // The preview header's subtitle: the type and the age.
    Q_INVOKABLE QString previewSubtitle();
    // The search query as typed, cut to a bound before it reaches the store.
    Q_INVOKABLE void setSearchQuery(const QString& query);

    // Cut to a bound and kept as written (the view draws it as plain text).
    static QString boundedTitle(const QString& title);
    // At most `limit` characters, cut at the last line end before it, with an ellipsis line.
    static QString boundedPreviewText(const QString& text, qsizetype limit = previewTextLimit);
    static QString undoToastText(const QString& title);

signals:
    void storeChanged();
    void listChanged();
    void cardFlagsChanged();
    void undoChanged();
    void previewChanged();
    // A clip was written to the clipboard from this tab.
    void copied(const QUuid& id);
    // The preview is about to open (the island should not close under it).
    void willOpenPreview();

private:
    QPointer<ClipboardStore> m_store;
};
