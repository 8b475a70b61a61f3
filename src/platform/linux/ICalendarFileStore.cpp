/*
 * Finds calendars as .ics files in a few fixed folders and in folders named by a preference, and
 * answers queries for the events of a time window. A query passes through scan(), which finds and
 * watches the folders, loadFile(), which parses what changed, and windowEventsOf(), which expands
 * repeats into single occurrences and keeps them beside the parsed file; the lists are then joined
 * and sorted by start. If nothing has changed since the same question was last asked, events()
 * hands back its last answer. m_mutex guards the consent, the findings of the last scan and the
 * counters. The cache, the watches and the last answer are used without it, so calendars(),
 * events() and requestFullAccess() must not overlap.
 */
#include "ICalendarFileStore.h"

#include "platform/AppFolder.h"
#include "platform/KeyValueStore.h"
#include "utilities/Logger.h"

#include <libical/ical.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSemaphore>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

KALVOR_DECLARE_LOGGER(log, "CalendarService")

namespace {
// libical is opened by name when the first calendar file is parsed, not linked: loading it at start
// would cost every launch its relocations for a store that reads files only once calendars are
// allowed. Never closed.
#define KALVOR_ICAL_ENTRIES(X)           \
    X(icalcomponent_free)                \
    X(icalcomponent_get_description)     \
    X(icalcomponent_get_first_component) \
    X(icalcomponent_get_first_property)  \
    X(icalcomponent_get_location)        \
    X(icalcomponent_get_next_component)  \
    X(icalcomponent_get_next_property)   \
    X(icalcomponent_get_status)          \
    X(icalcomponent_get_summary)         \
    X(icalcomponent_get_timezone)        \
    X(icalcomponent_get_uid)             \
    X(icalcomponent_isa)                 \
    X(icaldurationtype_as_int)           \
    X(icalerror_set_errors_are_fatal)    \
    X(icalparameter_get_tzid)            \
    X(icalparser_parse_string)           \
    X(icalproperty_get_dtend)            \
    X(icalproperty_get_dtstart)          \
    X(icalproperty_get_duration)         \
    X(icalproperty_get_exdate)           \
    X(icalproperty_get_first_parameter)  \
    X(icalproperty_get_property_name)    \
    X(icalproperty_get_rdate)            \
    X(icalproperty_get_recurrenceid)     \
    X(icalproperty_get_rrule)            \
    X(icalproperty_get_url)              \
    X(icalproperty_get_value_as_string)  \
    X(icalrecur_iterator_free)           \
    X(icalrecur_iterator_new)            \
    X(icalrecur_iterator_next)           \
    X(icalrecur_iterator_set_start)      \
    X(icaltime_as_timet_with_zone)       \
    X(icaltime_is_null_time)             \
    X(icaltime_is_utc)                   \
    X(icaltime_is_valid_time)            \
    X(icaltime_null_time)

// A table of pointers that carry the libical functions' own names; decltype takes each type from
// the header, so pointer and declaration cannot disagree. A further libical call needs its name in
// KALVOR_ICAL_ENTRIES and is then made through ical().
struct ICalLibrary {
#define KALVOR_ICAL_MEMBER(name) decltype(&::name) name = nullptr;
    KALVOR_ICAL_ENTRIES(KALVOR_ICAL_MEMBER)
#undef KALVOR_ICAL_MEMBER
    bool ready = false;

    // The library, opened on the first call (from any thread); none when it cannot be opened.
    static const ICalLibrary* get()
    {
        // A function-local static is initialised once even when several threads arrive together. A
        // failed load is kept too: ready stays false, and later calls return null without another
        // try or another log line.
        static const ICalLibrary library = load();
        return library.ready ? &library : nullptr;
    }

private:
    static ICalLibrary load();
};

ICalLibrary ICalLibrary::load()
{
    ICalLibrary library;
    // RTLD_NOW makes a library with unresolved symbols fail here rather than in the middle of a
    // later call. RTLD_LOCAL keeps its symbols from resolving those of libraries loaded
    // afterwards.
    void* handle = dlopen(KALVOR_LIBICAL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        log().error(QStringLiteral("Calendar files cannot be read: %1").arg(QString::fromLocal8Bit(dlerror())));
        return library;
    }
    bool complete = true;
// Once one lookup fails, complete stays false for the rest of the list. The pointers found by then
// are not handed out, because ready is set only after the check below.
#define KALVOR_ICAL_RESOLVE(name)                                             \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    complete = complete && library.name;
    KALVOR_ICAL_ENTRIES(KALVOR_ICAL_RESOLVE)
#undef KALVOR_ICAL_RESOLVE
    if (!complete) {
        log().error(QStringLiteral("Calendar files cannot be read: this %1 lacks an entry point").arg(QString::fromLatin1(KALVOR_LIBICAL_SONAME)));
        return library;
    }
    // A malformed file is reported through the parse result, never by ending the process.
    library.icalerror_set_errors_are_fatal(0);
    library.ready = true;
    return library;
}

// Only where a parsed component exists, so the library is open.
const ICalLibrary& ical()
{
    // There is no null check here, so a non-null ICalLibrary::get() must come first; loadFile()
    // makes that test before it parses.
    return *ICalLibrary::get();
}
} // namespace

namespace {
struct ComponentDeleter {
    // unique_ptr does not call its deleter for a null pointer, so an entry without a parsed tree
    // can be destroyed even when libical could not be opened.
    void operator()(icalcomponent* component) const { ical().icalcomponent_free(component); }
};
using ComponentPointer = std::unique_ptr<icalcomponent, ComponentDeleter>;

// Null becomes an empty string; other text is cut to `limit` UTF-16 units. A UTF-8 character takes
// at most four bytes, so limit * 4 bytes are enough to look at: with a limit of 256 that is 1024
// bytes, and a sequence broken at that point lies beyond the 256 units kept.
QString text(const char* value, qsizetype limit = ICalendarFileStore::maxTextCharacters)
{
    if (!value)
        return {};
    const qsizetype length = qsizetype(qstrnlen(value, size_t(limit) * 4));
    return QString::fromUtf8(value, length).left(limit);
}

// Keeps a missing property (no value) apart from one that is present but empty (an empty string),
// which text() alone would merge.
std::optional<QString> optionalText(const char* value, qsizetype limit = ICalendarFileStore::maxTextCharacters)
{
    if (!value)
        return std::nullopt;
    return text(value, limit);
}

// Reads #RRGGBB, #RRGGBBAA or a colour name known to QColor. The long form is taken apart by hand
// because QColor expects the alpha first: `#FF000080` gives rgb 0xFF0000 and alpha 0x80, so a red
// with alpha 128.
std::optional<QColor> colorFromText(const QString& value)
{
    const QString trimmed = value.trimmed().left(64);
    if (trimmed.startsWith(QLatin1Char('#')) && (trimmed.size() == 7 || trimmed.size() == 9)) {
        bool ok = false;
        const uint rgb = trimmed.mid(1, 6).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        int alpha = 255;
        if (trimmed.size() == 9) {
            alpha = int(trimmed.mid(7, 2).toUInt(&ok, 16));
            if (!ok)
                return std::nullopt;
        }
        return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff), alpha);
    }
    // Other forms with a leading #, such as #RGB, end here and do not reach QColor, which would
    // accept some of them.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QColor named = QColor::fromString(trimmed);
    if (!named.isValid())
        return std::nullopt;
    return named;
}

