#pragma once

#include "PlainShellWindow.h"
#include "features/about/AboutSupport.h"

#include <QList>
#include <QString>
#include <functional>

class DefaultApplicationLookup;
class Pasteboard;

// The About section of the settings: the version line, the diagnostics, the links the build
// names and the contact-support action (the mail application, or the draft on the clipboard).
class AboutPane {
public:
    struct Dependencies {
        AboutSupport::Links links;
        QString shortVersion;
        QString build;
        const DefaultApplicationLookup& handlers;
        Pasteboard* pasteboard = nullptr;
        // Opens a web or mail address with the desktop's handler.
        std::function<bool(const QUrl&)> openUrl;
    };

    explicit AboutPane(Dependencies dependencies);

    QString text() const;
    QList<PlainShellWindow::Action> actions() const;
    // Returns what was done: "mail" (opened), "copied" or "none".
    QString contactSupport() const;

private:
    Dependencies m_deps;
};
