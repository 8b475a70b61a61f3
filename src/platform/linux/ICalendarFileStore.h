#pragma once

#include "platform/CalendarStore.h"

#include <QHash>
#include <QMutex>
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

private:
    struct Source;
    struct CachedFile;
    struct ScanResult;

    ScanResult scan();
    CachedFile* loadFile(const QString& path);
    void recordScan(const ScanResult& result);

    KeyValueStore& m_preferences;
    Locations m_locations;

    mutable QMutex m_mutex; // guards the fields below that the GUI thread reads
    bool m_consent = false;
    bool m_anySourceExists = false;
    bool m_anySourceReadable = false;
    QStringList m_watched;
    int m_lastParsed = 0;

    // Worker thread only.
    std::unordered_map<QString, std::unique_ptr<CachedFile>> m_cache;
    QHash<QString, bool> m_loggedUnknownZones;
};