// The first line of a small metadata file (displayname, color), if readable.
std::optional<QString> metadataLine(const QString& path)
{
    QFile file(path);
    const QFileInfo info(path);
    // Kind and size are tested before open(), so a folder or a FIFO with this name is not opened.
    // read() has its own limit, which holds even if the file has grown since the size was taken.
    if (!info.isFile() || info.size() > 4096 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString line = QString::fromUtf8(file.read(4096)).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line.left(256);
}

// How a property's wall times become instants.
struct EventZone {
    enum class Kind { utc,
                      vtimezone,
                      system,
                      floating };
    // Floating is both the default and the fallback: zoneOf() leaves it in place when a property
    // names no zone or an unknown one, and instantOf() then reads the time in the user's zone.
    Kind kind = Kind::floating;
    // Belongs to the parsed calendar, so it must not be used once that file's component tree is
    // freed.
    icaltimezone* ical = nullptr;
    QTimeZone system;
};

// A wall time that a daylight-saving change skips is read with the offset before the change (as
// RFC 5545 says), so an occurrence that falls into the gap is moved, not lost.
QDateTime inZone(QDate date, QTime time, const QTimeZone& zone)
{
    QDateTime result(date, time, zone);
    if (result.isValid())
        return result;
    // Worked through for 02:30 in New York on 10 March 2024, when Qt reports it as invalid: the
    // day before has the offset -18000 s, so 02:30 read as UTC plus 18000 s is 07:30 UTC, which
    // the zone shows as 03:30.
    const QDateTime dayBefore(date.addDays(-1), time, zone);
    if (!dayBefore.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-dayBefore.offsetFromUtc()).toTimeZone(zone);
}

// Turns libical's calendar fields into an instant, or an invalid QDateTime when they name no real
// date; callers test isValid(). A date without a time ignores the property's zone and becomes the
// start of that day in the user's zone, so an all-day event stays on its own date wherever the
// user is.
QDateTime instantOf(const icaltimetype& wall, const EventZone& zone, const QTimeZone& userZone)
{
    const QDate date(wall.year, wall.month, wall.day);
    if (!date.isValid())
        return {};
    if (wall.is_date)
        return date.startOfDay(userZone);
    // A leap second is written as 60, which QTime does not accept, so it is read as 59.
    const QTime time(wall.hour, wall.minute, std::min(wall.second, 59));
    switch (zone.kind) {
    case EventZone::Kind::utc:
        return QDateTime(date, time, QTimeZone::utc());
    case EventZone::Kind::vtimezone: {
        // The zone is passed as an argument, so the copy's own zone pointer is cleared and
        // zone.ical alone decides how the fields are read.
        icaltimetype local = wall;
        local.zone = nullptr;
        const time_t seconds = ical().icaltime_as_timet_with_zone(local, zone.ical);
        const QDateTime result = QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc());
        return result.isValid() ? result : QDateTime();
    }
    case EventZone::Kind::system:
        return inZone(date, time, zone.system);
    case EventZone::Kind::floating:
        return inZone(date, time, userZone);
    }
    return {};
}

// A small bound on the nesting of components (each BEGIN line opens one), checked before libical
// sees the text, so freeing the parsed tree can never run out of stack.
bool nestingWithinBound(const QByteArray& data, int maxDepth)
{
    // Stray END lines cannot buy extra depth, because the count stops at zero. With a bound of 2,
    // the lines END, END, BEGIN, BEGIN, BEGIN give 0, 0, 1, 2, 3, and the last one is refused. A
    // depth equal to the bound still passes.
    int depth = 0;
    qsizetype lineStart = 0;
    while (lineStart < data.size()) {
        qsizetype lineEnd = data.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = data.size();
        const char* line = data.constData() + lineStart;
        const qsizetype length = lineEnd - lineStart;
        if (length >= 6 && qstrnicmp(line, "BEGIN:", 6) == 0) {
            if (++depth > maxDepth)
                return false;
        } else if (length >= 4 && qstrnicmp(line, "END:", 4) == 0) {
            depth = std::max(0, depth - 1);
        }
        lineStart = lineEnd + 1;
    }
    return true;
}

// Made of the first 16 hex digits of the path's SHA-1, a dash and the event's position in the
// file, so an unchanged file gives the same identifiers from run to run. Moving the file, or
// putting another event before this one, changes them.
QString stableItemIdentifier(const QString& path, int position)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16))
           + QLatin1Char('-') + QString::number(position);
}

// The window is half open. For 09:00 to 10:00, an event from 08:00 to 09:00 is outside and one
// from 09:59 to 11:00 is inside. An event of no length needs its own test: at 09:00 it is inside,
// although its end is not after the window's start, and at 10:00 it is outside.
bool overlapsWindow(const QDateTime& start, const QDateTime& end, const QDateTime& windowStart, const QDateTime& windowEnd)
{
    if (start == end)
        return start >= windowStart && start < windowEnd;
    return start < windowEnd && end > windowStart;
}

// File systems whose changes inotify reports in full. Network and FUSE mounts can change without a
// notice, so their folders are always checked file by file.
bool noticesAreComplete(long type)
{
    switch (type) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case 0x2fc12fc1: // zfs
    case 0xca451a4e: // bcachefs
    case REISERFS_SUPER_MAGIC:
    case 0x3153464a: // jfs
        return true;
    default:
        // An unlisted type counts as incomplete. A wrong "false" costs some extra checks, while a
        // wrong "true" would let events() repeat an outdated answer.
        return false;
    }
}

// A folder's `.ics` files (not hidden, regular or linking to a regular file), sorted, and whether it
// holds the collection's metadata files.
struct FolderListing {
    // Tells a folder that could not be opened from one that is merely empty; scan() does not rely
    // on notices after the first kind.
    bool opened = false;
    QStringList files;
    bool hasMetadata = false;
    // The target of a link can change in a folder nobody watches, so a single linked calendar file
    // makes the whole scan's notices incomplete.
    bool hasLinks = false;
    bool truncated = false;
};

FolderListing listFolder(const QString& folder, int maxFiles)
{
    FolderListing listing;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return listing;
    listing.opened = true;
    const int fd = ::dirfd(dir);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        const size_t length = strlen(name);
        if (length >= 4 && qstricmp(name + length - 4, ".ics") == 0) {
            // d_type saves a stat call for ordinary files. Some file systems report DT_UNKNOWN,
            // and a link says nothing about its target, so these two are looked up; fstatat() with
            // flags 0 follows the link.
            bool regular = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat info { };
                regular = ::fstatat(fd, name, &info, 0) == 0 && S_ISREG(info.st_mode);
                listing.hasLinks = listing.hasLinks || entry->d_type == DT_LNK;
            }
            if (!regular)
                continue;
            if (listing.files.size() >= maxFiles) {
                listing.truncated = true;
                break;
            }
            listing.files.append(prefix + QFile::decodeName(name));
        } else if (qstrcmp(name, "displayname") == 0 || qstrcmp(name, "color") == 0) {
            listing.hasMetadata = true;
        }
    }
    if (listing.truncated) {
        // The rest of the folder is not read: look for the metadata files by name.
        struct stat info { };
        listing.hasMetadata = listing.hasMetadata || ::fstatat(fd, "displayname", &info, 0) == 0 || ::fstatat(fd, "color", &info, 0) == 0;
    }
    ::closedir(dir);
    // readdir() gives names in no fixed order. Sorting settles which file supplies a calendar's
    // name and how events with equal starts are ordered.
    listing.files.sort();
    return listing;
}

// The threads that help the calendar workers parse and expand files, shared by every store of the
// process so their threads (and their heaps) outlive one store.
QThreadPool& parsePool()
{
    // Held by a pointer that is never deleted, so no pool destructor runs when the process ends.
    // An idle thread ends after 60000 ms and is started again on demand.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(ICalendarFileStore::parseThreadCount());
        created->setExpiryTimeout(60000);
        return created;
    }();
    return *pool;
}

// Runs `body(i)` for i in [0, count) on the calling thread and whichever of the pool's threads are
// free now; returns when all are done. A busy pool never delays it: the calling thread does what
// no helper takes. Small counts run on the calling thread alone.
void parallelFor(QThreadPool& pool, qsizetype count, const std::function<void(qsizetype)>& body)
{
    // One helper for each eight items, up to the pool's size. With a pool of four, 7 items give no
    // helper, 20 give two and 100 give four.
    const int wanted = int(std::min<qsizetype>(pool.maxThreadCount(), count / 8));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        // fetch_add() hands each index to one thread, so body(i) runs once for each i, in no fixed
        // order and alongside other indices. The body must therefore touch only the data of its
        // own index, or lock what it shares.
        for (qsizetype i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            body(i);
    };
    QSemaphore done;
    int helpers = 0;
    for (int h = 0; h < wanted; ++h) {
        const bool started = pool.tryStart([&] {
            work();
            done.release();
        });
        if (!started)
            break;
        ++helpers;
    }
    work();
    // The helpers hold next, done and body by reference, so this wait must finish before the
    // function returns. It counts the helpers that really started; waiting for `wanted` would
    // block for ever when the pool was busy.
    done.acquire(helpers);
}
}

// One calendar found by a scan: a folder of .ics files, or a single file when isFolder is false.
// One that cannot be read stays in the list with no files and readable set to false.
struct ICalendarFileStore::Source {
    QString path;
    bool isFolder = true;
    bool exists = true;
    bool readable = true;
    QString name;
    std::optional<QColor> color;
    // Set when the name comes from outside the .ics files; a name found inside one then does not
    // replace it. colorFromMetadata does the same for the colour.
    bool nameFromMetadata = false;
    bool colorFromMetadata = false;
    QStringList files;
};

