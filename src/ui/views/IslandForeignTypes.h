#pragma once

#include "core/SettingsStore.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/calendar/CalendarLiveEvent.h"
#include "features/calendar/CalendarPermissionStatus.h"
#include "features/clipboard/panel/ClipboardPanelViewModel.h"
#include "features/clipboard/panel/ClipboardPreviewMediaState.h"
#include "features/clipboard/panel/ClipboardPreviewPdfDocument.h"
#include "features/clipboard/panel/ClipboardPreviewZoomState.h"
#include "features/clipboard/store/ClipboardListModel.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/live/CalendarEventColumnState.h"
#include "features/live/LiveActivitiesViewModel.h"
#include "features/live/UpcomingTasksCardModel.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/MediaCoordinator.h"
#include "features/mirror/CameraMirrorService.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"
#include "features/onboarding/PermissionsOnboardingSession.h"
#include "features/settings/SettingsPaneModel.h"
#include "features/settings/SettingsServices.h"
#include "features/settings/SettingsSplitModel.h"
#include "features/tasks/QuickTaskStore.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The feature objects the island's views are handed, made known to QML as types so every view
// declares them as typed inputs and qmllint checks each property read and each method call
// against the real class. The feature libraries stay free of QtQml: only these registrations
// name them. None can be created from QML; the application hands them in.

struct IslandControllerForeign {
    Q_GADGET
    QML_FOREIGN(NotchPanelController)
    QML_NAMED_ELEMENT(NotchPanelController)
    QML_UNCREATABLE("provided by the application")
};

struct IslandModelForeign {
    Q_GADGET
    QML_FOREIGN(NotchPanelModel)
    QML_NAMED_ELEMENT(NotchPanelModel)
    QML_UNCREATABLE("provided by the application")
};

struct IslandSettingsForeign {
    Q_GADGET
    QML_FOREIGN(SettingsStore)
    QML_NAMED_ELEMENT(SettingsStore)
    QML_UNCREATABLE("provided by the application")
};

struct IslandQuickTaskStoreForeign {
    Q_GADGET
    QML_FOREIGN(QuickTaskStore)
    QML_NAMED_ELEMENT(QuickTaskStore)
    QML_UNCREATABLE("provided by the application")
};

struct IslandClipboardStoreForeign {
    Q_GADGET
    QML_FOREIGN(ClipboardStore)
    QML_NAMED_ELEMENT(ClipboardStore)
    QML_UNCREATABLE("provided by the application")
};

// The task store's parts the Tasks tab reads.
struct IslandQuickTaskListForeign {
    Q_GADGET
    QML_FOREIGN(QuickTaskList)
    QML_NAMED_ELEMENT(QuickTaskList)
    QML_UNCREATABLE("provided by the application")
};

struct IslandQuickTaskBrowserStateForeign {
    Q_GADGET
    QML_FOREIGN(QuickTaskBrowserState)
    QML_NAMED_ELEMENT(QuickTaskBrowserState)
    QML_UNCREATABLE("provided by the application")
};

struct IslandQuickTaskLiveHandoffForeign {
    Q_GADGET
    QML_FOREIGN(QuickTaskLiveHandoff)
    QML_NAMED_ELEMENT(QuickTaskLiveHandoff)
    QML_UNCREATABLE("provided by the application")
};

struct IslandQuickTaskListModelForeign {
    Q_GADGET
    QML_FOREIGN(QuickTaskListModel)
    QML_NAMED_ELEMENT(QuickTaskListModel)
    QML_UNCREATABLE("provided by the application")
};

// The settings surfaces: each view makes its own split model over the application's services.
struct SettingsServicesForeign {
    Q_GADGET
    QML_FOREIGN(SettingsServices)
    QML_NAMED_ELEMENT(SettingsServices)
    QML_UNCREATABLE("provided by the application")
};

struct SettingsSplitModelForeign {
    Q_GADGET
    QML_FOREIGN(SettingsSplitModel)
    QML_NAMED_ELEMENT(SettingsSplitModel)
};

struct SettingsPaneModelForeign {
    Q_GADGET
    QML_FOREIGN(SettingsPaneModel)
    QML_NAMED_ELEMENT(SettingsPaneModel)
    QML_UNCREATABLE("owned by its split model")
};

struct CameraMirrorServiceForeign {
    Q_GADGET
    QML_FOREIGN(CameraMirrorService)
    QML_NAMED_ELEMENT(CameraMirrorService)
    QML_UNCREATABLE("provided by the application")
};

