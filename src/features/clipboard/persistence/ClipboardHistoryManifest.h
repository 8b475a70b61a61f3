#pragma once

#include "ClipboardCatalogEntry.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// The content of "clipboard-history/manifest.json": the light catalog of the whole history in
// list order (the first entry is the top of the list). `version` and `chunkSize` are carried
// forward as found; nothing reads them. `journal` (optional) is the token of the change journal
// that continues this manifest (ClipboardHistoryJournal); a loader that does not know the key
// reads the manifest as it stands.
struct ClipboardHistoryManifest {
    static constexpr qint64 currentVersion = 3;
    static constexpr qint64 itemsPerChunk = 250;

    qint64 version = currentVersion;
    qint64 chunkSize = itemsPerChunk;
    QList<ClipboardCatalogEntry> entries;
    QString journal;

    bool operator==(const ClipboardHistoryManifest&) const = default;

    // {"chunkSize": ..., "entries": [...], "journal": ..., "version": ...}. All keys but "journal"
    // are required; one entry that does not decode fails the whole manifest; unknown keys are
    // ignored.
    QJsonObject toJson() const;
    static std::optional<ClipboardHistoryManifest> fromJson(const QJsonValue& json, QString* error = nullptr);

    // The file's bytes (pretty-printed, sorted keys) and their reading.
    QByteArray serialize() const;
    static std::optional<ClipboardHistoryManifest> parse(const QByteArray& bytes, QString* error = nullptr);
};