// What is remembered of one path between queries: a fingerprint (size, time, inode, device), the
// parsed tree and the last expanded span. Failures are remembered as well, so a broken file is not
// parsed again until its fingerprint changes or a notice names it.
struct ICalendarFileStore::CachedFile {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool failed = false;
    // Problems inside the file are logged during its first expansion only. A new parse makes a new
    // entry, so they are logged again once the file has changed.
    bool issuesLogged = false;
    QList<icalcomponent*> calendars; // VCALENDARs inside `root`
    ComponentPointer root;
    std::optional<QString> calendarName;
    std::optional<QColor> calendarColor;
    // The occurrences of a span of time (the last window asked for and some days after it), with
    // what they depend on: an unchanged file asked for a window inside the span is answered by
    // filtering them. A file where an expansion bound cut occurrences off keeps only the exact
    // window, since a wider span could have spent the bound elsewhere.
    struct Window {
        QByteArray zone;
        QString calendarTitle;
        std::optional<QColor> calendarColor;
        bool operator==(const Window&) const = default;
    };
    // spanEvents may be used only while this key matches: title and colour are copied into each
    // stored event, and the zone decides where all-day and floating events begin.
    std::optional<Window> window;
    QDateTime spanStart;
    QDateTime spanEnd;
    bool exactSpanOnly = false;
    QList<CalendarStoreEvent> spanEvents;
};

// The state of a path as the scan saw it, including that it was missing. inotify cannot watch a
// path that does not exist, so comparing anchors is how a root folder that appears later gets
// noticed. The mode is part of it, so a change of permissions counts too.
struct ICalendarFileStore::Anchor {
    QString path;
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint32 mode = 0;
    bool operator==(const Anchor&) const = default;

    static Anchor of(const QString& path)
    {
        Anchor anchor;
        anchor.path = path;
        struct stat info { };
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            anchor.exists = true;
            anchor.device = info.st_dev;
            anchor.inode = info.st_ino;
            anchor.size = info.st_size;
            anchor.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
            anchor.mode = info.st_mode;
        }
        return anchor;
    }
};

struct ICalendarFileStore::Answer {
    QDateTime start;
    QDateTime end;
    QByteArray zone;
    QList<CalendarStoreEvent> events;
};

// System zones by name and the unknown names already logged, shared by the pool's threads.
struct ICalendarFileStore::ZoneBook {
    QMutex mutex;
    QHash<QString, QTimeZone> zones;
    QSet<QString> logged;

    // An unknown name is stored as an invalid zone, so it is looked up once and logged once. The
    // zone is returned by value, because another thread's insert may move the hash's entries as
    // soon as the lock is released.
    QTimeZone zone(const QString& name)
    {
        QMutexLocker lock(&mutex);
        auto found = zones.find(name);
        if (found == zones.end())
            found = zones.insert(name, QTimeZone(name.toUtf8()));
        if (!found->isValid() && !logged.contains(name)) {
            logged.insert(name);
            log().warning(QStringLiteral("Unknown time zone \"%1\"; its times are read as floating").arg(name));
        }
        return *found;
    }
};

struct ICalendarFileStore::ScanResult {
    QList<Source> sources;
    QStringList watched;
    bool anyExists = false;
    bool anyReadable = false;
    // Every folder read is watched, on a file system that reports all changes, and no calendar
    // file is a link: while no notice arrives, nothing the scan saw has changed.
    bool noticesComplete = true;
    // The folders this scan watched or tried to watch. Watches left over from earlier scans for
    // folders not in this set are removed at the end of scan().
    QSet<QString> readFolders;
    QList<Anchor> anchors;
};

ICalendarFileStore::ICalendarFileStore(KeyValueStore& preferences, Locations locations)
    : m_preferences(preferences)
    , m_locations(std::move(locations))
{
    // Without a stored answer the consent counts as not given.
    m_consent = preferences.boolValue(consentKey()).value_or(false);
    m_zones = std::make_unique<ZoneBook>();
    // IN_NONBLOCK is what lets drainChangeNotices() read until the queue is empty and then stop; a
    // blocking descriptor would hang there. IN_CLOEXEC keeps the descriptor out of programs this
    // process starts.
    m_notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_notices < 0)
        log().info(QStringLiteral("No inotify for calendar folders (%1); every query checks each file").arg(QString::fromLocal8Bit(strerror(errno))));
}

ICalendarFileStore::~ICalendarFileStore()
{
    if (m_notices >= 0)
        ::close(m_notices);
}

ICalendarFileStore::Locations ICalendarFileStore::standardLocations(const KeyValueStore& preferences)
{
    Locations locations;
    locations.home = QDir::homePath();
    locations.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    locations.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    locations.extraFolders = foldersFromPreference(preferences.value(foldersKey()));
    return locations;
}

// Splits a colon-separated list and keeps absolute paths, up to maxCollections. "/a:/b/:c" gives
// "/a" and "/b", while "c" is logged and left out. cleanPath() drops the trailing slash, so the
// folder is spelled one way in the watch maps and in the file paths built from it.
QStringList ICalendarFileStore::foldersFromPreference(const QVariant& value)
{
    QStringList folders;
    if (!value.isValid())
        return folders;
    const std::optional<QString> raw = KeyValueStore::toText(value);
    if (!raw) {
        log().warning(QStringLiteral("kalvor.calendarFolders is not a text; ignored"));
        return folders;
    }
    for (const QString& part : raw->split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(part) && folders.size() < maxCollections)
            folders.append(QDir::cleanPath(part));
        else
            log().warning(QStringLiteral("kalvor.calendarFolders: ignored an entry that is not an absolute path"));
    }
    return folders;
}

// Missing consent is reported before anything else. After that the answer rests on the last
// recorded scan: denied needs sources that exist with none of them readable, so having no
// calendars at all still counts as full access.
CalendarStoreAuthorization ICalendarFileStore::authorizationStatus() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_consent)
        return CalendarStoreAuthorization::notDetermined;
    if (m_anySourceExists && !m_anySourceReadable)
        return CalendarStoreAuthorization::denied;
    return CalendarStoreAuthorization::fullAccess;
}

// Says where to put calendars, so that someone who has none yet knows what Connect looks for.
QString ICalendarFileStore::noSourceMessage() const
{
    if (m_locations.dataHome.isEmpty())
        return QStringLiteral("No calendar files were found on this computer");
    const QString folder = QDir(m_locations.dataHome).filePath(QStringLiteral("calendars"));
    return QStringLiteral("Put .ics files in a folder under ") + AppFolder::displayPath(folder, m_locations.home);
}

// Grants access for this run when a scan finds something readable, and otherwise returns a message
// that says where to put files. The grant lives in memory until commitAccessGrant() writes it to
// the preferences. recordScan() takes m_mutex itself, so the lock here comes after it.
CalendarStoreAccessReply ICalendarFileStore::requestFullAccess()
{
    const ScanResult result = scan();
    recordScan(result);
    if (!result.anyReadable)
        return {false, noSourceMessage()};
    QMutexLocker lock(&m_mutex);
    m_consent = true;
    return {true, std::nullopt};
}

void ICalendarFileStore::commitAccessGrant()
{
    m_preferences.setValue(consentKey(), true);
    m_preferences.sync();
    QMutexLocker lock(&m_mutex);
    m_consent = true;
}

QStringList ICalendarFileStore::watchedFolders() const
{
    QMutexLocker lock(&m_mutex);
    return m_watched;
}

int ICalendarFileStore::lastParsedFileCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastParsed;
}

int ICalendarFileStore::parseThreadCount()
{
    // Leaves a core for the calling thread, which works too: 4 cores give 3 helpers and 16 give 4.
    // A single core would give 0, which is raised to 1.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

bool ICalendarFileStore::lastQueryReusedResult() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastReused;
}

// A false result does not stop the scan. It makes the caller mark the notices as incomplete, so
// the folder's files are checked on each query instead.
bool ICalendarFileStore::watchFolder(const QString& folder)
{
    if (m_notices < 0)
        return false;
    const QByteArray encoded = QFile::encodeName(folder);
    struct statfs fs { };
    if (::statfs(encoded.constData(), &fs) != 0 || !noticesAreComplete(long(fs.f_type)))
        return false;
    const uint32_t mask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
                          | IN_MOVE_SELF | IN_ONLYDIR;
    // Adding a folder that is already watched returns its existing descriptor, so calling this on
    // each scan is harmless and the two maps simply get the same pair again.
    const int descriptor = ::inotify_add_watch(m_notices, encoded.constData(), mask);
    if (descriptor < 0)
        return false;
    m_watchFolders.insert(descriptor, folder);
    m_watchByFolder.insert(folder, descriptor);
    return true;
}

