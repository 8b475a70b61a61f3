#pragma once

#include "core/SettingsStore.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/MediaCoordinator.h"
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

struct IslandLiveActivityStoreForeign {
    Q_GADGET
    QML_FOREIGN(LiveActivityStore)
    QML_NAMED_ELEMENT(LiveActivityStore)
    QML_UNCREATABLE("provided by the application")
};

struct IslandMediaCoordinatorForeign {
    Q_GADGET
    QML_FOREIGN(MediaCoordinator)
    QML_NAMED_ELEMENT(MediaCoordinator)
    QML_UNCREATABLE("provided by the application")
};
