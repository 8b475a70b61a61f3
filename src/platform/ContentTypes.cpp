/*
 * Sorts type identifiers, MIME names and local files into content kinds, using Qt's MIME database
 * plus the tables below. A question about an identifier takes up to three steps: the table of
 * abstract identifiers, then the type the database finds, then the bare MIME name; the first step
 * that recognises the identifier gives the final answer, even when that is no. Files are typed
 * either by name, through a per-path cache behind a mutex, or by their first bytes, which can fall
 * back to the name when the file cannot be opened or the caller is the GUI thread.
 */
#include "ContentTypes.h"

#include "PasteboardTypes.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QMimeDatabase& database()
{
    static const QMimeDatabase instance;
    return instance;
}

using Category = ContentTypes::Category;

// Abstract identifiers: no single MIME type, but a category.
struct AbstractRow {
    const char* identifier;
    Category category;
};
// An identifier listed here gets an invalid type from mimeType(), and so no preferred extension;
// conforms() judges it by its category alone.
constexpr std::array<AbstractRow, 14> abstractIdentifiers{{
    {PasteboardTypes::movie, Category::Movie},
    {ContentTypes::video, Category::Movie},
    {"public.audiovisual-content", Category::AudioVisual},
    {ContentTypes::audio, Category::Audio},
    {PasteboardTypes::image, Category::Image},
    {ContentTypes::sourceCode, Category::SourceCode},
    {"public.script", Category::SourceCode},
    {"public.text", Category::Text},
    {PasteboardTypes::plainText, Category::Text},
    {PasteboardTypes::utf8PlainText, Category::Text},
    {"public.spreadsheet", Category::Spreadsheet},
    {"public.presentation", Category::Presentation},
    {"public.archive", Category::Archive},
    {"public.folder", Category::Folder},
}};

// Families the MIME database does not group under one parent.
constexpr std::array<const char*, 40> sourceCodeTypes{
    "text/x-csrc", "text/x-chdr", "text/x-c++src", "text/x-c++hdr", "text/x-objcsrc", "text/x-objc++src",
    "text/x-csharp", "text/x-java", "text/x-kotlin", "text/x-scala", "text/x-go", "text/rust", "text/x-rust",
    "text/x-python", "text/x-python3", "text/x-ruby", "application/x-ruby", "application/x-php", "text/x-php",
    "application/x-perl", "text/x-perl", "text/x-lua", "text/x-swift", "text/x-haskell", "text/x-sql",
    "application/sql", "text/javascript", "application/javascript", "application/x-javascript",
    "application/x-typescript", "text/x-typescript", "text/css", "text/x-scss", "application/x-shellscript",
    "text/x-shellscript", "text/x-makefile", "text/x-cmake", "text/x-dart", "text/x-zig", "application/x-yaml"};

constexpr std::array<const char*, 9> spreadsheetTypes{
    "application/vnd.ms-excel", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/vnd.oasis.opendocument.spreadsheet", "application/vnd.oasis.opendocument.spreadsheet-template",
    "application/x-iwork-numbers-sffnumbers", "application/vnd.apple.numbers", "text/csv",
    "text/tab-separated-values", "application/vnd.ms-excel.sheet.macroenabled.12"};

constexpr std::array<const char*, 7> presentationTypes{
    "application/vnd.ms-powerpoint", "application/vnd.openxmlformats-officedocument.presentationml.presentation",
    "application/vnd.oasis.opendocument.presentation", "application/vnd.oasis.opendocument.presentation-template",
    "application/x-iwork-keynote-sffkey", "application/vnd.apple.keynote",
    "application/vnd.ms-powerpoint.presentation.macroenabled.12"};

// Compressed tars need entries of their own, because listed() compares names and aliases only:
// application/gzip does not cover application/x-compressed-tar.
constexpr std::array<const char*, 14> archiveTypes{
    "application/zip", "application/x-tar", "application/gzip", "application/x-compressed-tar",
    "application/x-bzip2", "application/x-bzip2-compressed-tar", "application/x-xz", "application/x-xz-compressed-tar",
    "application/x-7z-compressed", "application/vnd.rar", "application/x-rar", "application/zstd",
    "application/x-zstd-compressed-tar", "application/x-lzip"};

// By name and alias, not by inheritance: JSON inherits JavaScript and office documents inherit
// ZIP in the MIME database, and neither is source code or an archive to a user.
template<std::size_t N>
bool listed(const QMimeType& type, const std::array<const char*, N>& names)
{
    // The database may hand out a type under its main name while the list holds an alias of it, so
    // both are compared.
    const QStringList aliases = type.aliases();
    for (const char* name : names) {
        const QString listedName = QString::fromLatin1(name);
        if (type.name() == listedName || aliases.contains(listedName))
            return true;
    }
    return false;
}

