#pragma once

#include "ClipboardHistoryManifest.h"

#include <QByteArray>
#include <optional>

// The fast way in for "manifest.json", which is read at every launch and holds one entry per
// clip: a RapidJSON parse straight into catalog entries, without Qt's JSON document in between
// (several times quicker on a history of ten thousand clips). It follows the same rules as
// ClipboardHistoryManifest::fromJson; on anything it does not accept it gives nothing, and the
// caller reads the bytes the usual way, which then decides and explains.
struct ClipboardHistoryManifestReader {
    static std::optional<ClipboardHistoryManifest> read(const QByteArray& bytes);
};
