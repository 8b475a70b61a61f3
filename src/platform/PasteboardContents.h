#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// What the pasteboard held at one change, as read by a Pasteboard backend: its items, each with
// the types it offers (type identifiers such as "public.utf8-plain-text", in the owner's order)
// and the bytes that could be read for them. A type may be listed without data: it could not be
// read, was too large, or belongs to content that must not be read at all (a concealed offer).
struct PasteboardContents {
    struct Item {
        QStringList types;
        QHash<QString, QByteArray> data;

        bool operator==(const Item&) const = default;
        std::optional<QByteArray> dataForType(const QString& type) const;
    };

    // The change count the read was made for.
    qint64 changeCount = 0;
    QList<Item> items;

    // What the read had to leave out, for the log (types only, never content).
    QStringList oversizedTypes;
    QStringList unreadableTypes;
    bool ownerDidNotAnswer = false;
    bool stoppedAtTotalLimit = false;
    // Set when the offer carried a secret's marker that could not be read (refused, no answer,
    // over its cap): the offer must be handled as concealed. Says why, never what.
    QString concealedReason;
    // Who offered the content, for the log (e.g. "window 0x1a00005, pid 4242, xclip"); never content.
    QString owner;

    bool operator==(const PasteboardContents&) const = default;

    // Every item's types, first occurrence first.
    QStringList types() const;
    bool hasType(const QString& type) const;
    // The first item's data for `type` that is present.
    std::optional<QByteArray> dataForType(const QString& type) const;
    // The text of the UTF-8 plain-text type, else of the plain-text type (read as UTF-8).
    std::optional<QString> string() const;
    // The URLs of every item's file-URL payload (a URI list: one URL a line, '#' lines are
    // comments), in order, as given (not checked to be local files).
    QList<QUrl> fileURLs() const;
    // Total bytes read.
    qint64 byteSize() const;
    bool isEmpty() const { return items.isEmpty(); }

    // Parses the lines of a URI list (RFC 2483).
    static QList<QUrl> parseURIList(const QByteArray& bytes);
};
