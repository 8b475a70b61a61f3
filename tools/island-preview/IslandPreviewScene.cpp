/*
 * Shows the island's panel view in one window fed by scripted models and returns a frame for a
 * named state. The constructor builds the models, exposes them to QML by name and loads
 * wrapperSource once; the same window then serves each state. apply() clears the last state and
 * sets the panel model, the tasks and the fake cameras, leaving some steps to timers. render()
 * runs the event loop in which those timers fire, finishes the camera picker states and takes the
 * frame. So each apply() needs its render() before the next apply(), or delayed steps would land
 * in the wrong state.
 */
#include "IslandPreviewScene.h"

#include "IslandUi.h"
#include "PreviewItems.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/NotchGeometry.h"
#include "features/notch/NotchMetricsSettings.h"
#include "features/notch/NotchPanelModel.h"
#include "features/notch/NotchPresentationMetrics.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/FakeCameraBackend.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"
#include "platform/linux/QtScheduler.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QUuid>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>
#include <cstring>

namespace {
// The same size stands in wrapperSource, and the view resizes the root to this one. The point that
// reset() moves the pointer to also has to stay inside it.
constexpr int sceneWidth = 960;
constexpr int sceneHeight = 520;

const char* wrapperSource = R"(
import QtQuick
import Kalvor
Rectangle {
    width: 960; height: 520
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#3d5a80" }
        GradientStop { position: 0.55; color: "#98a6c4" }
        GradientStop { position: 1.0; color: "#e0c3a8" }
    }
    property alias island: island
    NotchPanelView {
        id: island
        // The island window reaches 12 pt above the top of a screen without a notch while the
        // island is open; the preview shows the screen, so it starts at the screen's top.
        y: !previewModel.metrics.hasHardwareNotch && ["expanding", "expanded", "dismissing"].indexOf(island.presentation.state) >= 0 ? -12 : 0
        height: parent.height + 12
        width: parent.width
        controller: null
        model: previewModel
        settings: previewSettings
        quickTaskStore: previewTasks
        availableUpdateVersion: previewScene.availableVersion
        isUpdateStripDismissed: previewScene.isUpdateStripDismissed
        reduceMotion: previewReduceMotion
        nowPlayingIsPlaying: true
        liveSubtitle: "Design review in 12 min"
        cameraMirrorService: previewScene.mirrorService
    }
}
)";
} // namespace

IslandPreviewScene::IslandPreviewScene(QObject* parent)
    : QObject(parent)
{
    // The onboarding object is built from this store and the settings from both, so the three are
    // made in this order.
    m_defaults = std::make_unique<InMemoryKeyValueStore>();
    m_onboarding = std::make_unique<PermissionsOnboardingDefaults>(*m_defaults, QDir::tempPath());
    m_settings = std::make_unique<SettingsStore>(*m_defaults, *m_onboarding);
    m_model = std::make_unique<NotchPanelModel>();
    m_cameras = std::make_unique<FakeCameraBackend>();
    m_mirror = std::make_unique<CameraMirrorService>(*m_cameras);
    // The scripted cameras' pictures, 30 a second, to whichever output the mirror attached.
    m_cameraFrames = std::make_unique<QTimer>();
    // 33 ms is about 30 pictures a second. The timer is only set up here: applyMirror() starts it
    // for states with a working camera and reset() stops it.
    m_cameraFrames->setInterval(33);
    connect(m_cameraFrames.get(), &QTimer::timeout, this, &IslandPreviewScene::feedCameraFrame);
    m_view = std::make_unique<QQuickView>();
    IslandUi::install(*m_view->engine(), QtScheduler::shared());
    // The names are set before the component is created, because the bindings in wrapperSource
    // look them up as soon as it is.
    m_view->rootContext()->setContextProperty(QStringLiteral("previewModel"), m_model.get());
    m_view->rootContext()->setContextProperty(QStringLiteral("previewSettings"), m_settings.get());
    m_view->rootContext()->setContextProperty(QStringLiteral("previewScene"), this);
    // Has to run before previewTasks is set, as it makes the store that name points to. It also
    // spins an event loop, so timers and queued events can run inside this constructor.
    makeTasks();
    m_view->rootContext()->setContextProperty(QStringLiteral("previewTasks"), m_tasks.get());
    m_view->rootContext()->setContextProperty(QStringLiteral("previewReduceMotion"), false);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(sceneWidth, sceneHeight);
    QQmlComponent component(m_view->engine());
    component.setData(wrapperSource, QUrl(QStringLiteral("qrc:/preview/IslandPreview.qml")));
    if (component.isError())
        qWarning("%s", qPrintable(component.errorString()));
    QObject* root = component.create(m_view->rootContext());
    if (auto* item = qobject_cast<QQuickItem*>(root))
        m_view->setContent(component.url(), &component, item);
    // Starts from the same baseline that apply() returns to before each state.
    reset();
}

