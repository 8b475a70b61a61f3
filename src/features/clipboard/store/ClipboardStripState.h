#pragma once

#include "utilities/PropertyAssign.h"

#include "platform/Scheduler.h"

#include <QObject>
#include <QUuid>
#include <list>
#include <optional>

// What the card strip of the Clipboard panel shows besides the clips: the selected card (and the
// one still drawn selected while a programmatic scroll carries the selection away), the scroll
// the strip is asked for, the search field's focus requests, the "copied" badge and the card
// being deleted. Each field notifies only on a real change. The store drives the keyboard
// navigation over its filtered list through these fields; the strip forgets what a removed clip
// left behind (clipRemoved). GUI thread only.
class ClipboardStripState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid selectedItemID READ selectedItemIDValue NOTIFY selectedItemIDChanged)
    Q_PROPERTY(QUuid lingeringSelectionItemID READ lingeringSelectionItemIDValue NOTIFY lingeringSelectionItemIDChanged)
    Q_PROPERTY(QUuid copiedItemID READ copiedItemIDValue NOTIFY copiedItemIDChanged)
    Q_PROPERTY(QUuid deletingItemID READ deletingItemIDValue NOTIFY deletingItemIDChanged)
    Q_PROPERTY(bool isSearchFocused READ isSearchFocused WRITE setIsSearchFocused NOTIFY isSearchFocusedChanged)
    Q_PROPERTY(QUuid searchFocusRequestID READ searchFocusRequestID NOTIFY searchFocusRequestIDChanged)
    Q_PROPERTY(QUuid searchBlurRequestID READ searchBlurRequestID NOTIFY searchBlurRequestIDChanged)
    Q_PROPERTY(bool shouldScrollToSelection READ shouldScrollToSelection NOTIFY shouldScrollToSelectionChanged)
    Q_PROPERTY(bool shouldAnimateSelectionScroll READ shouldAnimateSelectionScroll NOTIFY shouldAnimateSelectionScrollChanged)
    Q_PROPERTY(quint64 selectionScrollRequestID READ selectionScrollRequestID NOTIFY selectionScrollRequestIDChanged)
    Q_PROPERTY(int selectionScrollDelta READ selectionScrollDelta NOTIFY selectionScrollDeltaChanged)
    Q_PROPERTY(int selectionRevision READ selectionRevision NOTIFY selectionRevisionChanged)
    Q_PROPERTY(bool isProgrammaticSelectionScroll READ isProgrammaticSelectionScroll NOTIFY isProgrammaticSelectionScrollChanged)
    Q_PROPERTY(bool isRevealingOffscreenSelection READ isRevealingOffscreenSelection NOTIFY isRevealingOffscreenSelectionChanged)
    Q_PROPERTY(quint64 programmaticSelectionScrollGeneration READ programmaticSelectionScrollGeneration NOTIFY
                   programmaticSelectionScrollGenerationChanged)
    Q_PROPERTY(
        QUuid regressionPointerHoverItemID READ regressionPointerHoverItemIDValue NOTIFY regressionPointerHoverItemIDChanged)