// Empties the inotify queue into m_changedFiles and says whether anything was in it. Without
// inotify it returns true, since nothing can vouch for an unchanged state, and events() then makes
// a full pass each time.
bool ICalendarFileStore::drainChangeNotices()
{
    if (m_notices < 0)
        return true;
    bool any = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(m_notices, buffer, sizeof buffer);
        if (count <= 0)
            break;
        any = true;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Records vary in length: a fixed header and then len bytes that hold the name and its
            // padding. The step is taken before the record is examined, so the `continue` lines
            // below cannot loop on the same one.
            offset += ssize_t(sizeof(inotify_event)) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                // Which files changed is lost: each one is checked by its size and times.
                m_trusted = false;
                continue;
            }
            const QString folder = m_watchFolders.value(event->wd);
            if (event->mask & IN_IGNORED) {
                m_watchFolders.remove(event->wd);
                // The folder may have a newer watch by now. If it was deleted and made again,
                // descriptor 3 may end after the path has been given descriptor 7; the comparison
                // keeps 7 in place.
                if (m_watchByFolder.value(folder, -1) == event->wd)
                    m_watchByFolder.remove(folder);
                continue;
            }
            // The path must be spelled just as listFolder() spells it, because events() and
            // calendars() look it up by string. An event without a name concerns the folder itself
            // and adds no file, but still counts as a change.
            if (!folder.isEmpty() && event->len > 0 && event->name[0])
                m_changedFiles.insert(folder + QLatin1Char('/') + QFile::decodeName(event->name));
        }
    }
    return any;
}

// Stats each anchor anew and stops at the first difference. This covers what inotify does not
// report here, such as missing roots and the settings file that names the single-file calendar.
bool ICalendarFileStore::anchorsUnchanged() const
{
    for (const Anchor& anchor : m_anchors) {
        if (!(Anchor::of(anchor.path) == anchor))
            return false;
    }
    return true;
}

void ICalendarFileStore::recordScan(const ScanResult& result)
{
    QMutexLocker lock(&m_mutex);
    m_anySourceExists = result.anyExists;
    m_anySourceReadable = result.anyReadable;
    m_watched = result.watched;
}

// Walks the roots, lists the calendars in them and brings the inotify watches in line with the
// folders it read. Sources come out in a fixed order: the home root, the data root, the extra
// folders and then the single-file calendar. It changes the watch maps without a lock and leaves
// the rest of its findings to recordScan() and events().
ICalendarFileStore::ScanResult ICalendarFileStore::scan()
{
    ScanResult result;
    QSet<QString> seenFolders;
    QHash<QString, FolderListing> listings;

    // Each folder is watched before it is read, so a change made while it is read is noticed.
    const auto watch = [&](const QString& folder) {
        if (result.readFolders.contains(folder))
            return;
        result.readFolders.insert(folder);
        if (!watchFolder(folder))
            result.noticesComplete = false;
    };
    // Reads a folder once per scan, since isCollection() and addCollection() both ask for it. The
    // reference points into the hash and may dangle after the next insertion, so it must be used
    // up before another folder is listed.
    const auto listing = [&](const QString& folder) -> const FolderListing& {
        auto found = listings.find(folder);
        if (found != listings.end())
            return *found;
        watch(folder);
        FolderListing list = listFolder(folder, maxFilesPerFolder);
        if (list.truncated)
            log().warning(QStringLiteral("A calendar folder holds more than %1 files; the rest are skipped").arg(maxFilesPerFolder));
        if (list.hasLinks || !list.opened)
            result.noticesComplete = false;
        return *listings.insert(folder, std::move(list));
    };
    const auto listFiles = [&](const QString& folder) { return listing(folder).files; };
    const auto isCollection = [&](const QString& folder) {
        const FolderListing& list = listing(folder);
        return !list.files.isEmpty() || list.hasMetadata;
    };
    const auto addCollection = [&](const QString& folder) {
        // The canonical path makes a folder reached twice, say directly and through a link, count
        // once. It is empty when the folder no longer exists.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seenFolders.contains(canonical) || result.sources.size() >= maxCollections)
            return;
        seenFolders.insert(canonical);
        Source source;
        source.path = folder;
        const QFileInfo info(folder);
        // Listing a folder needs read permission and reaching the files in it needs execute
        // permission, so both are required.
        source.readable = info.isReadable() && info.isExecutable();
        result.anyExists = true;
        result.watched.append(folder);
        if (const auto name = metadataLine(QDir(folder).filePath(QStringLiteral("displayname")))) {
            source.name = *name;
            source.nameFromMetadata = true;
        } else {
            source.name = info.fileName();
        }
        if (const auto color = metadataLine(QDir(folder).filePath(QStringLiteral("color")))) {
            source.color = colorFromText(*color);
            source.colorFromMetadata = source.color.has_value();
        }
        if (source.readable) {
            source.files = listFiles(folder);
            result.anyReadable = true;
        }
        result.sources.append(source);
    };
    // A root holds collections, directly or one level further down (account/calendar).
    const auto addRoot = [&](const QString& root, bool mayBeCollection) {
        // Taken before the check that the root exists, so that a missing root is remembered as
        // missing and its creation ends the reuse of the last answer.
        result.anchors.append(Anchor::of(root));
        const QFileInfo info(root);
        if (!info.isDir())
            return;
        watch(root);
        result.watched.append(root);
        // A root that exists but is closed to the user sets anyExists and not anyReadable. If
        // nothing else is readable, authorizationStatus() can then say denied.
        if (!info.isReadable() || !info.isExecutable()) {
            result.anyExists = true;
            return;
        }
        // An extra folder may itself be a calendar; its subfolders are then not searched. The two
        // standard roots pass false, so files lying directly in them do not make them calendars.
        if (mayBeCollection && isCollection(root)) {
            addCollection(root);
            return;
        }
        const QFileInfoList children = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& child : children) {
            if (result.sources.size() >= maxCollections)
                break;
            // A closed folder cannot be searched for .ics files, so it is taken as an unreadable
            // calendar instead of vanishing. For an open one, isCollection() also places a watch,
            // so a calendar folder created later inside a plain account folder is noticed.
            if (!child.isReadable() || !child.isExecutable() || isCollection(child.filePath())) {
                addCollection(child.filePath());
                continue;
            }
            const QFileInfoList grandChildren = QDir(child.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& grandChild : grandChildren) {
                if (!grandChild.isReadable() || !grandChild.isExecutable() || isCollection(grandChild.filePath()))
                    addCollection(grandChild.filePath());
            }
        }
    };

    if (!m_locations.home.isEmpty())
        addRoot(QDir(m_locations.home).filePath(QStringLiteral(".calendars")), false);
    if (!m_locations.dataHome.isEmpty())
        addRoot(QDir(m_locations.dataHome).filePath(QStringLiteral("calendars")), false);
    for (const QString& folder : std::as_const(m_locations.extraFolders))
        addRoot(folder, true);

    if (!m_locations.dataHome.isEmpty()) {
        const QString folder = QDir(m_locations.dataHome).filePath(QStringLiteral("evolution/calendar/system"));
        const QString path = QDir(folder).filePath(QStringLiteral("calendar.ics"));
        const QString sourceFile = QDir(m_locations.configHome).filePath(QStringLiteral("evolution/sources/system-calendar.source"));
        // Both anchors are recorded whether or not the files exist. For the settings file this is
        // the sole check, as its folder is not watched.
        result.anchors.append(Anchor::of(path));
        result.anchors.append(Anchor::of(sourceFile));
        const QFileInfo info(path);
        if (info.exists()) {
            // The folder is watched and not the file: a watch on a file follows the inode, so it
            // would lose sight of the path when a new file is renamed over it.
            watch(folder);
            Source source;
            source.path = path;
            source.isFolder = false;
            source.readable = info.isFile() && info.isReadable();
            source.name = QStringLiteral("Personal");
            // Name and colour are optional extras. If the settings file is missing, unreadable or
            // 65536 bytes or larger, the defaults stay and a name or colour in the calendar file
            // itself may still be used.
            if (QFileInfo(sourceFile).isReadable() && QFileInfo(sourceFile).size() < 65536) {
                QSettings keys(sourceFile, QSettings::IniFormat);
                const QString name = keys.value(QStringLiteral("Data Source/DisplayName")).toString().trimmed();
                if (!name.isEmpty()) {
                    source.name = name.left(256);
                    source.nameFromMetadata = true;
                }
                if (const auto color = colorFromText(keys.value(QStringLiteral("Calendar/Color")).toString())) {
                    source.color = color;
                    source.colorFromMetadata = true;
                }
            }
            if (source.readable)
                source.files = {path};
            result.anyExists = true;
            result.anyReadable = result.anyReadable || source.readable;
            result.watched.append(folder);
            result.sources.append(source);
        }
    }
    result.watched.removeDuplicates();
    // Folders no longer read are no longer watched.
    for (auto it = m_watchByFolder.begin(); it != m_watchByFolder.end();) {
        // The descriptor is dropped from both maps at once. The IN_IGNORED notice that the kernel
        // sends for it later finds no folder and changes nothing more. Without inotify the map is
        // empty and the loop does not run.
        if (!result.readFolders.contains(it.key())) {
            ::inotify_rm_watch(m_notices, it.value());
            m_watchFolders.remove(it.value());
            it = m_watchByFolder.erase(it);
        } else {
            ++it;
        }
    }
    return result;
}

