/*
 * Holds the strip's view state and announces it in two ways. Plain setters go through assign,
 * which compares before it notifies, so repeating a value is silent. The bump and request methods
 * change a counter or UUID and emit unconditionally, so an identical request still reaches the
 * view. The copied badge also depends on the scheduler, whose delayed callback clears it.
 */
#include "ClipboardStripState.h"

// Both request IDs are non-null from the start, so a view must react to a change of ID, not to its
// presence.
ClipboardStripState::ClipboardStripState(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_searchFocusRequestID(QUuid::createUuid())
    , m_searchBlurRequestID(QUuid::createUuid())
{
}

// Changes the selection alone: revision, scroll request and lingering card are separate calls for
// the caller to make.
bool ClipboardStripState::setSelectedItemID(const std::optional<QUuid>& id)
{
    return assign(m_selectedItemID, id, &ClipboardStripState::selectedItemIDChanged);
}

void ClipboardStripState::setLingeringSelectionItemID(const std::optional<QUuid>& id)
{
    assign(m_lingeringSelectionItemID, id, &ClipboardStripState::lingeringSelectionItemIDChanged);
}

void ClipboardStripState::bumpSelectionRevision()
{
    ++m_selectionRevision;
    emit selectionRevisionChanged();
}

void ClipboardStripState::setShouldScrollToSelection(bool value)
{
    assign(m_shouldScrollToSelection, value, &ClipboardStripState::shouldScrollToSelectionChanged);
}

void ClipboardStripState::setShouldAnimateSelectionScroll(bool value)
{
    assign(m_shouldAnimateSelectionScroll, value, &ClipboardStripState::shouldAnimateSelectionScrollChanged);
}

void ClipboardStripState::requestSelectionScroll()
{
    ++m_selectionScrollRequestID; // wraps
    emit selectionScrollRequestIDChanged();
}

void ClipboardStripState::setSelectionScrollDelta(int delta)
{
    assign(m_selectionScrollDelta, delta, &ClipboardStripState::selectionScrollDeltaChanged);
}

void ClipboardStripState::setProgrammaticSelectionScroll(bool value)
{
    assign(m_isProgrammaticSelectionScroll, value, &ClipboardStripState::isProgrammaticSelectionScrollChanged);
}

void ClipboardStripState::setRevealingOffscreenSelection(bool value)
{
    assign(m_isRevealingOffscreenSelection, value, &ClipboardStripState::isRevealingOffscreenSelectionChanged);
}

void ClipboardStripState::bumpProgrammaticSelectionScrollGeneration()
{
    ++m_programmaticSelectionScrollGeneration; // wraps
    emit programmaticSelectionScrollGenerationChanged();
}

// The programmatic scroll generation is deliberately left out: were it to go from 3 back to 0,
// three bumps would make an old finish carrying 3 look current.
void ClipboardStripState::resetScrollRequests()
{
    assign(m_selectionRevision, 0, &ClipboardStripState::selectionRevisionChanged);
    // The cast is needed because assign deduces one T from both field and value, and a bare 0
    // would deduce int.
    assign(m_selectionScrollRequestID, quint64(0), &ClipboardStripState::selectionScrollRequestIDChanged);
    setShouldAnimateSelectionScroll(false);
    setShouldScrollToSelection(false);
}

void ClipboardStripState::setIsSearchFocused(bool value)
{
    assign(m_isSearchFocused, value, &ClipboardStripState::isSearchFocusedChanged);
}

void ClipboardStripState::requestSearchFocus()
{
    m_searchFocusRequestID = QUuid::createUuid();
    emit searchFocusRequestIDChanged();
}

void ClipboardStripState::requestSearchBlur()
{
    // The flag drops before the ID changes, so a slot reacting to the blur request already reads
    // the field as unfocused.
    setIsSearchFocused(false);
    m_searchBlurRequestID = QUuid::createUuid();
    emit searchBlurRequestIDChanged();
}

void ClipboardStripState::blurSearchIfFocused()
{
    if (m_isSearchFocused)
        requestSearchBlur();
}

void ClipboardStripState::setCopiedItemID(const std::optional<QUuid>& id)
{
    assign(m_copiedItemID, id, &ClipboardStripState::copiedItemIDChanged);
}

void ClipboardStripState::showCopiedBadge(const QUuid& id)
{
    setCopiedItemID(id);
    // Drops handles of timers that have run, so the list does not grow with every copy.
    m_copiedBadgeTasks.remove_if([](const ScheduledTask& task) { return !task.isActive(); });
    m_copiedBadgeTasks.push_back(m_scheduler.after(copiedBadgeSeconds, this, [this, id] {
        // Copy A at 0 s and B at 0.5 s: A's timer at 0.9 s finds B and leaves it, and B's own
        // clears it at 1.4 s.
        if (m_copiedItemID == id)
            setCopiedItemID(std::nullopt);
    }));
}

void ClipboardStripState::setDeletingItemID(const std::optional<QUuid>& id)
{
    assign(m_deletingItemID, id, &ClipboardStripState::deletingItemIDChanged);
}

void ClipboardStripState::setRegressionPointerHoverItemID(const std::optional<QUuid>& id)
{
    assign(m_regressionPointerHoverItemID, id, &ClipboardStripState::regressionPointerHoverItemIDChanged);
}

void ClipboardStripState::clipRemoved(const QUuid&)
{
    setDeletingItemID(std::nullopt);
    setCopiedItemID(std::nullopt);
}
