#pragma once

#include "features/clipboard/ClipboardPasteboardRepresentation.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The heavy part of a clip: everything that can be large and is only needed when the clip is
// shown in full, previewed or copied back. Kept under the clip's id by the payload cache and the
// history; it carries no id of its own.
struct ClipboardItemPayload {
    std::optional<QString> preview;
    std::optional<QByteArray> thumbnailData;
    std::optional<QString> thumbnailUTI;
    std::optional<QByteArray> sourceIconData;
    std::optional<ClipboardPasteboardRepresentation> pasteboardRepresentation;

    bool operator==(const ClipboardItemPayload&) const = default;

    // Keys are the field names; absent fields have no key. No history file holds a bare payload
    // (heavy content is stored inside full clip records); the form exists for diagnostics and
    // tests.
    QJsonObject toJson() const;
    static std::optional<ClipboardItemPayload> fromJson(const QJsonValue& json, QString* error = nullptr);
};