// Returns the parsed file, or null when it cannot be used, and leaves the outcome in `slot` either
// way. The pointer belongs to the slot and lives until the slot is replaced or erased. It runs on
// pool threads, so two calls must not share a slot, and m_mutex must not be held, because the
// counter below locks it.
ICalendarFileStore::CachedFile* ICalendarFileStore::loadFile(const QString& path, std::unique_ptr<CachedFile>& slot, bool force)
{
    struct stat before { };
    if (::stat(path.toLocal8Bit().constData(), &before) != 0 || !S_ISREG(before.st_mode)) {
        auto& entry = slot;
        // Logged once: the failed entry stays in place, so the next query is silent. A fresh entry
        // has size -1, which no real file matches, so the path is read as soon as it becomes a
        // regular file.
        if (!entry || !entry->failed) {
            log().warning(QStringLiteral("Skipped a calendar entry that is not a regular file: %1").arg(path));
            entry = std::make_unique<CachedFile>();
            entry->failed = true;
        }
        return nullptr;
    }
    const qint64 modifiedNs = qint64(before.st_mtim.tv_sec) * 1000000000 + before.st_mtim.tv_nsec;
    // An equal fingerprint means the earlier result still stands, good or bad. `force` skips this
    // test for files named in a notice, since a rewrite can leave both size and time as they were.
    if (slot && !force && slot->size == before.st_size && slot->modifiedNs == modifiedNs && slot->inode == before.st_ino
        && slot->device == before.st_dev) {
        return slot->failed ? nullptr : slot.get();
    }

    auto entry = std::make_unique<CachedFile>();
    entry->size = before.st_size;
    entry->modifiedNs = modifiedNs;
    entry->inode = before.st_ino;
    entry->device = before.st_dev;
    // Starts as failed and is cleared only on the last step, so each early return below stores a
    // failure together with the fingerprint it belongs to.
    entry->failed = true;
    {
        QMutexLocker lock(&m_mutex);
        ++m_lastParsed;
    }
    // The raw pointer is taken before the move; moving a unique_ptr does not move the object, so
    // it stays valid. `entry` is empty afterwards, so a call to keep() has to be the last use of
    // it.
    const auto keep = [&]() -> CachedFile* {
        CachedFile* kept = entry->failed ? nullptr : entry.get();
        slot = std::move(entry);
        return kept;
    };

    if (before.st_size > maxFileBytes) {
        log().warning(QStringLiteral("Skipped a calendar file larger than %1 MB: %2").arg(maxFileBytes / (1024 * 1024)).arg(path));
        return keep();
    }
    // Non-blocking, so a FIFO that replaced the file between stat and open cannot hang the worker.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        log().warning(QStringLiteral("Could not read a calendar file (%1): %2").arg(QString::fromLocal8Bit(strerror(errno)), path));
        return keep();
    }
    QByteArray data;
    struct stat opened { };
    // The opened file is checked again, as the path may lead to another file than the one stat()
    // saw. The fingerprint is replaced by that of the descriptor, taken before reading, so a later
    // write shows up as a difference on the next query.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size <= maxFileBytes) {
        data.resize(qsizetype(opened.st_size));
        qsizetype total = 0;
        // read() may return less than asked, so it is repeated. A file that shrank meanwhile ends
        // the loop early, and truncate() then drops the bytes that were not filled.
        while (total < data.size()) {
            const ssize_t count = ::read(fd, data.data() + total, size_t(data.size() - total));
            if (count <= 0)
                break;
            total += count;
        }
        data.truncate(total);
        entry->size = opened.st_size;
        entry->modifiedNs = qint64(opened.st_mtim.tv_sec) * 1000000000 + opened.st_mtim.tv_nsec;
        entry->inode = opened.st_ino;
        entry->device = opened.st_dev;
    } else {
        ::close(fd);
        log().warning(QStringLiteral("Skipped a calendar entry that is not a regular file: %1").arg(path));
        return keep();
    }
    ::close(fd);

    if (!nestingWithinBound(data, maxNestingDepth)) {
        log().warning(QStringLiteral("Skipped a calendar file nested too deeply: %1").arg(path));
        return keep();
    }
    if (!ICalLibrary::get())
        return keep(); // said once, when the library could not be opened
    // The parser needs text that ends in a NUL byte, which QByteArray keeps after its data. The
    // nesting check has to come before this call.
    icalcomponent* parsed = ical().icalparser_parse_string(data.constData());
    if (!parsed) {
        log().warning(QStringLiteral("Skipped a calendar file that is not iCalendar: %1").arg(path));
        return keep();
    }
    entry->root.reset(parsed);
    // Text with one top-level calendar gives that component itself. For text with several, libical
    // returns a wrapper, so the calendars are then looked for among its children.
    if (ical().icalcomponent_isa(parsed) == ICAL_VCALENDAR_COMPONENT) {
        entry->calendars.append(parsed);
    } else {
        for (icalcomponent* c = ical().icalcomponent_get_first_component(parsed, ICAL_VCALENDAR_COMPONENT); c;
             c = ical().icalcomponent_get_next_component(parsed, ICAL_VCALENDAR_COMPONENT))
            entry->calendars.append(c);
    }
    if (entry->calendars.isEmpty()) {
        log().warning(QStringLiteral("Skipped a calendar file without a calendar: %1").arg(path));
        entry->root.reset();
        return keep();
    }
    // The first usable name and the first usable colour win across the file's calendars. A blank
    // name or an unreadable colour leaves its field unset, so a later property can still fill it.
    for (icalcomponent* calendar : std::as_const(entry->calendars)) {
        for (icalproperty* p = ical().icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); p;
             p = ical().icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY)) {
            const char* name = ical().icalproperty_get_property_name(p);
            if (!name)
                continue;
            if (!entry->calendarName && qstricmp(name, "X-WR-CALNAME") == 0) {
                const QString value = text(ical().icalproperty_get_value_as_string(p), 256).trimmed();
                if (!value.isEmpty())
                    entry->calendarName = value;
            } else if (!entry->calendarColor && qstricmp(name, "COLOR") == 0) {
                entry->calendarColor = colorFromText(text(ical().icalproperty_get_value_as_string(p), 64));
            }
        }
    }
    entry->failed = false;
    return keep();
}

namespace {
// What one expansion of one file needs. Several members are references, so the path, window, zone
// and function passed in must outlive it; windowEventsOf() keeps them on its own stack.
// systemZones is private to the expansion, which spares the lock in ZoneBook after the first use
// of a name.
struct Expansion {
    const QString& path;
    const QDateTime& windowStart;
    const QDateTime& windowEnd;
    const QTimeZone& userZone;
    bool logIssues;
    // The system zone of a name (invalid when unknown, logged once), shared by every file.
    const std::function<QTimeZone(const QString&)>& sharedZone;
    QHash<QString, QTimeZone> systemZones;
    // Set when a bound cut occurrences off.
    bool bounded = false;

    // Decides in a fixed order: a UTC value, then the zone the file defines under the TZID, then a
    // system zone of that name, and finally floating. The file's own definition comes before the
    // system's, so its rules apply even when both know the name.
    EventZone zoneOf(icalproperty* property, icalcomponent* calendar, const icaltimetype& value)
    {
        EventZone zone;
        if (ical().icaltime_is_utc(value)) {
            zone.kind = EventZone::Kind::utc;
            return zone;
        }
        icalparameter* parameter = ical().icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        const char* tzid = parameter ? ical().icalparameter_get_tzid(parameter) : nullptr;
        if (!tzid || !*tzid)
            return zone;
        if (icaltimezone* own = ical().icalcomponent_get_timezone(calendar, tzid)) {
            zone.kind = EventZone::Kind::vtimezone;
            zone.ical = own;
            return zone;
        }
        const QString name = text(tzid, 128);
        auto found = systemZones.find(name);
        if (found == systemZones.end())
            found = systemZones.insert(name, sharedZone(name));
        if (found->isValid()) {
            zone.kind = EventZone::Kind::system;
            zone.system = *found;
        }
        return zone;
    }

    bool overlaps(const QDateTime& start, const QDateTime& end) const { return overlapsWindow(start, end, windowStart, windowEnd); }

