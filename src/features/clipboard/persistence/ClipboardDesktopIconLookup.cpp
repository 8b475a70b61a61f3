/*
 * Finds out from an application's id whether its desktop entry names an icon. The function
 * returned by system() checks the id, looks in its table of earlier answers, and otherwise locates
 * the file, has desktopFileHasIcon() read it and stores the result. Copies of that function share
 * one table.
 */
#include "ClipboardDesktopIconLookup.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <memory>

namespace {

// Desktop files are small; anything larger is not one.
constexpr qint64 maximumDesktopFileBytes = 256 * 1024;
constexpr qsizetype maximumRemembered = 512;

// The id becomes part of a relative path, so one with a slash could lead into other folders.
bool plausibleId(const QString& id)
{
    return !id.isEmpty() && id.size() <= 255 && !id.contains(QLatin1Char('/')) && !id.startsWith(QLatin1Char('.'))
           && !id.contains(QChar(0));
}

} // namespace

bool ClipboardDesktopIconLookup::desktopFileHasIcon(const QString& path)
{
    QFile file(path);
    if (file.size() > maximumDesktopFileBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false;
    bool icon = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.startsWith('[')) {
            // The next group ends the search, so an Icon key under a group such as [Desktop Action
            // new] does not count.
            if (inEntry)
                break;
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // Only the exact key matches, not a translated "Icon[de]". The loop goes on after an icon
        // is found because a later Hidden=true still overrules it.
        if (key == "Icon")
            icon = !value.isEmpty();
        else if (key == "Hidden" && value == "true")
            return false;
    }
    return icon;
}

ClipboardDesktopIconLookup::Resolver ClipboardDesktopIconLookup::system()
{
    struct Memory {
        QMutex mutex;
        QHash<QString, bool> answers;
    };
    auto memory = std::make_shared<Memory>();
    return [memory](const QString& id) {
        if (!plausibleId(id))
            return false;
        {
            // The lock covers only the table and is released before the disk is touched.
            QMutexLocker lock(&memory->mutex);
            if (const auto found = memory->answers.constFind(id); found != memory->answers.cend())
                return *found;
        }
        QStringList names{id + QStringLiteral(".desktop")};
        // Only the first dash becomes a folder: "kde-foo-bar" is also tried as
        // "kde/foo-bar.desktop".
        if (const qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0)
            names.append(id.left(dash) + QLatin1Char('/') + id.mid(dash + 1) + QStringLiteral(".desktop"));
        bool answer = false;
        for (const QString& name : names) {
            const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
            if (!path.isEmpty()) {
                // The first file found is the one in effect (a user's copy hides the system one).
                answer = desktopFileHasIcon(path);
                break;
            }
        }
        QMutexLocker lock(&memory->mutex);
        // A full table is emptied as a whole, which bounds memory; dropped ids are simply looked
        // up again.
        if (memory->answers.size() >= maximumRemembered)
            memory->answers.clear();
        memory->answers.insert(id, answer);
        return answer;
    };
}
