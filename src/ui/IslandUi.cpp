#include "IslandUi.h"

#include "components/IslandEngineServices.h"
#include "components/IslandFonts.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KalvorPlugin)

void IslandUi::install(QQmlEngine& engine, Scheduler& scheduler)
{
    // The module sits under Qt's default import path; loading the fonts early keeps text measured
    // in C++ (pill sizing) in step with the island's own font.
    IslandFonts::ensureLoaded();
    IslandEngineServices::install(engine, scheduler);
}

QUrl IslandUi::rootViewUrl()
{
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kalvor/NotchPanelView.qml"));
}

QUrl IslandUi::settingsViewUrl()
{
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kalvor/SettingsView.qml"));
}

QUrl IslandUi::onboardingViewUrl()
{
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kalvor/PermissionsOnboardingView.qml"));
}