    void issue(const QString& message) const
    {
        if (logIssues)
            log().warning(message + QStringLiteral(": ") + path);
    }
};

// The start and length of an event, shared by its occurrences. The length is held in days for
// all-day events and in seconds for others, because a day is not always 86400 seconds long.
struct EventTimes {
    icaltimetype startWall;
    EventZone zone;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    qint64 durationSeconds = 0;
    qint64 durationDays = 0;
};

// Reads start and length, or returns nothing after logging why. The start is needed first: its
// form decides whether the event is all day, and the end is turned into a length counted from it.
std::optional<EventTimes> timesOf(icalcomponent* event, icalcomponent* calendar, Expansion& expansion)
{
    icalproperty* startProperty = ical().icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty) {
        expansion.issue(QStringLiteral("Skipped an event without a start"));
        return std::nullopt;
    }
    EventTimes times;
    times.startWall = ical().icalproperty_get_dtstart(startProperty);
    if (ical().icaltime_is_null_time(times.startWall) || !ical().icaltime_is_valid_time(times.startWall)) {
        expansion.issue(QStringLiteral("Skipped an event without a valid start"));
        return std::nullopt;
    }
    times.isAllDay = times.startWall.is_date;
    times.zone = expansion.zoneOf(startProperty, calendar, times.startWall);
    times.start = instantOf(times.startWall, times.zone, expansion.userZone);
    if (!times.start.isValid()) {
        expansion.issue(QStringLiteral("Skipped an event whose start cannot be read"));
        return std::nullopt;
    }
    if (icalproperty* endProperty = ical().icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype endWall = ical().icalproperty_get_dtend(endProperty);
        if (times.isAllDay && endWall.is_date) {
            // Counted in calendar days with an exclusive end: a start on 1 March and an end on 3
            // March give 2, so the event covers the 1st and the 2nd.
            times.durationDays = QDate(times.startWall.year, times.startWall.month, times.startWall.day)
                                     .daysTo(QDate(endWall.year, endWall.month, endWall.day));
        } else {
            const QDateTime end = instantOf(endWall, expansion.zoneOf(endProperty, calendar, endWall), expansion.userZone);
            if (!end.isValid()) {
                expansion.issue(QStringLiteral("Skipped an event whose end cannot be read"));
                return std::nullopt;
            }
            times.durationSeconds = times.start.secsTo(end);
        }
    } else if (icalproperty* durationProperty = ical().icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype duration = ical().icalproperty_get_duration(durationProperty);
        // The duration is reduced to seconds and, for an all-day event, to whole days: 172800
        // seconds become 2 days.
        const qint64 seconds = qint64(ical().icaldurationtype_as_int(duration));
        if (times.isAllDay)
            times.durationDays = seconds / 86400;
        else
            times.durationSeconds = seconds;
    } else if (times.isAllDay) {
        // With neither an end nor a duration, an all-day event lasts one day, while a timed event
        // keeps its length of zero and is just a moment.
        times.durationDays = 1;
    }
    if (times.durationSeconds < 0 || times.durationDays < 0) {
        expansion.issue(QStringLiteral("Skipped an event that ends before it starts"));
        return std::nullopt;
    }
    // Days are added to the date and not as seconds. In New York, 10 March 2024 runs from 05:00
    // UTC to 04:00 UTC the next day, so adding 86400 seconds would end the event at 01:00 on the
    // 11th.
    times.end = times.isAllDay ? times.start.toTimeZone(expansion.userZone).date().addDays(times.durationDays).startOfDay(expansion.userZone)
                               : times.start.addSecs(times.durationSeconds);
    if (!times.end.isValid()) {
        expansion.issue(QStringLiteral("Skipped an event whose end cannot be formed"));
        return std::nullopt;
    }
    return times;
}

// Applies the event's length to one occurrence by the same rule as timesOf(), so a repeated
// all-day event ends at midnight even across a change of clocks.
QDateTime endFor(const EventTimes& times, const QDateTime& start, const QTimeZone& userZone)
{
    if (times.isAllDay)
        return start.toTimeZone(userZone).date().addDays(times.durationDays).startOfDay(userZone);
    return start.addSecs(times.durationSeconds);
}

// The identity of an occurrence, for EXDATE and RECURRENCE-ID: the day of an all-day one, else
// its instant.
qint64 occurrenceKey(const QDateTime& start, bool allDay, const QTimeZone& userZone)
{
    // Negative day numbers: 1 January 2024 has Julian day 2460311 and so the key -2460312. Both
    // the excluded keys and the tested ones must be made with the same allDay flag, the main
    // event's, or they would not match.
    if (allDay)
        return start.toTimeZone(userZone).date().toJulianDay() * -1 - 1;
    return start.toMSecsSinceEpoch();
}

// The length in days of a rule's period when its occurrences are simply the start moved by whole
// periods: a daily or weekly rule with a COUNT and no BY parts. 0 for any other rule, which libical
// expands step by step.
int plainPeriodDays(const icalrecurrencetype& rule)
{
    // COUNT is required because rules without one can jump ahead with
    // icalrecur_iterator_set_start(). UNTIL, a BY part or another calendar system would make the
    // plain arithmetic wrong, so these go to the iterator.
    if ((rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE) || rule.count <= 0 || !ical().icaltime_is_null_time(rule.until)
        || rule.interval < 1 || (rule.rscale && *rule.rscale))
        return 0;
    const auto empty = [](const short* list) { return list[0] == ICAL_RECURRENCE_ARRAY_MAX; };
    if (!empty(rule.by_second) || !empty(rule.by_minute) || !empty(rule.by_hour) || !empty(rule.by_day) || !empty(rule.by_month_day)
        || !empty(rule.by_year_day) || !empty(rule.by_week_no) || !empty(rule.by_month) || !empty(rule.by_set_pos))
        return 0;
    // A weekly rule with interval 2 gives 14, and a daily one with interval 3 gives 3.
    return rule.interval * (rule.freq == ICAL_WEEKLY_RECURRENCE ? 7 : 1);
}

// An event without a STATUS is not cancelled. The callers treat the cases apart: a cancelled
// override removes one occurrence, a cancelled main event its own series.
bool isCancelled(icalcomponent* event)
{
    return ical().icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY) && ical().icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}
