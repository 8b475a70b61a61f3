/*
 * Builds the parts of the task store, connects the composer to the browser and optionally starts
 * loading. Later parts are constructed from earlier ones, so the list must stay declared before
 * the browser, and both before the handoff and the list model.
 */
#include "QuickTaskStore.h"

#include <cmath>

QuickTaskStore::QuickTaskStore(std::shared_ptr<QuickTaskPersistence> persistence, std::optional<qint64> autoArchiveCompletedAfterDays,
                               bool automaticallyLoad, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_list(std::move(persistence), autoArchiveCompletedAfterDays, clock)
    , m_browser(m_list)
    , m_composer()
    , m_handoff(m_list, m_browser)
    , m_listModel(m_browser, m_list)
{
    connect(&m_composer, &QuickTaskComposerState::createTaskRequested, &m_browser, &QuickTaskBrowserState::prepareForCreateComposer);
    // Closed under an open detail, the detail area stays; otherwise the list shows again.
    connect(&m_composer, &QuickTaskComposerState::closedForPanelDismiss, &m_browser,
            [this] { m_browser.setDetailVisible(m_browser.isTaskDetailOpen()); });
    if (automaticallyLoad)
        m_list.load();
}

QuickTaskStore::~QuickTaskStore() = default;

std::optional<qint64> QuickTaskStore::autoArchiveDaysFromSetting(double days)
{
    if (!std::isfinite(days))
        return std::nullopt;
    const double whole = std::trunc(days);
    // Truncation comes first, so 0.9 gives 0, as does -3.
    if (whole <= 0)
        return 0;
    // Compared while still a double, because converting one beyond the range of qint64 is
    // undefined behaviour.
    if (whole >= double(maximumAutoArchiveDays))
        return maximumAutoArchiveDays;
    return qint64(whole);
}