IslandPreviewScene::~IslandPreviewScene() = default;

void IslandPreviewScene::makeTasks()
{
    // A few tasks at a pinned clock (10:00 in Berlin) in a scratch file: open, due soon,
    // overdue, upcoming, snoozed, completed and archived with notes.
    const QTimeZone berlin("Europe/Berlin");
    // Berlin is one hour ahead of UTC on this day, so 10:00 there is 09:00 UTC. The tasks' times
    // below are offsets from this moment and do not depend on when the tool runs.
    const QDateTime now = QDateTime(QDate(2026, 3, 11), QTime(10, 0), berlin).toUTC();
    m_taskFolder = std::make_unique<QTemporaryDir>();
    m_taskTime = std::make_unique<VirtualTime>(now);
    m_tasks = std::make_unique<QuickTaskStore>(std::make_shared<QuickTaskFilePersistence>(m_taskFolder->path()), 30, true, *m_taskTime);
    m_tasks->list().setCalendarOverride(QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
    QEventLoop loop;
    // Loading finishes through the event loop, so this gives it up to 100 turns of 20 ms, about
    // two seconds, and stops early once the list is loaded. The tasks are added after that.
    for (int i = 0; i < 100 && !m_tasks->list().isLoaded(); ++i) {
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QuickTaskList& list = m_tasks->list();
    // apply() finds tasks by these exact titles. If one is changed only here, previewTask() finds
    // nothing and the detail or delete state shows the plain list.
    const auto archived = list.add(QStringLiteral("Return the library books"), QStringLiteral("Three novels and the atlas, desk at the back"),
                                   std::nullopt, now.addDays(-40));
    if (archived) {
        // Completed 35 days ago, which is past the 30 days given to archiveCompleted(). The call
        // comes before the next task is added, so it has only this one to archive.
        list.toggleCompleted(*archived, now.addDays(-35));
        list.archiveCompleted(30, now);
    }
    // Completed 5400 s, or 90 minutes, before the pinned time and never archived, so it stays an
    // ordinary completed task.
    if (const auto done = list.add(QStringLiteral("Book the dentist"), std::nullopt, std::nullopt, now.addDays(-2)))
        list.toggleCompleted(*done, now.addSecs(-5400));
    list.add(QStringLiteral("Plan the team offsite"), QStringLiteral("Venue shortlist and budget"), now.addDays(2), now.addDays(-1));
    // Was due ten minutes ago, at 9:50, and is snoozed for twenty minutes from now, until 10:20.
    if (const auto snoozed = list.add(QStringLiteral("Reply to Mira"), std::nullopt, now.addSecs(-600), now.addSecs(-7200)))
        list.snooze(*snoozed, now.addSecs(1200));
    // Due 1800 s ago, at 9:30, which makes it the overdue one.
    list.add(QStringLiteral("Pay the electricity bill"), std::nullopt, now.addSecs(-1800), now.addDays(-3));
    // Due in 3000 s, at 10:50, which makes it the one due soon.
    list.add(QStringLiteral("Send the quarterly report"), QStringLiteral("Attach the figures from Tuesday"), now.addSecs(3000),
             now.addSecs(-3600));
}

// Gives a copy of the first task with exactly this title, or nothing when there is none.
std::optional<QuickTask> IslandPreviewScene::previewTask(const QString& title) const
{
    for (const QuickTask& task : m_tasks->list().tasks())
        if (task.title == title)
            return task;
    return std::nullopt;
}

void IslandPreviewScene::setReduceMotion(bool reduceMotion)
{
    // Setting a context property again makes the bindings that use it evaluate again, so the
    // loaded view follows without being rebuilt.
    m_view->rootContext()->setContextProperty(QStringLiteral("previewReduceMotion"), reduceMotion);
}

// Only stores the choice. Metrics already given to the model stay as they are until apply() makes
// new ones.
void IslandPreviewScene::setHasHardwareNotch(bool notch)
{
    m_hasHardwareNotch = notch;
}

NotchPresentationMetrics IslandPreviewScene::metricsFor(bool expanded) const
{
    // A made-up screen of 1920 by 1080 whose y counts upwards from the bottom: the usable area
    // ends at 1050, leaving 30 at the top.
    const ScreenRect frame{0, 0, 1920, 1080};
    NotchGeometry geometry = NotchGeometry::plain(frame, {0, 0, 1920, 1050});
    if (m_hasHardwareNotch) {
        geometry.safeAreaInsets.top = 38;
        // The areas beside the notch reach the screen's top (1042 + 38 = 1080). The left one ends
        // at 855 and the right one starts at 1065, which leaves a notch 210 wide. apply() repeats
        // these numbers for the two pills, so they have to change together.
        geometry.auxiliaryTopLeftArea = ScreenRect{0, 1042, 855, 38};
        geometry.auxiliaryTopRightArea = ScreenRect{1065, 1042, 855, 38};
    }
    return NotchPresentationMetrics::make(geometry, NotchMetricsSettings{}, expanded, 0);
}

// The names apply() accepts, which the preview tool also uses as file names. A new state needs a
// branch in apply() as well: a name that is only listed here would pass the check and show the
// panel as the state before left it. The prefix "notch-" asks for the screen with a hardware
// notch.
QStringList IslandPreviewScene::stateNames()
{
    return {QStringLiteral("collapsed"), QStringLiteral("teaser"), QStringLiteral("growing"),
            QStringLiteral("open-live"), QStringLiteral("open-clipboard"), QStringLiteral("open-tasks"),
            QStringLiteral("open-settings"), QStringLiteral("open-mirror"), QStringLiteral("command-strip"),
            QStringLiteral("guide-tip"), QStringLiteral("update-strip"), QStringLiteral("help-sheet"),
            QStringLiteral("dismissing"), QStringLiteral("success-pill"), QStringLiteral("reminder-pill"),
            QStringLiteral("notch-open-live"), QStringLiteral("notch-success-pill"),
            QStringLiteral("notch-reminder-pill"), QStringLiteral("tasks-composer"), QStringLiteral("tasks-composer-typing"),
            QStringLiteral("tasks-composer-notice"), QStringLiteral("tasks-composer-custom"), QStringLiteral("tasks-detail"),
            QStringLiteral("tasks-detail-snoozed"), QStringLiteral("tasks-detail-completed"), QStringLiteral("tasks-detail-archived"),
            QStringLiteral("tasks-upcoming"), QStringLiteral("tasks-completed"), QStringLiteral("tasks-search-empty"),
            QStringLiteral("tasks-delete-question"), QStringLiteral("mirror-connect"), QStringLiteral("mirror-access-off"),
            QStringLiteral("mirror-no-camera"), QStringLiteral("mirror-warming"), QStringLiteral("mirror-failed"),
            QStringLiteral("mirror-running"), QStringLiteral("mirror-picker-two"), QStringLiteral("mirror-picker-five"),
            QStringLiteral("mirror-picker-five-hovered")};
}

// Clears the extras a state can leave behind: camera, strips, sheets, pills, search and open
// tasks. It does not touch the panel's metrics, content mode, state or morph progress, so each
// branch of apply() has to set those itself.
void IslandPreviewScene::reset()
{
    // Looks at the state that is ending, so it has to run before m_mirrorState is cleared.
    if (m_mirrorState.startsWith(QStringLiteral("mirror-picker"))) {
        if (QQuickItem* chip = preview::findItem(m_view->rootObject(), QStringLiteral("mirrorCameraPickerChip")))
            chip->setProperty("listWanted", false);
        // Moves the pointer to an empty spot near the lower left corner, so that the row hovered
        // for the last picture does not stay hovered.
        const QPointF away(2, 500);
        QMouseEvent move(QEvent::MouseMove, away, away, m_view->mapToGlobal(away.toPoint()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(m_view.get(), &move);
    }
    // An empty name also tells render() to skip the camera steps and grab the window directly.
    m_mirrorState.clear();
    m_cameraFrames->stop();
    m_mirror->stop();
    // A start held back for the warming state ends now, so the next state's start is not queued
    // behind it (its outcome belongs to a finished session and is dropped).
    m_cameras->holdStarts = false;
    while (m_cameras->heldStarts() > 0)
        m_cameras->release(0, false);
    m_model->setShowsCommandStrip(false);
    m_model->setShowsCommandStripGuideTip(false);
    m_model->setShowsShortcutHelp(false);
    m_model->setQuickTaskSuccess(std::nullopt);
    m_model->setTaskReminder(std::nullopt);
    m_availableVersion.clear();
    m_isUpdateStripDismissed = true;
    // Sent after both values are set, so that whoever reads them on this signal gets the new pair.
    emit updateChanged();
    if (m_tasks) {
        // Without this an open composer or detail, the "zebra" search or the Completed filter
        // would carry over into the next state that shows tasks.
        m_tasks->composer().requestCloseCreate();
        m_tasks->browser().requestCloseDetail();
        m_tasks->browser().setSearchQuery(QString());
        m_tasks->browser().selectFilter(QuickTaskFilter::Today);
    }
}

// Returns false for an unknown name before anything is changed. True means the state is set up,
// though some of its steps may still wait on timers that fire during render().
bool IslandPreviewScene::apply(const QString& name, bool reduceMotion)
{
    if (!stateNames().contains(name))
        return false;
    reset();
    setReduceMotion(reduceMotion);
    // Comes before the branches because metricsFor(), the prefix cut below and the two pills read
    // the flag.
    setHasHardwareNotch(name.startsWith(QStringLiteral("notch-")));
    // The fully open panel that most states start from. Current and previous content are set
    // alike, so no earlier content is left to change from, and progress 1 is the end of the
    // opening.
    const auto open = [&](PanelContentMode mode) {
        m_model->setMetrics(metricsFor(true));
        m_model->setContentMode(mode);
        m_model->setPreviousContentMode(mode);
        m_model->setState(PanelState::Expanded);
        m_model->setMotionPhase(IslandMotionPhase::Expanded);
        m_model->setLaunchMorphProgress(1);
    };
    // "notch-" has six characters, so "notch-success-pill" becomes "success-pill" and shares its
    // branch with the state without a notch.
    const QString base = m_hasHardwareNotch ? name.mid(6) : name;
    if (base == QStringLiteral("collapsed") || base == QStringLiteral("teaser")) {
        m_model->setMetrics(metricsFor(false));
        // The two closed states differ in this value alone.
        m_model->setState(base == QStringLiteral("teaser") ? PanelState::ApproachGlow : PanelState::Collapsed);
        m_model->setMotionPhase(IslandMotionPhase::Seed);
        m_model->setLaunchMorphProgress(0);
        m_model->setTeaserPresentationOpacity(1);
    } else if (base == QStringLiteral("growing")) {
        m_model->setMetrics(metricsFor(true));
        m_model->setContentMode(PanelContentMode::forTab(PanelTab::Live));
        m_model->setState(PanelState::Expanding);
        m_model->setMotionPhase(IslandMotionPhase::Bloom);
        // Progress runs from 0 when closed to 1 when open, so this holds the island a little past
        // half-way.
        m_model->setLaunchMorphProgress(0.55);
    } else if (base == QStringLiteral("dismissing")) {
        // Opens first and then overrides three of the values. The other way round, open() would
        // put the state, phase and progress back to fully open.
        open(PanelContentMode::forTab(PanelTab::Live));
        m_model->setState(PanelState::Dismissing);
        m_model->setMotionPhase(IslandMotionPhase::Contract);
        m_model->setLaunchMorphProgress(0.25);
    } else if (base == QStringLiteral("open-live")) {
        open(PanelContentMode::forTab(PanelTab::Live));
    } else if (base == QStringLiteral("open-clipboard")) {
        open(PanelContentMode::forTab(PanelTab::Clipboard));
    } else if (base == QStringLiteral("open-tasks")) {
        open(PanelContentMode::forTab(PanelTab::Tasks));
    } else if (base.startsWith(QStringLiteral("tasks-composer"))) {
        open(PanelContentMode::forTab(PanelTab::Tasks));
        const bool notice = base == QStringLiteral("tasks-composer-notice");
        // Waits until render() runs the event loop, so the Tasks tab is already in place when the
        // composer is asked for. The name and flag are captured by value because apply() has
        // returned by then.
        QTimer::singleShot(150, this, [this, base, notice] {
            QuickTaskComposerState& c = m_tasks->composer();
            c.requestCreateTask(notice ? std::optional(QuickTaskSelectionCaptureNotice::NoSelection) : std::nullopt);
            if (base == QStringLiteral("tasks-composer-typing") || base == QStringLiteral("tasks-composer-custom"))
                c.updateCreateTaskDraftTitle(QStringLiteral("Book the venue for Friday"));
        });
        if (base == QStringLiteral("tasks-composer-custom")) {
            // Fires 300 ms after the composer was requested, since these actions need it open. The
            // order matters too: focus goes to the due row, then one preset along, then to the
            // custom date. That leaves 450 ms of render()'s first wait for it to settle.
            QTimer::singleShot(450, this, [this] {
                QuickTaskComposerState& c = m_tasks->composer();
                c.requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::FocusDue);
                c.requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::SelectNextDuePreset);
                c.requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::FocusCustomDate);
            });
        }
    } else if (base.startsWith(QStringLiteral("tasks-detail"))) {
        open(PanelContentMode::forTab(PanelTab::Tasks));
        QString title = QStringLiteral("Send the quarterly report");
        if (base == QStringLiteral("tasks-detail-snoozed"))
            title = QStringLiteral("Reply to Mira");
        else if (base == QStringLiteral("tasks-detail-completed"))
            title = QStringLiteral("Book the dentist");
        else if (base == QStringLiteral("tasks-detail-archived"))
            title = QStringLiteral("Return the library books");
        // The filter is chosen before the detail opens, so that the list behind it is the one
        // holding the task. Completed and archived tasks both use the Completed filter.
        if (base == QStringLiteral("tasks-detail-completed") || base == QStringLiteral("tasks-detail-archived"))
            m_tasks->browser().selectFilter(QuickTaskFilter::Completed);
        else
            m_tasks->browser().selectFilter(QuickTaskFilter::Today);
        if (const auto task = previewTask(title))
            QTimer::singleShot(300, this, [this, id = task->id] {
                // Only the id is kept, and the task is read again when the timer fires, so the
                // detail opens on its current data or not at all if it is gone.
                if (const auto current = m_tasks->list().task(id))
                    m_tasks->browser().requestOpenDetail(*current);
            });
    } else if (base == QStringLiteral("tasks-upcoming") || base == QStringLiteral("tasks-completed")) {
        open(PanelContentMode::forTab(PanelTab::Tasks));
        m_tasks->browser().selectFilter(base == QStringLiteral("tasks-upcoming") ? QuickTaskFilter::Upcoming : QuickTaskFilter::Completed);
    } else if (base == QStringLiteral("tasks-search-empty")) {
        open(PanelContentMode::forTab(PanelTab::Tasks));
        // A word found in none of the sample titles or notes, so the search comes back empty.
        m_tasks->browser().setSearchQuery(QStringLiteral("zebra"));
    } else if (base == QStringLiteral("tasks-delete-question")) {
        open(PanelContentMode::forTab(PanelTab::Tasks));
        if (const auto task = previewTask(QStringLiteral("Pay the electricity bill")))
            QTimer::singleShot(300, this, [this, id = task->id] {
                // The delete request names no task and acts on the selected one, so the selection
                // has to come first.
                m_tasks->browser().setSelectedTaskID(id);
                m_tasks->browser().requestDeleteSelectedTask();
            });
    } else if (base == QStringLiteral("open-settings")) {
        open(PanelContentMode::settings());
    } else if (base == QStringLiteral("open-mirror")) {
        // The same picture as "mirror-no-camera", so it does not depend on the cameras of the
        // machine it runs on.
        applyMirror(QStringLiteral("mirror-no-camera"));
        open(PanelContentMode::mirror());
    } else if (base.startsWith(QStringLiteral("mirror-"))) {
        // The camera service is put in its state before the mirror is shown, so the view opens on
        // the final state.
        applyMirror(base);
        open(PanelContentMode::mirror());
    } else if (base == QStringLiteral("command-strip") || base == QStringLiteral("guide-tip")) {
        open(PanelContentMode::forTab(PanelTab::Clipboard));
        m_model->setShowsCommandStrip(true);
        m_model->setShowsCommandStripGuideTip(base == QStringLiteral("guide-tip"));
    } else if (base == QStringLiteral("update-strip")) {
        open(PanelContentMode::forTab(PanelTab::Live));
        m_availableVersion = QStringLiteral(" 2.1 ");
        m_isUpdateStripDismissed = false;
        emit updateChanged();
    } else if (base == QStringLiteral("help-sheet")) {
        open(PanelContentMode::forTab(PanelTab::Live));
        m_model->setShowsShortcutHelp(true);
    } else if (base == QStringLiteral("success-pill")) {
        // The metrics and the presentation have to get the same title, as the pill's shape is
        // worked out from the text it will show.
        const QString title = QStringLiteral("Send the quarterly report to Mira");
        NotchPresentationMetrics metrics = metricsFor(false);
        if (m_hasHardwareNotch) {
            const NotchGeometry geometry = [&] {
                NotchGeometry g = NotchGeometry::plain({0, 0, 1920, 1080}, {0, 0, 1920, 1050});
                g.safeAreaInsets.top = 38;
                g.auxiliaryTopLeftArea = ScreenRect{0, 1042, 855, 38};
                g.auxiliaryTopRightArea = ScreenRect{1065, 1042, 855, 38};
                return g;
            }();
            metrics = NotchPresentationMetrics::makeQuickTaskSuccess(geometry, NotchMetricsSettings{}, title);
        } else {
            metrics = NotchPresentationMetrics::makeQuickTaskSuccess(
                NotchGeometry::plain({0, 0, 1920, 1080}, {0, 0, 1920, 1050}), NotchMetricsSettings{}, title);
        }
        m_model->setMetrics(metrics);
        m_model->setQuickTaskSuccess(QuickTaskSuccessPresentation{QUuid::createUuid(), title});
        m_model->setState(PanelState::QuickTaskSuccess);
        m_model->setMotionPhase(IslandMotionPhase::Expanded);
        m_model->setLaunchMorphProgress(1);
    } else if (base == QStringLiteral("reminder-pill")) {
        const QString title = QStringLiteral("Renew the studio lease");
        // Fixed text that is not worked out from the pinned clock. The overdue flag and the
        // urgency below are set by hand to agree with it.
        const QString due = QStringLiteral("Overdue · due 9:30");
        NotchGeometry geometry = NotchGeometry::plain({0, 0, 1920, 1080}, {0, 0, 1920, 1050});
        if (m_hasHardwareNotch) {
            geometry.safeAreaInsets.top = 38;
            geometry.auxiliaryTopLeftArea = ScreenRect{0, 1042, 855, 38};
            geometry.auxiliaryTopRightArea = ScreenRect{1065, 1042, 855, 38};
        }
        m_model->setMetrics(NotchPresentationMetrics::makeTaskReminder(geometry, NotchMetricsSettings{}, title, due));
        QuickTaskReminderPresentation reminder;
        // A fresh id, so the reminder belongs to none of the tasks in the list.
        reminder.taskID = QUuid::createUuid();
        reminder.title = title;
        reminder.dueLabel = due;
        reminder.isOverdue = true;
        reminder.urgency = QuickTaskUrgency::Overdue;
        m_model->setTaskReminder(reminder);
        m_model->setState(PanelState::TaskReminder);
        m_model->setMotionPhase(IslandMotionPhase::Expanded);
        m_model->setLaunchMorphProgress(1);
    }
    return true;
}

QImage IslandPreviewScene::render()
{
    if (!m_view->isVisible())
        m_view->show();
    // Let bindings, loaders and the swap transitions settle, then take the frame.
    QEventLoop loop;
    // 900 ms outlasts the latest delayed step of apply(), at 450 ms, with time left for it to
    // settle. A later step there needs a longer wait here.
    QTimer::singleShot(900, &loop, &QEventLoop::quit);
    loop.exec();
    if (!m_mirrorState.isEmpty()) {
        // Runs after the first wait because the picker chip has to exist before it can be found.
        // The second wait lets the opened list or the hover show.
        finishMirrorState(m_mirrorState);
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        // The running picture is drawn in a native window of its own over its place; the
        // window's contents as the X server shows them include it.
        if (QScreen* screen = m_view->screen()) {
            const QImage shown = screen->grabWindow(m_view->winId()).toImage();
            if (!shown.isNull())
                return shown;
        }
    }
    // Used for states without a camera, and also when the screen gives no picture of the window.
    return m_view->grabWindow();
}

// Scripts the fake cameras first and only then lets the service look at them and start. Starting
// earlier would show the permission and cameras of the state before.
void IslandPreviewScene::applyMirror(const QString& state)
{
    m_mirrorState = state;
    m_mirror->stop();
    FakeCameraBackend& cameras = *m_cameras;
    cameras.authorization = state == QStringLiteral("mirror-connect")      ? CameraAuthorization::NotDetermined
                            : state == QStringLiteral("mirror-access-off") ? CameraAuthorization::Denied
                                                                           : CameraAuthorization::Authorized;
    QList<CameraDeviceInfo> list;
    // The prefix covers both five-camera states, so the hovered one has the same list. States not
    // named here, such as warming and failed, get the one built-in camera.
    const QStringList names = state.startsWith(QStringLiteral("mirror-picker-five"))
                                  ? QStringList{QStringLiteral("Integrated Webcam"), QStringLiteral("Studio Camera 4K"),
                                                QStringLiteral("Desk View"), QStringLiteral("Conference Room Camera"),
                                                QStringLiteral("Phone Camera (Remote)")}
                              : state == QStringLiteral("mirror-picker-two")
                                  ? QStringList{QStringLiteral("Integrated Webcam"), QStringLiteral("Studio Camera 4K")}
                              : state == QStringLiteral("mirror-no-camera") ? QStringList{}
                                                                            : QStringList{QStringLiteral("Integrated Webcam")};
    // Ids follow the position, so the first camera is "camera-0" in each list that has one. It is
    // also the only one given the 2 and the true flag.
    for (int i = 0; i < names.size(); ++i)
        list.append(CameraDeviceInfo{QStringLiteral("camera-%1").arg(i), names.at(i), i == 0 ? 2 : 0, i == 0});
    // A held start neither succeeds nor fails, which keeps the mirror warming until reset()
    // releases it.
    cameras.holdStarts = state == QStringLiteral("mirror-warming");
    cameras.startSucceeds = state != QStringLiteral("mirror-failed");
    cameras.changeCameras(list);
    m_mirror->refreshPermissionStatus();
    m_mirror->refreshAvailableCameras();
    m_mirror->startFromView(false);
    // The warming state passes this test too. Its ticks draw nothing as long as the backend is not
    // running, because feedCameraFrame() checks that.
    if (cameras.authorization == CameraAuthorization::Authorized && !list.isEmpty() && cameras.startSucceeds)
        m_cameraFrames->start();
    else
        m_cameraFrames->stop();
}

void IslandPreviewScene::feedCameraFrame()
{
    // The attached object may be a video sink itself or an output that hands one out through
    // videoSink(). The direct call is needed to have the returned sink at once.
    QObject* output = m_cameras->attached;
    auto* sink = qobject_cast<QVideoSink*>(output);
    if (!sink && output)
        QMetaObject::invokeMethod(output, "videoSink", Qt::DirectConnection, Q_RETURN_ARG(QVideoSink*, sink));
    if (!sink || !m_cameras->isRunning())
        return;
    // A still scene that tells left from right: a warm window light on the left, a cool wall on
    // the right, and a figure in the middle.
    static const QImage picture = [] {
        // Drawn once, on the first tick that gets this far; later ticks only copy the finished
        // image.
        QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient wall(0, 0, 1280, 0);
        wall.setColorAt(0, QColor(0xf2, 0xc1, 0x7a));
        wall.setColorAt(0.45, QColor(0x8a, 0x93, 0xa6));
        wall.setColorAt(1, QColor(0x3b, 0x5a, 0x8c));
        painter.fillRect(image.rect(), wall);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2b, 0x2f, 0x3a));
        // Reaches down to 870 in a picture 720 high, so only its upper part shows, as shoulders.
        // It shares the centre x = 640 with the head below.
        painter.drawEllipse(QRectF(440, 470, 400, 400));
        painter.setBrush(QColor(0xd9, 0xa4, 0x82));
        painter.drawEllipse(QRectF(540, 200, 200, 250));
        painter.setBrush(QColor(0xff, 0xe0, 0x8a));
        painter.drawRect(QRectF(60, 80, 160, 260));
        return image;
    }();
    // ARGB32 lies in memory as B, G, R, A on the little-endian machines this runs on.
    QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    // Rows may be padded differently in the frame and the image, so they are copied one at a time,
    // each from its own row start. The smaller length, at least the 1280 * 4 = 5120 bytes of
    // pixels, keeps the copy inside both buffers.
    const int rowBytes = std::min<int>(frame.bytesPerLine(0), int(picture.bytesPerLine()));
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), picture.constScanLine(y), size_t(rowBytes));
    // The writing has to be closed before the sink gets the frame, which is made anew on each tick
    // because the sink may still hold the last one.
    frame.unmap();
    sink->setVideoFrame(frame);
}

