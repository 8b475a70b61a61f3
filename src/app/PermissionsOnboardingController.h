#pragma once

#include "PlainShellWindow.h"

#include <QObject>

class AppContainer;
class PermissionProbe;

// The permissions setup window: what the session grants Kalvor and what it lacks.
class PermissionsOnboardingController : public QObject {
    Q_OBJECT
public:
    PermissionsOnboardingController(AppContainer& container, PermissionProbe& permissions, QObject* parent = nullptr);

    // Shows the window; without `force` only while the setup is not completed.
    void present(bool force);
    void presentIfNeeded() { present(false); }
    void bringToFront() { m_window.bringToFront(); }
    // Reads the grants again while the window is on screen.
    void refreshIfVisible();
    bool isPresented() const { return m_window.exists(); }
    QWidget* window() const { return m_window.widget(); }

private:
    QString text() const;

    AppContainer& m_container;
    PermissionProbe& m_permissions;
    PlainShellWindow m_window{QStringLiteral("Kalvor Permissions Setup")};
};
