/*
 * Shows the updater's state in one small window and passes the user's choice back. For a given
 * state, present hides the window, or builds it on first use, sets the text, replaces the button
 * row and brings the window forward. Clicks and the title bar's close go to the attached updater,
 * which is held weakly, so nothing is sent once it is gone.
 */
#include "UpdateWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// Tells the updater when the user closes the window with the title bar.
class ClosingWidget : public QWidget {
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Calling an empty std::function would throw.
        if (onClose)
            onClose();
        QWidget::closeEvent(event);
    }
};
} // namespace

UpdateWindow::UpdateWindow() = default;
// Defined where QWidget is a complete type, which the unique_ptr needs to delete it; the header
// only declares the class.
UpdateWindow::~UpdateWindow() = default;

QString UpdateWindow::text(const UpdateWindowState& state)
{
    using Kind = UpdateWindowState::Kind;
    switch (state.kind) {
    case Kind::Hidden:
        return {};
    case Kind::Checking:
        return QStringLiteral("Checking for updates…");
    case Kind::UpToDate:
        return QStringLiteral("You're up to date.\nKalvor is the newest version available.");
    case Kind::Failed:
        return QStringLiteral("Update check failed.\n") + state.message;
    case Kind::Found: {
        QString text = QStringLiteral("Kalvor %1 is available.").arg(state.version);
        // Notes follow after a blank line; without them the text ends with the first sentence.
        if (!state.releaseNotes.isEmpty())
            text += QStringLiteral("\n\n") + state.releaseNotes;
        return text;
    }
    case Kind::Downloading:
        return QStringLiteral("Downloading Kalvor %1…").arg(state.version);
    case Kind::Ready:
        return QStringLiteral("Kalvor %1 was downloaded and verified.\nThe system's installer opens it.").arg(state.version);
    }
    return {};
}

void UpdateWindow::build()
{
    auto* window = new ClosingWidget;
    window->onClose = [this] {
        // A close is not reported when the updater's state is already Hidden, as nothing is being
        // shown for it then.
        if (m_updater && m_updater->windowState().kind != UpdateWindowState::Kind::Hidden)
            m_updater->windowClosed();
    };
    m_window.reset(window);
    m_window->setWindowTitle(QStringLiteral("Software Update"));
    auto* layout = new QVBoxLayout(m_window.get());
    m_text = new QLabel(m_window.get());
    // Markup in a message or in release notes is shown as typed, not interpreted.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    layout->addStretch();
    m_window->resize(440, 220);
}

void UpdateWindow::present(const UpdateWindowState& state)
{
    if (state.kind == UpdateWindowState::Kind::Hidden) {
        if (m_window)
            m_window->hide();
        return;
    }
    if (!m_window)
        build();
    m_text->setText(text(state));
    // The old row takes its buttons and their connections with it. On the first call the pointer
    // is null and the delete does nothing.
    delete m_buttons;
    m_buttons = new QWidget(m_window.get());
    auto* row = new QHBoxLayout(m_buttons);
    row->addStretch();
    const auto add = [this, row](const QString& label, std::function<void(AppcastUpdater&)> run) {
        auto* button = new QPushButton(label, m_buttons);
        QObject::connect(button, &QPushButton::clicked, m_buttons, [this, run] {
            if (m_updater)
                run(*m_updater);
        });
        row->addWidget(button);
    };
    if (state.kind == UpdateWindowState::Kind::Found) {
        add(QStringLiteral("Skip This Version"), [](AppcastUpdater& u) { u.skipThisVersion(); });
        add(QStringLiteral("Remind Me Later"), [](AppcastUpdater& u) { u.remindLater(); });
        add(QStringLiteral("Install"), [](AppcastUpdater& u) { u.install(); });
    } else if (state.kind != UpdateWindowState::Kind::Checking && state.kind != UpdateWindowState::Kind::Downloading) {
        // UpToDate, Failed and Ready end up here. hide() sends no close event, so onClose does not
        // run and the updater is told directly.
        add(QStringLiteral("OK"), [this](AppcastUpdater& u) {
            m_window->hide();
            u.windowClosed();
        });
    }
    m_window->layout()->addWidget(m_buttons);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
