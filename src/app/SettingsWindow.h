#pragma once

class QQmlEngine;
class QQuickView;
class SettingsServices;

// The settings window: the settings page over `services` on the settings' engine, a decorated
// window of the page's fixed size without maximise, centred on the screen under the pointer. Not
// yet shown; null when the page could not be loaded.
QQuickView* makeSettingsWindow(QQmlEngine& engine, SettingsServices& services, bool reduceMotion);

// Readies a settings window made earlier for showing now: centred on the screen under the pointer,
// with the current motion preference.
void prepareSettingsWindow(QQuickView& view, bool reduceMotion);
