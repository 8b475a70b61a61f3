#pragma once

#include "core/SettingsStore.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/calendar/CalendarLiveEvent.h"
#include "features/calendar/CalendarPermissionStatus.h"
#include "features/live/LiveActivityStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"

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
