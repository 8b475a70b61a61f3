#pragma once

#include "QuickTaskBrowserState.h"
#include "QuickTaskComposerState.h"
#include "QuickTaskList.h"
#include "QuickTaskListModel.h"
#include "QuickTaskLiveHandoff.h"

#include <QObject>
#include <memory>
#include <optional>

class Clock;
class QuickTaskPersistence;

// The quick tasks and the Tasks tab's interaction state, as the container, the wiring and the
// views see them: one object per state it owns, each the single owner of that state.
//
// - list: the tasks, their loading and saving, the automatic archive, the operations and the
//   lists derived from the tasks alone;
// - browser: filter, search, selection, list keys, the detail flags and the list's requests;
// - composer: the create composer's drafts, focus and requests;
// - handoff: the landing of a jump from the Live card;
// - listModel: the browser's rows (section headers and tasks) for the Tasks list view.
//
// The parts talk upwards through signals only (the browser follows the list's; opening and
// closing the composer is announced to the browser); the store connects them and lives on the
// GUI thread for the life of the process.
class QuickTaskStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QuickTaskList* list READ listPart CONSTANT)
    Q_PROPERTY(QuickTaskBrowserState* browser READ browserPart CONSTANT)
    Q_PROPERTY(QuickTaskComposerState* composer READ composerPart CONSTANT)
    Q_PROPERTY(QuickTaskLiveHandoff* handoff READ handoffPart CONSTANT)
    Q_PROPERTY(QuickTaskListModel* listModel READ listModelPart CONSTANT)

public:
    // `persistence`: where the list lives. `autoArchiveCompletedAfterDays`: completed tasks older
    // than this many days are archived at load and whenever the policy changes; nothing: never.
    // `automaticallyLoad`: start loading right after construction (the application always does).
    QuickTaskStore(std::shared_ptr<QuickTaskPersistence> persistence, std::optional<qint64> autoArchiveCompletedAfterDays,
                   bool automaticallyLoad, Clock& clock, QObject* parent = nullptr);
    ~QuickTaskStore() override;

    // The auto-archive days for a settings value: the fraction dropped, at least 0, at most a
    // bound that keeps days * 86400 s far inside 64 bits; nothing (never archive) for a value that
    // is not finite, so a corrupt setting can never archive the user's completed tasks.
    static std::optional<qint64> autoArchiveDaysFromSetting(double days);
    static constexpr qint64 maximumAutoArchiveDays = QuickTaskList::maximumAutoArchiveDays;

    QuickTaskList& list() { return m_list; }
    const QuickTaskList& list() const { return m_list; }
    QuickTaskBrowserState& browser() { return m_browser; }
    const QuickTaskBrowserState& browser() const { return m_browser; }
    QuickTaskComposerState& composer() { return m_composer; }
    const QuickTaskComposerState& composer() const { return m_composer; }
    QuickTaskLiveHandoff& handoff() { return m_handoff; }
    const QuickTaskLiveHandoff& handoff() const { return m_handoff; }
    QuickTaskListModel& listModel() { return m_listModel; }

private:
    QuickTaskList* listPart() { return &m_list; }
    QuickTaskBrowserState* browserPart() { return &m_browser; }
    QuickTaskComposerState* composerPart() { return &m_composer; }
    QuickTaskLiveHandoff* handoffPart() { return &m_handoff; }
    QuickTaskListModel* listModelPart() { return &m_listModel; }

    QuickTaskList m_list;
    QuickTaskBrowserState m_browser;
    QuickTaskComposerState m_composer;
    QuickTaskLiveHandoff m_handoff;
    QuickTaskListModel m_listModel;
};
