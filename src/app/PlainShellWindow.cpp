/*
 * Keeps one window, built by the first show() and reused by later ones, which replace the text and
 * the button row. Before that first call setText() and bringToFront() do nothing. The label and
 * the row are children of the window, so their raw pointers are not owners.
 */
#include "PlainShellWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

PlainShellWindow::PlainShellWindow(QString title)
    : m_title(std::move(title))
{
}

// Defined here because the unique_ptr needs the complete QWidget, which the header only declares.
PlainShellWindow::~PlainShellWindow() = default;

void PlainShellWindow::show(const QString& text, const QList<Action>& actions)
{
    if (!m_window) {
        m_window = std::make_unique<QWidget>();
        m_window->setWindowTitle(m_title);
        auto* layout = new QVBoxLayout(m_window.get());
        m_text = new QLabel(m_window.get());
        m_text->setTextFormat(Qt::PlainText);
        m_text->setWordWrap(true);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(m_text);
        // The button row is added below this stretch, so spare height separates the text from the
        // buttons.
        layout->addStretch();
        m_window->resize(460, 260);
    }
    m_text->setText(text);
    delete m_buttons;
    m_buttons = new QWidget(m_window.get());
    auto* row = new QHBoxLayout(m_buttons);
    for (const Action& action : actions) {
        auto* button = new QPushButton(action.label, m_buttons);
        QObject::connect(button, &QPushButton::clicked, m_buttons, action.run);
        row->addWidget(button);
    }
    row->addStretch();
    m_window->layout()->addWidget(m_buttons);
    m_window->show();
    bringToFront();
}

void PlainShellWindow::setText(const QString& text)
{
    if (m_text)
        m_text->setText(text);
}

void PlainShellWindow::bringToFront()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

bool PlainShellWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}