struct IslandClipboardListModelForeign {
    Q_GADGET
    QML_FOREIGN(ClipboardListModel)
    QML_NAMED_ELEMENT(ClipboardListModel)
    QML_UNCREATABLE("provided by the clipboard store")
};

// The Clipboard tab's view-model: made by the tab, one per tab.
struct IslandClipboardPanelViewModelForeign {
    Q_GADGET
    QML_FOREIGN(ClipboardPanelViewModel)
    QML_NAMED_ELEMENT(ClipboardPanelViewModel)
};

// The lengths of the Clipboard tab and its cards, read from the view-model's `metrics`.
struct IslandClipboardCardMetricsForeign {
    Q_GADGET
    QML_FOREIGN(ClipboardCardMetrics)
    QML_VALUE_TYPE(clipboardCardMetrics)
};

// What a card's footer shows, read from the view-model's `cardFooter`.
struct IslandClipboardCardFooterForeign {
    Q_GADGET
    QML_FOREIGN(ClipboardCardFooterPresentation)
    QML_VALUE_TYPE(clipboardCardFooter)
};

// The preview image's zoom and pan: made by the preview, one per image.
struct IslandClipboardPreviewZoomStateForeign {
    Q_GADGET
    QML_FOREIGN(ClipboardPreviewZoomState)
    QML_NAMED_ELEMENT(ClipboardPreviewZoomState)
};

// A PDF file's pages in the preview: made by the preview, one per file.
struct IslandClipboardPreviewPdfDocumentForeign {
    Q_GADGET
    QML_FOREIGN(ClipboardPreviewPdfDocument)
    QML_NAMED_ELEMENT(ClipboardPreviewPdfDocument)
};

// An audio or video file playing in the preview: made by the preview, one per clip.
struct IslandClipboardPreviewMediaStateForeign {
    Q_GADGET
    QML_FOREIGN(ClipboardPreviewMediaState)
    QML_NAMED_ELEMENT(ClipboardPreviewMediaState)
};

struct LiveActivityStoreForeign {
    Q_GADGET
    QML_FOREIGN(LiveActivityStore)
    QML_NAMED_ELEMENT(LiveActivityStore)
    QML_UNCREATABLE("provided by the application")
};

struct CalendarCoordinatorForeign {
    Q_GADGET
    QML_FOREIGN(CalendarCoordinator)
    QML_NAMED_ELEMENT(CalendarCoordinator)
    QML_UNCREATABLE("provided by the application")
};

// An event of the Live store, as a value (`calendarLiveEvent` in QML).
struct CalendarLiveEventForeign {
    Q_GADGET
    QML_FOREIGN(CalendarLiveEvent)
    QML_VALUE_TYPE(calendarLiveEvent)
    QML_UNCREATABLE("provided by the application")
};

// CalendarPermissionStatus.unknown, .notDetermined, .denied, .authorized.
namespace CalendarPermissionStatusForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(CalendarPermissionStatusNamespace)
QML_NAMED_ELEMENT(CalendarPermissionStatus)
}

struct IslandMediaCoordinatorForeign {
    Q_GADGET
    QML_FOREIGN(MediaCoordinator)
    QML_NAMED_ELEMENT(MediaCoordinator)
    QML_UNCREATABLE("provided by the application")
};

// The permissions setup page's state, made by the onboarding controller.
struct PermissionsOnboardingSessionForeign {
    Q_GADGET
    QML_FOREIGN(PermissionsOnboardingSession)
    QML_NAMED_ELEMENT(PermissionsOnboardingSession)
    QML_UNCREATABLE("provided by the application")
};

// The Live tab's coordinator, made by the tab's view for as long as it shows.
struct LiveActivitiesViewModelForeign {
    Q_GADGET
    QML_FOREIGN(LiveActivitiesViewModel)
    QML_NAMED_ELEMENT(LiveActivitiesViewModel)
};

struct UpcomingTasksCardModelForeign {
    Q_GADGET
    QML_FOREIGN(UpcomingTasksCardModel)
    QML_NAMED_ELEMENT(UpcomingTasksCardModel)
    QML_UNCREATABLE("owned by the Live tab's view-model")
};

struct CalendarEventColumnStateForeign {
    Q_GADGET
    QML_FOREIGN(CalendarEventColumnState)
    QML_NAMED_ELEMENT(CalendarEventColumnState)
    QML_UNCREATABLE("owned by the Live tab's view-model")
};
