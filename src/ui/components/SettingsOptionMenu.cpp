/*
 * Builds a fresh QMenu for each opening of a picker, pops it up at the pointer and reports the
 * chosen option by signal. One tracked pointer, m_menu, says whether a menu is up: opening sets it
 * and the menu's aboutToHide clears it, so isOpen follows however the menu goes away. Opening
 * closes the former menu first, so one at most is tracked.
 */
#include "SettingsOptionMenu.h"

#include "IslandColor.h"
#include "IslandFonts.h"
#include "IslandSystemColor.h"

#include <QCursor>
#include <QMenu>
#include <QPalette>

namespace {
// The island's dark surface and text for the menu, whatever the desktop's own colours: a menu
// is an opaque window, so each colour is the island's laid over its near-black fill.
QPalette islandMenuPalette()
{
    const QColor fill = IslandSystemColor::withOpacity(IslandColor::elevatedFill(), 1);
    // Mixes a colour into the opaque fill channel by channel: alpha 0.35 with red 0 over a fill
    // red of 0.1 gives 0 * 0.35 + 0.1 * 0.65 = 0.065.
    const auto over = [&fill](const QColor& color) {
        const float a = color.alphaF();
        return QColor::fromRgbF(color.redF() * a + fill.redF() * (1 - a), color.greenF() * a + fill.greenF() * (1 - a),
                                color.blueF() * a + fill.blueF() * (1 - a));
    };
    QPalette palette;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        palette.setColor(role, fill);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, over(IslandColor::textPrimary()));
    palette.setColor(QPalette::Highlight, over(IslandSystemColor::withOpacity(IslandSystemColor::cyan(), 0.35)));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Mid, over(IslandColor::strongBorder()));
    palette.setColor(QPalette::Dark, over(IslandColor::strongBorder()));
    palette.setColor(QPalette::Light, over(IslandColor::border()));
    // Must follow the colours above: setColor without a group writes the disabled group too and
    // would overwrite these.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, over(IslandColor::textTertiary()));
    return palette;
}
}

SettingsOptionMenu::SettingsOptionMenu(QObject* parent)
    : QObject(parent)
{ }

SettingsOptionMenu::~SettingsOptionMenu()
{
    // The menu has no parent to delete it; closing it also frees it, through WA_DeleteOnClose.
    close();
}

void SettingsOptionMenu::open(const QStringList& options, const QStringList& labels, const QStringList& unavailable, const QString& selection)
{
    close();
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("settingsOptionMenu"));
    if (m_island) {
        menu->setPalette(islandMenuPalette());
        menu->setFont(IslandFonts::font(13, QFont::Medium, false));
    }
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString option = options.at(i);
        // Labels pair with options by index; with three options and two labels, the third item
        // shows its option text.
        QAction* action = menu->addAction(i < labels.size() ? labels.at(i) : option);
        action->setCheckable(true);
        action->setChecked(option == selection);
        action->setEnabled(!unavailable.contains(option));
        connect(action, &QAction::triggered, this, [this, option] { emit chosen(option); });
    }
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menu.clear();
        emit isOpenChanged();
    });
    m_menu = menu;
    emit isOpenChanged();
    menu->popup(QCursor::pos());
}

void SettingsOptionMenu::close()
{
    if (m_menu)
        m_menu->close();
}
