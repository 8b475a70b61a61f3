#pragma once

#include <QString>
#include <optional>

// Which application the desktop opens a kind of content with, by desktop-file id
// ("org.gnome.Evolution.desktop"); none when no application is set.
class DefaultApplicationLookup {
public:
    virtual ~DefaultApplicationLookup() = default;
    virtual std::optional<QString> defaultApplication(const QString& mimeType) const = 0;
};
