#pragma once

#include "features/updates/AppcastUpdater.h"

#include <QPointer>
#include <memory>

class QLabel;
class QWidget;
class QHBoxLayout;

// The update window: checking, up to date, failed, or the version found with "Install", "Skip This
// Version" and "Remind Me Later", then the download and its hand-over. Plain text only.
class UpdateWindow {
public:
    UpdateWindow();
    ~UpdateWindow();

    void attach(AppcastUpdater& updater) { m_updater = &updater; }
    void present(const UpdateWindowState& state);
    QWidget* widget() const { return m_window.get(); }

    static QString text(const UpdateWindowState& state);

private:
    void build();

    QPointer<AppcastUpdater> m_updater;
    std::unique_ptr<QWidget> m_window;
    QLabel* m_text = nullptr;
    QWidget* m_buttons = nullptr;
};
