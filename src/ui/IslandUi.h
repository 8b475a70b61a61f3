#pragma once

#include <QUrl>

class QQmlEngine;

// The island's QML module, for the engine that hosts the island: installs the statically linked
// `Kalvor` module (types, symbols, fonts) and names the root view's file.
struct IslandUi {
    // Call once per engine before loading rootViewUrl().
    static void install(QQmlEngine& engine);
    // NotchPanelView; its properties are `model`, `controller`, `settings`, `reduceMotion` and the
    // optional store links documented in the file.
    static QUrl rootViewUrl();
};
