#pragma once

#include "PlainShellWindow.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AppContainer;

// Opens the one settings window on a section (keeping the previous section when none is given).
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    explicit SettingsWindowController(AppContainer& container, QObject* parent = nullptr);

    void open(const std::optional<QString>& section);
    QString section() const { return m_section; }
    bool isVisible() const { return m_window.isVisible(); }
    QWidget* window() const { return m_window.widget(); }

    // The text and buttons of a section ("general", "about", ...).
    std::function<QString(const QString& section)> sectionText;
    std::function<QList<PlainShellWindow::Action>(const QString& section)> sectionActions;

private:
    AppContainer& m_container;
    PlainShellWindow m_window{QStringLiteral("Kalvor Settings")};
    QString m_section = QStringLiteral("general");
};

// Where settings requests go: the bound controller, held weakly. Without one nothing opens.
struct SettingsPresenter {
    static void bind(SettingsWindowController* controller);
    static void open(const std::optional<QString>& section = std::nullopt);
    static SettingsWindowController* bound();
};