public:
    // How long a copied card shows its badge, in seconds.
    static constexpr double copiedBadgeSeconds = 0.9;

    explicit ClipboardStripState(Scheduler& scheduler, QObject* parent = nullptr);

    // MARK: Selection
    std::optional<QUuid> selectedItemID() const { return m_selectedItemID; }
    QUuid selectedItemIDValue() const { return m_selectedItemID.value_or(QUuid()); }
    // True when it changed.
    bool setSelectedItemID(const std::optional<QUuid>& id);
    std::optional<QUuid> lingeringSelectionItemID() const { return m_lingeringSelectionItemID; }
    QUuid lingeringSelectionItemIDValue() const { return m_lingeringSelectionItemID.value_or(QUuid()); }
    void setLingeringSelectionItemID(const std::optional<QUuid>& id);
    void clearLingeringSelection() { setLingeringSelectionItemID(std::nullopt); }
    int selectionRevision() const { return m_selectionRevision; }
    void bumpSelectionRevision();

    // MARK: Scroll to the selection
    bool shouldScrollToSelection() const { return m_shouldScrollToSelection; }
    void setShouldScrollToSelection(bool value);
    bool shouldAnimateSelectionScroll() const { return m_shouldAnimateSelectionScroll; }
    void setShouldAnimateSelectionScroll(bool value);
    quint64 selectionScrollRequestID() const { return m_selectionScrollRequestID; }
    void requestSelectionScroll();
    int selectionScrollDelta() const { return m_selectionScrollDelta; }
    void setSelectionScrollDelta(int delta);
    bool isProgrammaticSelectionScroll() const { return m_isProgrammaticSelectionScroll; }
    void setProgrammaticSelectionScroll(bool value);
    bool isRevealingOffscreenSelection() const { return m_isRevealingOffscreenSelection; }
    void setRevealingOffscreenSelection(bool value);
    quint64 programmaticSelectionScrollGeneration() const { return m_programmaticSelectionScrollGeneration; }
    // A new programmatic scroll (or the end of every earlier one): finishes carrying an older
    // generation are ignored.
    void bumpProgrammaticSelectionScrollGeneration();
    // Revisions and scroll requests back at 0, no scroll asked for.
    void resetScrollRequests();

    // MARK: Search focus
    bool isSearchFocused() const { return m_isSearchFocused; }
    void setIsSearchFocused(bool value);
    QUuid searchFocusRequestID() const { return m_searchFocusRequestID; }
    QUuid searchBlurRequestID() const { return m_searchBlurRequestID; }
    void requestSearchFocus();
    // Unfocuses the search field and asks the view to let go of it.
    void requestSearchBlur();
    void blurSearchIfFocused();

    // MARK: Badges
    std::optional<QUuid> copiedItemID() const { return m_copiedItemID; }
    QUuid copiedItemIDValue() const { return m_copiedItemID.value_or(QUuid()); }
    void setCopiedItemID(const std::optional<QUuid>& id);
    // Shows the copied badge on `id` for copiedBadgeSeconds.
    void showCopiedBadge(const QUuid& id);
    std::optional<QUuid> deletingItemID() const { return m_deletingItemID; }
    QUuid deletingItemIDValue() const { return m_deletingItemID.value_or(QUuid()); }
    void setDeletingItemID(const std::optional<QUuid>& id);
    std::optional<QUuid> regressionPointerHoverItemID() const { return m_regressionPointerHoverItemID; }
    QUuid regressionPointerHoverItemIDValue() const { return m_regressionPointerHoverItemID.value_or(QUuid()); }
    void setRegressionPointerHoverItemID(const std::optional<QUuid>& id);

    // A captured clip was taken in: it becomes the selection.
    void clipAdded(const QUuid& id) { setSelectedItemID(id); }
    // A clip left the history: no card is being deleted or shows the copied badge any more.
    void clipRemoved(const QUuid& id);

signals:
    void selectedItemIDChanged();
    void lingeringSelectionItemIDChanged();
    void copiedItemIDChanged();
    void deletingItemIDChanged();
    void isSearchFocusedChanged();
    void searchFocusRequestIDChanged();
    void searchBlurRequestIDChanged();
    void shouldScrollToSelectionChanged();
    void shouldAnimateSelectionScrollChanged();
    void selectionScrollRequestIDChanged();
    void selectionScrollDeltaChanged();
    void selectionRevisionChanged();
    void isProgrammaticSelectionScrollChanged();
    void isRevealingOffscreenSelectionChanged();
    void programmaticSelectionScrollGenerationChanged();
    void regressionPointerHoverItemIDChanged();

private:
    template<typename T>
    bool assign(T& field, const T& value, void (ClipboardStripState::*changed)())
    {
        return assignProperty(this, field, value, changed);
    }

    Scheduler& m_scheduler;
    std::optional<QUuid> m_selectedItemID;
    std::optional<QUuid> m_lingeringSelectionItemID;
    std::optional<QUuid> m_copiedItemID;
    std::optional<QUuid> m_deletingItemID;
    std::optional<QUuid> m_regressionPointerHoverItemID;
    std::list<ScheduledTask> m_copiedBadgeTasks;
    bool m_isSearchFocused = false;
    QUuid m_searchFocusRequestID;
    QUuid m_searchBlurRequestID;
    bool m_shouldScrollToSelection = false;
    bool m_shouldAnimateSelectionScroll = false;
    quint64 m_selectionScrollRequestID = 0;
    int m_selectionScrollDelta = 0;
    int m_selectionRevision = 0;
    bool m_isProgrammaticSelectionScroll = false;
    bool m_isRevealingOffscreenSelection = false;
    quint64 m_programmaticSelectionScrollGeneration = 0;
};
