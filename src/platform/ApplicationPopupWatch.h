#pragma once

#include <QObject>
#include <optional>

class Clock;
class QWindow;

// The application's own pop-up windows: the menus its views open (a settings picker's options).
// An open menu has the keyboard and the pointer to itself, as menus do: the keys typed while it is
// open are its own, and so is a press on it or the press outside that closes it. Neither may act
// on the island behind it.
//
// The desktop keeps the keyboard focus on the window the menu was opened from (a menu never takes
// it), so the watch hands every key press and release aimed at another window to the open menu,
// and no shortcut of the window behind it fires.
//
// Presses anywhere on the desktop are read on another connection and can reach the GUI thread a
// moment after the menu has already handled them and closed, so a press read within
// `pressGraceSeconds` of a menu closing still counts as the menu's.
class ApplicationPopupWatch final : public QObject {
    Q_OBJECT
public:
    static constexpr double pressGraceSeconds = 0.25;

    // Watches every window of the application from now on (an application-wide event filter).
    explicit ApplicationPopupWatch(Clock& clock, QObject* parent = nullptr);
    ~ApplicationPopupWatch() override;

    // The pop-up window of this application that is showing (the newest); none: nullptr.
    static QWindow* openPopup();
    static bool isAnyOpen() { return openPopup() != nullptr; }
    // A press read now belongs to a menu: one is open, or one closed within the grace.
    bool claimsPress() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Clock& m_clock;
    std::optional<double> m_lastClosedAt;
};