// Does the part of a picker state that needs the loaded view: opens the camera list and, for the
// hovered state, puts the pointer on a row. Other mirror states return at once.
void IslandPreviewScene::finishMirrorState(const QString& state)
{
    if (!state.startsWith(QStringLiteral("mirror-picker")))
        return;
    QQuickItem* root = m_view->rootObject();
    QQuickItem* chip = preview::findItem(root, QStringLiteral("mirrorCameraPickerChip"));
    if (!chip)
        return;
    chip->setProperty("listWanted", true);
    if (!state.endsWith(QStringLiteral("-hovered")))
        return;
    QEventLoop loop;
    // The rows can be found and measured only once the list has opened, hence this wait.
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
    QQuickItem* row = nullptr;
    int seen = 0;
    // Picks the third visible row. Hidden rows are not counted, as the counter moves on only after
    // the visibility test: for visible, hidden, visible, visible it takes the fourth item.
    for (QQuickItem* item : preview::findItems(root, QStringLiteral("mirrorCameraRow")))
        if (item->isVisible() && seen++ == 2)
            row = item;
    if (!row)
        return;
    // The row's centre in window coordinates. The event goes straight to the window with no button
    // held, so the row is hovered, not pressed, and the desktop's real pointer stays where it is.
    const QPointF at = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QMouseEvent move(QEvent::MouseMove, at, at, m_view->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(m_view.get(), &move);
}