// Every occurrence of the file's events that overlaps the expansion's window, in file order
// (each event's occurrences in time order, then its RDATEs).
QList<CalendarStoreEvent> expandCalendars(const QList<icalcomponent*>& calendars, Expansion& expansion, const QString& calendarTitle,
                                          const std::optional<QColor>& calendarColor)
{
    constexpr int maxInstancesPerEvent = ICalendarFileStore::maxInstancesPerEvent;
    constexpr int maxRecurrenceSteps = ICalendarFileStore::maxRecurrenceSteps;
    const QString& path = expansion.path;
    const QDateTime& start = expansion.windowStart;
    const QDateTime& end = expansion.windowEnd;
    const QTimeZone& userZone = expansion.userZone;
    QList<CalendarStoreEvent> events;
    // Counts events over all calendars of the file and is raised before an event can be skipped,
    // so an unreadable event does not shift the identifiers of those after it.
    int position = 0;
    for (icalcomponent* calendar : calendars) {
        // Overrides of single occurrences, by UID.
        QHash<QString, QList<icalcomponent*>> overrides;
        // A pass of its own, because an override may stand before the event it changes. libical
        // keeps the place of such a walk inside the component, so the two walks over this calendar
        // must follow each other and not be nested; for the same reason only one thread may work
        // on a file at a time.
        for (icalcomponent* event = ical().icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = ical().icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            if (ical().icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
                overrides[text(ical().icalcomponent_get_uid(event), 1024)].append(event);
        }
        for (icalcomponent* event = ical().icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = ical().icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const int eventPosition = position++;
            const bool isOverride = ical().icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
            const QString uid = text(ical().icalcomponent_get_uid(event), 1024);
            const auto times = timesOf(event, calendar, expansion);
            if (!times)
                continue;

            CalendarStoreEvent base;
            // An event without a UID leaves the identifier unset; calendarItemIdentifier is still
            // there to tell it apart.
            if (!uid.isEmpty())
                base.eventIdentifier = uid;
            base.calendarItemIdentifier = stableItemIdentifier(path, eventPosition);
            base.title = optionalText(ical().icalcomponent_get_summary(event), 4096);
            base.isAllDay = times->isAllDay;
            base.calendarTitle = calendarTitle;
            base.calendarColor = calendarColor;
            if (icalproperty* urlProperty = ical().icalcomponent_get_first_property(event, ICAL_URL_PROPERTY)) {
                const QString value = text(ical().icalproperty_get_url(urlProperty), 4096).trimmed();
                if (!value.isEmpty())
                    base.url = QUrl(value, QUrl::TolerantMode);
            }
            base.location = optionalText(ical().icalcomponent_get_location(event), 4096);
            base.notes = optionalText(ical().icalcomponent_get_description(event));

            const auto appendOccurrence = [&](const QDateTime& occurrenceStart, const QDateTime& occurrenceEnd) {
                CalendarStoreEvent occurrence = base;
                occurrence.startDate = occurrenceStart;
                occurrence.endDate = occurrenceEnd;
                events.append(std::move(occurrence));
            };

            // An override carries its own times and is added as a single event. A cancelled one
            // adds nothing, yet it stays in `overrides`, so the main event leaves out the
            // occurrence it names.
            if (isOverride) {
                if (!isCancelled(event) && expansion.overlaps(times->start, times->end))
                    appendOccurrence(times->start, times->end);
                continue;
            }
            if (isCancelled(event))
                continue;

            // The occurrences the overrides replace, and the excluded ones.
            QSet<qint64> replaced;
            for (icalcomponent* single : overrides.value(uid)) {
                icalproperty* rid = ical().icalcomponent_get_first_property(single, ICAL_RECURRENCEID_PROPERTY);
                // RECURRENCE-ID holds the original start of the occurrence, not the moved one. A
                // meeting moved from 10:00 to 15:00 blocks the key of 10:00 here, and the override
                // itself adds the 15:00 one.
                const icaltimetype wall = ical().icalproperty_get_recurrenceid(rid);
                const QDateTime at = instantOf(wall, expansion.zoneOf(rid, calendar, wall), userZone);
                if (at.isValid())
                    replaced.insert(occurrenceKey(at, times->isAllDay, userZone));
            }
            int exdates = 0;
            // Stops after 10000 entries, which bounds the work for one event. The walk's place is
            // kept in the event, so the body must not start another property walk on it.
            for (icalproperty* p = ical().icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p && exdates < 10000;
                 p = ical().icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY), ++exdates) {
                const icaltimetype wall = ical().icalproperty_get_exdate(p);
                const QDateTime at = instantOf(wall, expansion.zoneOf(p, calendar, wall), userZone);
                if (at.isValid())
                    replaced.insert(occurrenceKey(at, times->isAllDay, userZone));
            }

            int instances = 0;
            // The gate for the occurrences of this event, from its start, its rule or its extra
            // dates. Excluded ones and those outside the window are dropped without counting, so
            // the limit is spent on occurrences that really appear. Reaching it sets bounded,
            // which windowEventsOf() reads.
            const auto consider = [&](const QDateTime& occurrenceStart) {
                if (!occurrenceStart.isValid() || replaced.contains(occurrenceKey(occurrenceStart, times->isAllDay, userZone)))
                    return;
                const QDateTime occurrenceEnd = endFor(*times, occurrenceStart, userZone);
                if (occurrenceEnd.isValid() && expansion.overlaps(occurrenceStart, occurrenceEnd)) {
                    if (instances >= maxInstancesPerEvent) {
                        expansion.bounded = true;
                        return;
                    }
                    ++instances;
                    appendOccurrence(occurrenceStart, occurrenceEnd);
                }
            };

            icalproperty* rule = ical().icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
            const bool hasRdate = ical().icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
            if (!rule) {
                consider(times->start);
            } else {
                const icalrecurrencetype recurrence = ical().icalproperty_get_rrule(rule);
                // The rule is stepped in wall time, without a zone, and each result is converted
                // afterwards with the event's zone. A weekly 09:00 in New York is thus 14:00 UTC
                // on 4 March 2024 and 13:00 UTC on 11 March.
                icaltimetype iteratorStart = times->startWall;
                iteratorStart.zone = nullptr;
                icalrecur_iterator* iterator = recurrence.freq == ICAL_NO_RECURRENCE ? nullptr : ical().icalrecur_iterator_new(recurrence, iteratorStart);
                if (!iterator) {
                    expansion.issue(QStringLiteral("A repeat rule could not be read; only the first occurrence shows"));
                    consider(times->start);
                } else {
                    // Start close to the window: early enough for an occurrence that began
                    // before it and still runs (its length plus a day for zone offsets).
                    const qint64 reach = times->isAllDay ? times->durationDays * 86400 : times->durationSeconds;
                    // For an event of one hour and a window from 10 June 00:00 UTC, this is 7 June
                    // 23:00 UTC. The two spare days cover the difference between UTC and the
                    // event's wall time, as the UTC fields are used below as if they were wall
                    // time.
                    const QDateTime from = start.addSecs(-reach - 2 * 86400).toUTC();
                    // Only without a COUNT: a jump passes over occurrences that would have to be
                    // counted. A point before the event's start is no use either, as the series
                    // begins there.
                    if (recurrence.count == 0 && from > times->start) {
                        icaltimetype jump = iteratorStart;
                        jump.year = from.date().year();
                        jump.month = from.date().month();
                        jump.day = from.date().day();
                        if (!jump.is_date) {
                            jump.hour = from.time().hour();
                            jump.minute = from.time().minute();
                            jump.second = from.time().second();
                        }
                        ical().icalrecur_iterator_set_start(iterator, jump);
                    }
                    int steps = 0;
                    if (const int period = plainPeriodDays(recurrence)) {
                        // Every period's occurrence is the start's wall time moved by whole
                        // periods, so the ones long before the window are stepped over.
                        const QDate first(iteratorStart.year, iteratorStart.month, iteratorStart.day);
                        // Goes back another seven days and rounds down to a whole period. With the
                        // first day on 1 January and `from` on 20 January, before is 12: a daily
                        // rule starts at k = 12 (13 January), a weekly one at k = 1 (8 January). A
                        // negative value becomes 0.
                        const qint64 before = first.daysTo(from.date().addDays(-7));
                        for (qint64 k = std::max<qint64>(0, before / period);; ++k) {
                            // k counts from zero, so COUNT=5 allows k from 0 to 4. The periods
                            // stepped over are included in k and so are still counted.
                            if (k >= recurrence.count)
                                break;
                            // k + 1 is the number of steps the iterator would have taken to get
                            // here, so the bound falls on the same occurrence as in the
                            // step-by-step loop below.
                            if (k + 1 > maxRecurrenceSteps || instances >= maxInstancesPerEvent) {
                                expansion.bounded = true;
                                expansion.issue(QStringLiteral("A repeat rule reached the expansion bound; later occurrences are left out"));
                                break;
                            }
                            const QDate date = first.addDays(k * period);
                            icaltimetype next = iteratorStart;
                            next.year = date.year();
                            next.month = date.month();
                            next.day = date.day();
                            // Only the date fields change; the time of day stays that of the
                            // start, and the zone's offset is worked out anew for each date.
                            const QDateTime occurrenceStart = date.isValid() ? instantOf(next, times->zone, userZone) : QDateTime();
                            if (!occurrenceStart.isValid() || occurrenceStart >= end)
                                break;
                            consider(occurrenceStart);
                        }
                        ical().icalrecur_iterator_free(iterator);
                        // Null makes the loop below start with a null time and end at once, and it
                        // prevents a second free after that loop.
                        iterator = nullptr;
                    }
                    for (icaltimetype next = iterator ? ical().icalrecur_iterator_next(iterator) : ical().icaltime_null_time(); !ical().icaltime_is_null_time(next);
                         next = ical().icalrecur_iterator_next(iterator)) {
                        // Counts steps as well as results, so a rule whose occurrences keep
                        // missing the window cannot run on without end.
                        if (++steps > maxRecurrenceSteps || instances >= maxInstancesPerEvent) {
                            expansion.bounded = true;
                            expansion.issue(QStringLiteral("A repeat rule reached the expansion bound; later occurrences are left out"));
                            break;
                        }
                        const QDateTime occurrenceStart = instantOf(next, times->zone, userZone);
                        // Occurrences come in rising order, so the first one at or after the
                        // window's end finishes the walk. This is also what normally ends a rule
                        // that repeats for ever.
                        if (!occurrenceStart.isValid() || occurrenceStart >= end)
                            break;
                        consider(occurrenceStart);
                    }
                    if (iterator)
                        ical().icalrecur_iterator_free(iterator);
                }
            }
            if (hasRdate) {
                int rdates = 0;
                for (icalproperty* p = ical().icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p && rdates < 10000;
                     p = ical().icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY), ++rdates) {
                    const icaldatetimeperiodtype value = ical().icalproperty_get_rdate(p);
                    // An RDATE holds either a time or a period; the unused part is null, so a null
                    // time means that the period's start is wanted.
                    const icaltimetype wall = ical().icaltime_is_null_time(value.time) ? value.period.start : value.time;
                    if (ical().icaltime_is_null_time(wall))
                        continue;
                    consider(instantOf(wall, expansion.zoneOf(p, calendar, wall), userZone));
                }
            }
        }
    }
    return events;
}
}

// Lists the readable calendars. It goes through a calendar's files just until one loads, and that
// file alone may supply the name and colour that the metadata lacks. m_changedFiles is read but
// not cleared, so the next events() still sees the same changes.
QList<CalendarStoreCalendar> ICalendarFileStore::calendars()
{
    const ScanResult result = scan();
    recordScan(result);
    QList<CalendarStoreCalendar> list;
    for (const Source& source : result.sources) {
        if (!source.readable)
            continue;
        CalendarStoreCalendar calendar{source.path, source.name, source.color};
        for (const QString& file : source.files) {
            const CachedFile* cached = loadFile(file, m_cache[file], m_changedFiles.contains(file));
            if (!cached)
                continue;
            if (!source.nameFromMetadata && cached->calendarName)
                calendar.title = *cached->calendarName;
            if (!source.colorFromMetadata && cached->calendarColor)
                calendar.color = cached->calendarColor;
            break;
        }
        list.append(calendar);
    }
    return list;
}

