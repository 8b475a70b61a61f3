/*
 * Chooses between opening a prepared mail and copying a draft, and produces that draft. The
 * handler's desktop id comes from the lookup, and action judges it against a fixed set without
 * doing any lookup itself. Neither step triggers the next: the caller takes the chosen action and
 * calls copyDraft when it is the copying one.
 */
#include "AboutSupportMailDelivery.h"

#include "AboutSupport.h"
#include "platform/DefaultApplicationLookup.h"
#include "platform/Pasteboard.h"
#include "platform/PasteboardTypes.h"

const QSet<QString>& AboutSupportMailDelivery::mailClientDesktopIds()
{
    // Ids are compared exactly, including letter case and the .desktop suffix, so a mail
    // application packaged under another id gets the copied draft. The set is built on the first
    // call and shared afterwards.
    static const QSet<QString> ids{
        QStringLiteral("thunderbird.desktop"),
        QStringLiteral("org.mozilla.Thunderbird.desktop"),
        QStringLiteral("net.thunderbird.Thunderbird.desktop"),
        QStringLiteral("mozilla-thunderbird.desktop"),
        QStringLiteral("mailspring.desktop"),
        QStringLiteral("com.getmailspring.Mailspring.desktop"),
        QStringLiteral("proton-mail.desktop"),
        QStringLiteral("me.proton.Mail.desktop"),
        QStringLiteral("tutanota-desktop.desktop"),
        QStringLiteral("com.tutanota.Tutanota.desktop"),
        QStringLiteral("org.gnome.Evolution.desktop"),
        QStringLiteral("org.kde.kmail2.desktop"),
        QStringLiteral("org.kde.kmail.desktop"),
        QStringLiteral("org.gnome.Geary.desktop"),
        QStringLiteral("claws-mail.desktop"),
        QStringLiteral("org.claws_mail.Claws-Mail.desktop"),
    };
    return ids;
}

std::optional<QString> AboutSupportMailDelivery::mailtoHandlerDesktopId(const DefaultApplicationLookup& lookup)
{
    return lookup.defaultApplication(QStringLiteral("x-scheme-handler/mailto"));
}

AboutSupportMailDelivery::Action AboutSupportMailDelivery::action(const std::optional<QString>& handlerDesktopId)
{
    if (handlerDesktopId && mailClientDesktopIds().contains(*handlerDesktopId))
        return Action::ComposeInMailClient;
    return Action::CopyDraftToPasteboard;
}

QString AboutSupportMailDelivery::copiedDraft(const QString& address, const QString& diagnostics)
{
    // Subject and body come from the same functions that the mail link uses, so both forms say the
    // same. Nothing is percent-encoded here, as this text is meant to be read and pasted.
    return QStringLiteral("To: ") + address + QStringLiteral("\nSubject: ") + AboutSupport::subject() + QStringLiteral("\n\n")
           + AboutSupport::supportMailBody(diagnostics);
}

bool AboutSupportMailDelivery::copyDraft(const QString& address, const QString& diagnostics, Pasteboard& pasteboard)
{
    PasteboardContents::Item item;
    const QString type = QString::fromLatin1(PasteboardTypes::utf8PlainText);
    // The type listed here is also the key under which the bytes are stored, so both must be the
    // same string.
    item.types = {type};
    item.data.insert(type, copiedDraft(address, diagnostics).toUtf8());
    return pasteboard.write({item});
}