// Names without a QMimeType have no aliases to consult, so just the exact spellings in the list
// match; text/rust and text/x-rust each need their own entry.
template<std::size_t N>
bool listedByName(const QString& mime, const std::array<const char*, N>& names)
{
    return std::any_of(names.begin(), names.end(), [&mime](const char* name) { return mime == QLatin1String(name); });
}

// The categories told by the top-level type alone (image/, video/, audio/); none for the others.
std::optional<bool> conformsByTopLevel(const QString& top, Category category)
{
    // An empty optional means undecided and sends the caller on to its other rules, while false is
    // final: "video" asked for Audio gives false, "video" asked for Pdf gives none.
    switch (category) {
    case Category::Image:
        return top == QLatin1String("image");
    case Category::Movie:
        return top == QLatin1String("video");
    case Category::Audio:
        return top == QLatin1String("audio");
    case Category::AudioVisual:
        return top == QLatin1String("video") || top == QLatin1String("audio");
    default:
        return std::nullopt;
    }
}

bool conformsByName(const QString& mime, Category category)
{
    const QString top = mime.section(QLatin1Char('/'), 0, 0);
    if (const std::optional<bool> byTop = conformsByTopLevel(top, category))
        return *byTop;
    switch (category) {
    case Category::Text:
        // Unknown text/x-... names of source code are text; other unknown text types too.
        return top == QLatin1String("text");
    default:
        return false;
    }
}

std::optional<Category> abstractCategory(const QString& identifier)
{
    for (const AbstractRow& row : abstractIdentifiers) {
        if (identifier == QLatin1String(row.identifier))
            return row.category;
    }
    return std::nullopt;
}

// Whether the abstract category `owned` lies inside the asked category.
bool categoryWithin(Category owned, Category asked)
{
    if (owned == asked)
        return true;
    // Containment runs one way: public.script (SourceCode) lies within Text, but public.text does
    // not lie within SourceCode.
    switch (asked) {
    case Category::AudioVisual:
        return owned == Category::Movie || owned == Category::Audio;
    case Category::Text:
        return owned == Category::SourceCode || owned == Category::Json;
    default:
        return false;
    }
}

QString topLevel(const QMimeType& type)
{
    return type.name().section(QLatin1Char('/'), 0, 0);
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QMimeType typeOfSpecialFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return database().mimeTypeForName(QStringLiteral("inode/directory"));
    if (S_ISFIFO(mode))
        return database().mimeTypeForName(QStringLiteral("inode/fifo"));
    if (S_ISCHR(mode))
        return database().mimeTypeForName(QStringLiteral("inode/chardevice"));
    if (S_ISBLK(mode))
        return database().mimeTypeForName(QStringLiteral("inode/blockdevice"));
    if (S_ISSOCK(mode))
        return database().mimeTypeForName(QStringLiteral("inode/socket"));
    return {};
}
} // namespace

QMimeType ContentTypes::mimeType(const QString& identifier)
{
    const QString trimmed = identifier.trimmed();
    // Bounded: an identifier is a short name; anything long is garbage from outside.
    if (trimmed.isEmpty() || trimmed.size() > 255 || abstractCategory(trimmed))
        return {};
    // Parameters are cut off, so "text/html; charset=utf-8" is looked up as "text/html".
    const QString mime = PasteboardTypes::mimeForIdentifier(trimmed).section(QLatin1Char(';'), 0, 0).trimmed();
    if (!mime.contains(QLatin1Char('/')))
        return {};
    const QMimeType type = database().mimeTypeForName(mime);
    return type.isValid() ? type : QMimeType();
}

bool ContentTypes::conforms(const QMimeType& type, Category category)
{
    if (!type.isValid())
        return false;
    const QString top = topLevel(type);
    // The test is whether there is an answer, not whether it is yes: image/png asked for Movie
    // leaves here with false.
    if (const std::optional<bool> byTop = conformsByTopLevel(top, category))
        return *byTop;
    switch (category) {
    case Category::Image:
    case Category::Movie:
    case Category::Audio:
    case Category::AudioVisual:
        return false; // answered by the top-level type above
    case Category::Pdf:
        return type.inherits(QStringLiteral("application/pdf"));
    case Category::Text:
        return type.inherits(QStringLiteral("text/plain"));
    case Category::SourceCode:
        return listed(type, sourceCodeTypes);
    case Category::Json:
        return type.inherits(QStringLiteral("application/json"));
    case Category::Spreadsheet:
        return listed(type, spreadsheetTypes);
    case Category::Presentation:
        return listed(type, presentationTypes);
    case Category::Archive:
        return listed(type, archiveTypes);
    case Category::Folder:
        return type.inherits(QStringLiteral("inode/directory"));
    }
    return false;
}