// Gives the file's events in the window, from the stored span if that covers it and from a new
// expansion otherwise. It rewrites the cached entry, so two threads must not call it for the same
// file.
QList<CalendarStoreEvent> ICalendarFileStore::windowEventsOf(CachedFile& file, const QString& path, const QDateTime& start, const QDateTime& end,
                                                             const QTimeZone& userZone, const QString& calendarTitle,
                                                             const std::optional<QColor>& calendarColor)
{
    const auto within = [&](const QList<CalendarStoreEvent>& span) {
        QList<CalendarStoreEvent> events;
        for (const CalendarStoreEvent& event : span) {
            if (overlapsWindow(*event.startDate, *event.endDate, start, end))
                events.append(event);
        }
        return events;
    };
    const CachedFile::Window key{userZone.id(), calendarTitle, calendarColor};
    if (file.window && *file.window == key) {
        // The same window needs no filter. This holds for a span cut by a bound as well, since it
        // was expanded for just this window.
        if (file.spanStart == start && file.spanEnd == end)
            return file.spanEvents;
        if (!file.exactSpanOnly && file.spanStart <= start && end <= file.spanEnd)
            return within(file.spanEvents);
    }
    const std::function<QTimeZone(const QString&)> sharedZone = [this](const QString& name) { return m_zones->zone(name); };
    // The extra days let a window that moves forward be answered from the cache. If 10 to 20 June
    // was asked for and the slack is at least two days, then 12 to 22 June lies inside the span
    // and is only filtered.
    const QDateTime spanEnd = end.addDays(expansionSlackDays);
    Expansion expansion{path, start, spanEnd, userZone, !file.issuesLogged, sharedZone, {}};
    file.issuesLogged = true;
    file.window = key;
    file.spanStart = start;
    file.spanEvents = expandCalendars(file.calendars, expansion, calendarTitle, calendarColor);
    // An unbounded expansion holds the span's occurrences in full, so any window inside it can be
    // cut out by overlap alone.
    if (!expansion.bounded) {
        file.spanEnd = spanEnd;
        file.exactSpanOnly = false;
        return within(file.spanEvents);
    }
    // A bound cut the wider span short: expand the window alone, as asked.
    Expansion exact{path, start, end, userZone, false, sharedZone, {}};
    file.spanEnd = end;
    file.exactSpanOnly = true;
    file.spanEvents = expandCalendars(file.calendars, exact, calendarTitle, calendarColor);
    return file.spanEvents;
}

// Answers from the last result when possible and otherwise makes a full pass: scan, load, name,
// expand, join, sort. The steps depend on each other in that order, since a calendar's title needs
// its loaded files and the expansion stores the title in each event.
QList<CalendarStoreEvent> ICalendarFileStore::events(const QDateTime& start, const QDateTime& end, const QTimeZone& userZone)
{
    // Even with complete notices, a full pass is made once the last one is five minutes old.
    // Reused answers do not restart the timer.
    constexpr qint64 fullPassIntervalMs = 5 * 60 * 1000;
    const QByteArray zone = userZone.id();
    // Must come before the test below: it empties the queue, gathers the changed files for the
    // pass, and can clear m_trusted.
    const bool noticed = drainChangeNotices();
    // The anchors are compared last, as that costs a stat call for each, while the other
    // conditions only look at memory.
    if (m_lastAnswer && m_trusted && !noticed && m_sinceFullPass.isValid() && m_sinceFullPass.elapsed() < fullPassIntervalMs
        && m_lastAnswer->start == start && m_lastAnswer->end == end && m_lastAnswer->zone == zone && anchorsUnchanged()) {
        QMutexLocker lock(&m_mutex);
        m_lastParsed = 0;
        m_lastReused = true;
        return m_lastAnswer->events;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_lastParsed = 0;
        m_lastReused = false;
    }
    // Cleared before the work starts, so that a pass which does not reach its end leaves no old
    // answer to be reused.
    m_trusted = false;
    m_lastAnswer.reset();
    // Taken before the scan. A change made during this pass waits in the inotify queue, and the
    // next call finds it there and makes another full pass.
    const QSet<QString> changed = std::exchange(m_changedFiles, {});
    const ScanResult result = scan();
    recordScan(result);
    m_anchors = result.anchors;

    struct FileWork {
        // Points into result.sources, so `result` has to stay unchanged and alive for as long as
        // `work` is used.
        const Source* source = nullptr;
        QString path;
        std::unique_ptr<CachedFile>* slot = nullptr;
        bool force = false;
        bool first = true; // the first time this path is listed (a file listed twice is worked on once)
        CachedFile* loaded = nullptr;
        QString calendarTitle;
        std::optional<QColor> calendarColor;
        QList<CalendarStoreEvent> events;
    };
    std::vector<FileWork> work;
    QSet<QString> seenFiles;
    for (const Source& source : result.sources) {
        if (!source.readable)
            continue;
        for (const QString& path : source.files) {
            const bool first = !seenFiles.contains(path);
            seenFiles.insert(path);
            FileWork item;
            item.source = &source;
            item.path = path;
            // Creates an empty slot for a new path. The address is kept while further paths are
            // added, so m_cache must be a container whose elements do not move on insertion.
            item.slot = &m_cache[path];
            item.force = changed.contains(path);
            item.first = first;
            work.push_back(std::move(item));
        }
    }
    // The indices of the first listing of each path. Only these go to the pool, which keeps two
    // threads from working on one slot.
    std::vector<qsizetype> firsts;
    for (qsizetype i = 0; i < qsizetype(work.size()); ++i) {
        if (work[size_t(i)].first)
            firsts.push_back(i);
    }

    // Read and parse what changed, spread over the pool.
    parallelFor(parsePool(), qsizetype(firsts.size()), [&](qsizetype k) {
        FileWork& item = work[size_t(firsts[size_t(k)])];
        // Each call writes to its own item and slot, and m_cache gets no insertions or removals
        // while the pool is running.
        item.loaded = loadFile(item.path, *item.slot, item.force);
    });
    // Each calendar's name and colour: its metadata, else the first file that has them.
    const Source* current = nullptr;
    bool metadataTaken = false;
    QString calendarTitle;
    std::optional<QColor> calendarColor;
    for (FileWork& item : work) {
        // A repeated path takes over what its first listing has loaded; the pool is done by now,
        // so the slot is settled.
        if (!item.first)
            item.loaded = item.slot->get() && !(*item.slot)->failed ? item.slot->get() : nullptr;
        // Files of one source stand together in `work`, so a different pointer marks the beginning
        // of the next calendar.
        if (item.source != current) {
            current = item.source;
            metadataTaken = false;
            calendarTitle = current->name;
            calendarColor = current->color;
        }
        // The first file that loads settles name and colour, even if it has neither; later files
        // are not asked. calendars() stops at the same file, so both report the same title.
        if (item.loaded && !metadataTaken) {
            metadataTaken = true;
            if (!current->nameFromMetadata && item.loaded->calendarName)
                calendarTitle = *item.loaded->calendarName;
            if (!current->colorFromMetadata && item.loaded->calendarColor)
                calendarColor = item.loaded->calendarColor;
        }
        item.calendarTitle = calendarTitle;
        item.calendarColor = calendarColor;
    }
    // Expand what the cached spans do not answer, spread over the pool.
    parallelFor(parsePool(), qsizetype(firsts.size()), [&](qsizetype k) {
        FileWork& item = work[size_t(firsts[size_t(k)])];
        if (item.loaded)
            item.events = windowEventsOf(*item.loaded, item.path, start, end, userZone, item.calendarTitle, item.calendarColor);
    });
    QList<CalendarStoreEvent> events;
    for (FileWork& item : work) {
        // Repeated paths are expanded here on the calling thread, after the pool has finished,
        // because they share the CachedFile and may rewrite its span under another calendar's
        // title. Joining in the order of `work` makes the result independent of thread timing.
        if (!item.first && item.loaded)
            item.events = windowEventsOf(*item.loaded, item.path, start, end, userZone, item.calendarTitle, item.calendarColor);
        events += item.events;
    }
    // Drop what the cache holds for files that are gone.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (!seenFiles.contains(it->first))
            it = m_cache.erase(it);
        else
            ++it;
    }
    // Stable, so events with the same start keep the order of calendars, files and positions from
    // one query to the next.
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarStoreEvent& a, const CalendarStoreEvent& b) { return *a.startDate < *b.startDate; });
    m_lastAnswer = std::make_unique<Answer>(Answer{start, end, zone, events});
    // Reuse is allowed only if this scan could watch what it read; otherwise the next call checks
    // the files again.
    m_trusted = result.noticesComplete && m_notices >= 0;
    m_sinceFullPass.start();
    return events;
}
