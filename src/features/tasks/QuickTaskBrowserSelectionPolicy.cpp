/*
 * Decides whether selected text should be refused as a page address picked up from a browser. The
 * source application is looked up first in a fixed set of identifiers, and the text is parsed only
 * if that lookup succeeds. The set is built on first use and is the only data kept between calls.
 */
#include "QuickTaskBrowserSelectionPolicy.h"

#include <QUrl>

const QSet<QString>& QuickTaskBrowserSelectionPolicy::browserIdentifiers()
{
    // Desktop file ids (distribution packages and Flatpak ids) and WM_CLASS class names of the
    // common browsers, all lower case.
    static const QSet<QString> identifiers{
        QStringLiteral("google-chrome"),
        QStringLiteral("google-chrome-beta"),
        QStringLiteral("google-chrome-unstable"),
        QStringLiteral("com.google.chrome"),
        QStringLiteral("chromium"),
        QStringLiteral("chromium-browser"),
        QStringLiteral("org.chromium.chromium"),
        QStringLiteral("firefox"),
        QStringLiteral("firefox-esr"),
        QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("microsoft-edge"),
        QStringLiteral("microsoft-edge-beta"),
        QStringLiteral("microsoft-edge-dev"),
        QStringLiteral("com.microsoft.edge"),
        QStringLiteral("brave-browser"),
        QStringLiteral("com.brave.browser"),
        QStringLiteral("vivaldi"),
        QStringLiteral("vivaldi-stable"),
        QStringLiteral("com.vivaldi.vivaldi"),
        QStringLiteral("org.gnome.epiphany"),
        QStringLiteral("epiphany"),
        QStringLiteral("librewolf"),
        QStringLiteral("io.gitlab.librewolf-community"),
        QStringLiteral("opera"),
        QStringLiteral("com.opera.opera"),
        QStringLiteral("falkon"),
        QStringLiteral("org.kde.falkon"),
        QStringLiteral("qutebrowser"),
        QStringLiteral("org.qutebrowser.qutebrowser"),
    };
    return identifiers;
}

// The set is stored in lower case and only the argument is lowered here, so "Firefox" finds
// "firefox", while an entry added with a capital would not be found.
bool QuickTaskBrowserSelectionPolicy::isBrowser(const QString& identifier)
{
    return !identifier.isEmpty() && browserIdentifiers().contains(identifier.toLower());
}

bool QuickTaskBrowserSelectionPolicy::isBrowser(const std::optional<ApplicationInfo>& application)
{
    return application && (isBrowser(application->desktopFileId) || isBrowser(application->windowClass));
}

bool QuickTaskBrowserSelectionPolicy::isLikelyTabURL(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // White space left after trimming means the text is more than one address, such as a sentence
    // containing a link, and such text is kept.
    for (QChar c : trimmed) {
        if (c.isSpace())
            return false;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // The host is required too: a bare scheme without a host is not taken for an address, nor is a
    // mailto or file URL.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool QuickTaskBrowserSelectionPolicy::shouldRejectLikelyTabURL(const QString& text, const std::optional<ApplicationInfo>& sourceApplication)
{
    return isBrowser(sourceApplication) && isLikelyTabURL(text);
}
