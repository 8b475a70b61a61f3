#pragma once

#include <QMimeType>
#include <QString>
#include <optional>

// What kind of content a type identifier or a file names, answered from the shared MIME database
// (shared-mime-info). A type identifier is one of PasteboardTypes' identifiers, one of the
// abstract identifiers below ("public.movie", "public.audio", "public.source-code", ...) or a MIME
// name, which passes as it is.
//
// Conformance follows the MIME database's inheritance and top-level types, with explicit lists
// where the database has no common parent (source code, spreadsheets, presentations, archives).
//
// Threads: every function may run on any thread. typeOfFileByName never touches the disk and is
// what the GUI thread uses (cached per path); typeOfFileByContent reads the file's first bytes and
// must run off the GUI thread (called on it, it answers by name).
struct ContentTypes {
    // Identifiers beside PasteboardTypes' own that clips and other programs name.
    static constexpr const char* video = "public.video";
    static constexpr const char* audio = "public.audio";
    static constexpr const char* mpeg4Movie = "public.mpeg-4";
    static constexpr const char* quickTimeMovie = "com.apple.quicktime-movie";
    static constexpr const char* json = "public.json";
    static constexpr const char* sourceCode = "public.source-code";

    enum class Category {
        Image,
        Movie, // video with or without sound
        Audio,
        AudioVisual, // Movie or Audio: what a media player plays
        Pdf,
        Text,
        SourceCode,
        Json,
        Spreadsheet,
        Presentation,
        Archive,
        Folder,
    };

    // The MIME type of an identifier; invalid for abstract identifiers and unknown names.
    static QMimeType mimeType(const QString& identifier);
    // Whether the identifier (or MIME name) conforms to the category.
    static bool conforms(const QString& identifier, Category category);
    static bool conforms(const QMimeType& type, Category category);
    // The file name extension content of this type is usually saved under, without the dot.
    static std::optional<QString> preferredExtension(const QString& identifier);

    // A local file's type from its name alone (folders by a trailing slash only); cached per path.
    static QMimeType typeOfFileByName(const QString& path);
    // A local file's type from its name and first bytes. Only regular files are opened (without
    // blocking: a FIFO or a device is typed by what it is); off the GUI thread only.
    static QMimeType typeOfFileByContent(const QString& path);

    // Bound of the per-path cache; it is emptied when full.
    static constexpr int fileNameCacheLimit = 2048;
};
