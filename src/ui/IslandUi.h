#pragma once

#include <QUrl>

class QQmlEngine;
class Scheduler;

// The island's QML module, for the engine that hosts the island. Linking this (and calling
// rootViewUrl()) brings in the statically linked `Kalvor` module; it lies under Qt's default
// import path, so any engine can load it.
struct IslandUi {
    // Prepares `engine` for island views: loads the fonts before the first view is made and hands
    // the components the scheduler their deferred steps run on (virtual time in tests).
    static void install(QQmlEngine& engine, Scheduler& scheduler);
    // NotchPanelView; its properties are `model`, `controller`, `settings`, `reduceMotion` and the
    // optional store links documented in the file.
    static QUrl rootViewUrl();
    // SettingsView, the settings window's content; its properties are `services` and `reduceMotion`.
    static QUrl settingsViewUrl();
    // PermissionsOnboardingView, the permissions setup window's content; its properties are
    // `session` and `reduceMotion`.
    static QUrl onboardingViewUrl();
};
