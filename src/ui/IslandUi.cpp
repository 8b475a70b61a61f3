#include "IslandUi.h"

#include "components/IslandFonts.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KalvorPlugin)

void IslandUi::install(QQmlEngine& engine)
{
    IslandFonts::ensureLoaded();
    engine.addImportPath(QStringLiteral("qrc:/"));
}

QUrl IslandUi::rootViewUrl()
{
    return QUrl(QStringLiteral("qrc:/Kalvor/NotchPanelView.qml"));
}
