#pragma once

#include <QSet>
#include <QString>
#include <optional>

class DefaultApplicationLookup;
class Pasteboard;

// Where a support request goes: a known mail application opens the prepared mail; anything else
// (a browser registered for mail links, or nothing) gets the draft copied as plain text.
struct AboutSupportMailDelivery {
    enum class Action { ComposeInMailClient,
                        CopyDraftToPasteboard };

    // The desktop ids of the mail applications trusted with a prepared mail, native and Flatpak.
    static const QSet<QString>& mailClientDesktopIds();
    static std::optional<QString> mailtoHandlerDesktopId(const DefaultApplicationLookup& lookup);
    static Action action(const std::optional<QString>& handlerDesktopId);
    static QString copiedDraft(const QString& address, const QString& diagnostics);
    static bool copyDraft(const QString& address, const QString& diagnostics, Pasteboard& pasteboard);
};
