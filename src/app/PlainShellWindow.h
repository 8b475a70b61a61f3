#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

// A small ordinary window with a title and a block of plain text: what the settings and the
// permissions setup show until their own views exist. Created on first show; closing hides it.
class PlainShellWindow {
public:
    explicit PlainShellWindow(QString title);
    ~PlainShellWindow();

    struct Action {
        QString label;
        std::function<void()> run;
    };
    // Shows `text` with a row of buttons for `actions` (replacing the previous ones).
    void show(const QString& text, const QList<Action>& actions = {});
    void setText(const QString& text);
    // Raises the window and gives it the keyboard.
    void bringToFront();
    bool exists() const { return m_window != nullptr; }
    bool isVisible() const;
    QWidget* widget() const { return m_window.get(); }

private:
    QString m_title;
    std::unique_ptr<QWidget> m_window;
    QLabel* m_text = nullptr;
    QWidget* m_buttons = nullptr;
};