bool ContentTypes::conforms(const QString& identifier, Category category)
{
    const QString trimmed = identifier.trimmed();
    // Must come first: mimeType() gives an invalid type for abstract identifiers, and they would
    // then be judged as bare MIME names.
    if (const std::optional<Category> owned = abstractCategory(trimmed))
        return categoryWithin(*owned, category);
    if (const QMimeType type = mimeType(trimmed); type.isValid())
        return conforms(type, category);
    // A MIME name the database does not know (text/x-swift): by its name alone.
    const QString mime = PasteboardTypes::mimeForIdentifier(trimmed).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    // mimeType() gives the same invalid type for overlong and for unknown names, so the length
    // limit is applied again here.
    if (mime.size() > 255 || !mime.contains(QLatin1Char('/')))
        return false;
    switch (category) {
    case Category::Image:
    case Category::Movie:
    case Category::Audio:
    case Category::AudioVisual:
    case Category::Text:
        return conformsByName(mime, category);
    case Category::SourceCode:
        // The comparison is case-sensitive and the lists are in lower case, which is why the name
        // was lower-cased: "Text/X-Swift" is found as text/x-swift.
        return listedByName(mime, sourceCodeTypes);
    case Category::Spreadsheet:
        return listedByName(mime, spreadsheetTypes);
    case Category::Presentation:
        return listedByName(mime, presentationTypes);
    case Category::Archive:
        return listedByName(mime, archiveTypes);
    // Pdf, Json and Folder rest on the database's inheritance, which a name it does not know
    // cannot have.
    default:
        return false;
    }
}

std::optional<QString> ContentTypes::preferredExtension(const QString& identifier)
{
    const QString suffix = mimeType(identifier).preferredSuffix().trimmed();
    if (suffix.isEmpty())
        return std::nullopt;
    return suffix;
}

QMimeType ContentTypes::typeOfFileByName(const QString& path)
{
    if (path.isEmpty())
        return database().mimeTypeForName(QStringLiteral("application/octet-stream"));
    // The lock is not held during the lookup, so two threads may work out the same path at once;
    // the second insert merely replaces an equal value. Entries depend on the path text alone and
    // do not go stale when the file changes.
    static QMutex mutex;
    static QHash<QString, QMimeType> cache;
    {
        const QMutexLocker lock(&mutex);
        const auto found = cache.constFind(path);
        if (found != cache.constEnd())
            return *found;
    }
    // Matching by extension does not look at the disk, so without the slash a folder such as
    // "/home/docs" would be typed like a file with no extension.
    const QMimeType type = path.endsWith(QLatin1Char('/')) ? database().mimeTypeForName(QStringLiteral("inode/directory"))
                                                           : database().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QMutexLocker lock(&mutex);
    // Emptying comes before the insert, so the cache never exceeds the limit: with 2048 entries
    // stored, the next new path clears them and leaves 1.
    if (cache.size() >= fileNameCacheLimit)
        cache.clear();
    cache.insert(path, type);
    return type;
}

QMimeType ContentTypes::typeOfFileByContent(const QString& path)
{
    if (path.isEmpty() || onGuiThread())
        return typeOfFileByName(path);
    const QByteArray encoded = QFile::encodeName(path);
    // Non-blocking, so that a FIFO that slipped in between the checks cannot hold the thread.
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        struct stat info;
        // A failed open still leaves the kind of file to find out: stat() needs no read permission
        // on the file itself, so a socket, which cannot be opened this way, or a folder closed to
        // reading is still recognised.
        if (::stat(encoded.constData(), &info) == 0) {
            if (const QMimeType special = typeOfSpecialFile(info.st_mode); special.isValid())
                return special;
        }
        return database().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    }
    struct stat info;
    // Asking the descriptor instead of the path describes the file that was really opened, even if
    // the path has been replaced since. Folders open read-only without error and are sorted out
    // here.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        // fstat() is repeated because the branch is also entered when the first call failed and
        // left info unset.
        const QMimeType special = ::fstat(descriptor, &info) == 0 ? typeOfSpecialFile(info.st_mode) : QMimeType();
        ::close(descriptor);
        return special.isValid() ? special : database().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    }
    // The MIME database's magic rules look at the first few KiB.
    QByteArray head(16 * 1024, Qt::Uninitialized);
    qsizetype filled = 0;
    // read() may return less than asked, so the loop goes on until 16384 bytes are in, the file
    // ends or an error comes. A 100-byte file gives 100, then 0, and filled stays 100.
    while (filled < head.size()) {
        const ssize_t got = ::read(descriptor, head.data() + filled, size_t(head.size() - filled));
        if (got <= 0)
            break;
        filled += got;
    }
    ::close(descriptor);
    // The buffer was not initialised, so the bytes past filled are garbage and have to go before
    // the data is matched.
    head.truncate(filled);
    return database().mimeTypeForFileNameAndData(path, head);
}
