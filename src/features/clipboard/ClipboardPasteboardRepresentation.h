#pragma once

#include "platform/PasteboardContents.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

struct ClipboardItem;

// The exact content of the pasteboard when a clip was captured: every item and, per item, every
// type with its bytes in the owner's order. Writing it back recreates the same items with the
// same types and bytes, so rich text keeps its formatting, several files stay several files and
// private formats of the source application survive. Marker types are never part of it.
struct ClipboardPasteboardRepresentation {
    struct TypePayload {
        QString typeIdentifier;
        QByteArray data;
        bool operator==(const TypePayload&) const = default;
    };
    struct Item {
        QList<TypePayload> types;
        bool operator==(const Item&) const = default;
    };

    QList<Item> items;

    bool operator==(const ClipboardPasteboardRepresentation&) const = default;

    bool isEmpty() const { return items.isEmpty(); }
    // Some payload is text (UTF-8 plain text, plain text); the bytes are not examined.
    bool containsReadableString() const;
    // Some payload of an image type opens as an image that is not a file-type icon.
    bool containsPasteableImageBitmap() const;
    qint64 byteSize() const;

    // Every non-marker type with non-empty data of every item; items left without payloads are
    // dropped. Nothing when nothing is left.
    static std::optional<ClipboardPasteboardRepresentation> capture(const PasteboardContents& contents);
    // For content that came from another device: one self-contained item holding the text (when
    // there is one) and a materialised image, else the plain capture without file-URL
    // placeholders beside real bitmaps. Image files the content names are read within the limits
    // of ClipboardImageData.
    static std::optional<ClipboardPasteboardRepresentation> captureMaterializedForRemote(const PasteboardContents& contents);
    // A small snapshot for a clip that has none: its text, else a real image thumbnail, else (when
    // it names no file) its title as text.
    static std::optional<ClipboardPasteboardRepresentation> makeFallback(const ClipboardItem& item);
    // Removes file-URL payloads that stand beside a real bitmap in the same item.
    ClipboardPasteboardRepresentation strippingRemoteImageFileURLPlaceholders() const;

    // The items in the form a pasteboard backend writes.
    QList<PasteboardContents::Item> pasteboardItems() const;

    // Whether an image of this pixel size looks like a file-type icon rather than a picture: square
    // (within 8 %) and either at a standard icon edge (16 ... 1024, +-2) or at most 160 pixels.
    // A size that is not positive counts as an icon.
    static bool isLikelyFileTypeIcon(QSize pixelSize);

    // JSON: {"items": [{"types": [{"typeIdentifier": "...", "data": "<base64>"}]}]}. Decoding is
    // strict: every key is required, a null or a value of the wrong form fails the whole snapshot.
    QJsonObject toJson() const;
    static std::optional<ClipboardPasteboardRepresentation> fromJson(const QJsonValue& json, QString* error = nullptr);
};
