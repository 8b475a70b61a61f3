#pragma once

#include "platform/CalendarStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QVariant>
#include <memory>
#include <unordered_map>

class KeyValueStore;

// The user's calendars as iCalendar files, read with libical. Sources:
// - vdir collections, one calendar per folder of .ics files, found below ~/.calendars, below
//   $XDG_DATA_HOME/calendars and in the folders named by the preference "kalvor.calendarFolders"
//   (absolute paths separated by ":"); named by the folder's `displayname` file, else the
//   calendar's X-WR-CALNAME, else the folder name; coloured by its `color` file, else COLOR;
// - the desktop calendar service's local calendar, $XDG_DATA_HOME/evolution/calendar/system/
//   calendar.ics, named and coloured by that service's source file.
// Access means: the user connected once (the preference "kalvor.calendarAccessGranted") and the
// sources that exist can be read. Files are only ever read: never written, locked or moved.
// What is read is bounded (file size, files per folder, nesting, expansion steps, instances).
//
// Queries are cheap when little changed. Every folder the scan reads is watched with inotify, so a
// query that finds no change notice, the same anchors (the roots and the desktop service's files)
// and the same window answers with the previous result without touching the files; a file named
// by a notice is read again even when its size and time look the same. Folders on file systems
// whose changes inotify may miss (network and FUSE mounts), symlinked calendar files and a full
// notice queue turn this off until the next full pass, and a full pass runs at least every five
// minutes. Files to parse and expand are spread over a small pool of threads.
class ICalendarFileStore final : public CalendarStore {
public:
    struct Locations {
        QString home;
        QString dataHome;
        QString configHome;
        QStringList extraFolders;
    };

    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
    static constexpr int maxFilesPerFolder = 20000;
    static constexpr int maxCollections = 256;
    static constexpr int maxNestingDepth = 16;
    static constexpr int maxRecurrenceSteps = 100000;
    static constexpr int maxInstancesPerEvent = 2000;
    static constexpr int maxTextCharacters = 64 * 1024;

    // Reads the consent and the extra folders from `preferences` now (on the GUI thread).
    ICalendarFileStore(KeyValueStore& preferences, Locations locations);
    ~ICalendarFileStore() override;

    // The standard places for this user ($HOME, $XDG_DATA_HOME, $XDG_CONFIG_HOME) with the folders
    // of the preference.
    static Locations standardLocations(const KeyValueStore& preferences);
    // Absolute paths of a ":"-separated preference value; anything else is left out with a log line.
    static QStringList foldersFromPreference(const QVariant& value);
    static QString consentKey() { return QStringLiteral("kalvor.calendarAccessGranted"); }
    static QString foldersKey() { return QStringLiteral("kalvor.calendarFolders"); }

    CalendarStoreAuthorization authorizationStatus() const override;
    CalendarStoreAccessReply requestFullAccess() override;
    void commitAccessGrant() override;
    QList<CalendarStoreCalendar> calendars() override;
    QList<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end, const QTimeZone& userZone) override;
    QStringList watchedFolders() const override;

    // How many files the last query parsed (not answered from the cache); for tests and benches.
    int lastParsedFileCount() const;
    // The threads that help parse and expand files (beside the worker itself), shared by every
    // store of the process: one fewer than the cores, at most 4.
    static int parseThreadCount();
    // Whether the last query answered from the previous result without reading any file.
    bool lastQueryReusedResult() const;
    // How far past the asked window each file's occurrences are expanded and kept, so a window
    // that moves (the Live window moves at midnight) is answered by filtering.
    static constexpr int expansionSlackDays = 7;

private:
    struct Source;
    struct CachedFile;
    struct ScanResult;
    struct Anchor;
    struct Answer;
    struct ZoneBook;

    QString noSourceMessage() const;
    ScanResult scan();
    CachedFile* loadFile(const QString& path, std::unique_ptr<CachedFile>& slot, bool force);
    void recordScan(const ScanResult& result);
    // Adds (or keeps) the inotify watch of a folder; false when changes there could go unseen.
    bool watchFolder(const QString& folder);
    // Reads the pending change notices; true when any arrived (or some were lost).
    bool drainChangeNotices();
    bool anchorsUnchanged() const;
    QList<CalendarStoreEvent> windowEventsOf(CachedFile& file, const QString& path, const QDateTime& start, const QDateTime& end,
                                             const QTimeZone& userZone, const QString& calendarTitle,
                                             const std::optional<QColor>& calendarColor);

    KeyValueStore& m_preferences;
    Locations m_locations;

    mutable QMutex m_mutex; // guards the fields below that the GUI thread reads
    bool m_consent = false;
    bool m_anySourceExists = false;
    bool m_anySourceReadable = false;
    QStringList m_watched;
    int m_lastParsed = 0;

    bool m_lastReused = false;

    // Worker thread only (the pool's threads touch one cache entry each).
    std::unordered_map<QString, std::unique_ptr<CachedFile>> m_cache;
    std::unique_ptr<ZoneBook> m_zones;
    int m_notices = -1;
    QHash<int, QString> m_watchFolders; // watch descriptor -> folder
    QHash<QString, int> m_watchByFolder;
    QSet<QString> m_changedFiles;
    bool m_trusted = false; // the last full pass can be answered from while no notice arrives
    QList<Anchor> m_anchors;
    std::unique_ptr<Answer> m_lastAnswer;
    QElapsedTimer m_sinceFullPass;
};
