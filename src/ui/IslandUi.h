#pragma once

#include <QUrl>

class QQmlEngine;

// The island's QML module, for the engine that hosts the island. Linking this (and calling
// rootViewUrl()) brings in the statically linked `Kalvor` module; it lies under Qt's default
// import path, so any engine can load it.
struct IslandUi {
    // Optional: loads the island's fonts before the first view is made.
    static void install(QQmlEngine& engine);
    // NotchPanelView; its properties are `model`, `controller`, `settings`, `reduceMotion` and the
    // optional store links documented in the file.
    static QUrl rootViewUrl();
    // SettingsView, the settings window's content; its properties are `services` and `reduceMotion`.
    static QUrl settingsViewUrl();
};
