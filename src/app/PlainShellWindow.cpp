#include "PlainShellWindow.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

PlainShellWindow::PlainShellWindow(QString title)
    : m_title(std::move(title))
{
}

PlainShellWindow::~PlainShellWindow() = default;

void PlainShellWindow::show(const QString& text)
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
        m_window->resize(460, 260);
    }
    m_text->setText(text);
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
