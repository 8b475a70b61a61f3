/*
 * Turns a desktop id into its parsed desktop file. find() checks the id, then walks the
 * application folders in order and hands the first file that exists to parse(), which reads it
 * line by line. No state is kept between calls, so each lookup reads the disk again.
 */
#include "DesktopEntryLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

QStringList DesktopEntryLookup::applicationDirectories()
{
    return QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("applications"),
                                     QStandardPaths::LocateDirectory);
}

std::optional<DesktopEntryLookup::Entry> DesktopEntryLookup::parse(const QString& path, const QString& id, const QString& localeName)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return std::nullopt;
    // For "de_DE" the language is "de", so Name[de] can stand in when Name[de_DE] is absent.
    const QString language = localeName.section(QLatin1Char('_'), 0, 0);
    Entry entry;
    entry.id = id;
    entry.path = path;
    QString localisedFull, localisedLanguage;
    bool inEntry = false;
    bool hidden = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Other groups, such as desktop actions, can carry their own Name and Icon, so keys count
        // only inside the main group.
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(QLatin1Char('#')))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (!localeName.isEmpty() && key == QStringLiteral("Name[%1]").arg(localeName))
            localisedFull = value;
        else if (!language.isEmpty() && key == QStringLiteral("Name[%1]").arg(language))
            localisedLanguage = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    if (hidden)
        return std::nullopt;
    // The full locale wins over the language, and that over the plain Name, whatever their order
    // in the file.
    if (!localisedFull.isEmpty())
        entry.name = localisedFull;
    else if (!localisedLanguage.isEmpty())
        entry.name = localisedLanguage;
    return entry;
}

bool DesktopEntryLookup::isPlainId(const QString& id)
{
    // The first character can't be '-' or '.'. Refusing ".." matters because find() turns '-' into
    // '/': "a-..-..-b" would otherwise become "a/../../b" and leave the application folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,254}$"));
    return plain.match(id).hasMatch() && !id.contains(QLatin1String(".."));
}

std::optional<DesktopEntryLookup::Entry> DesktopEntryLookup::find(const QString& id, const QString& localeName)
{
    QString plain = id;
    if (plain.endsWith(QLatin1String(".desktop")))
        plain.chop(8);
    if (!isPlainId(plain))
        return std::nullopt;
    for (const QString& directory : applicationDirectories()) {
        QStringList candidates{plain + QLatin1String(".desktop")};
        // For "kde-foo" this tries kde-foo.desktop, then kde/foo.desktop. All hyphens change at
        // once.
        if (plain.contains(QLatin1Char('-')))
            candidates.append(QString(plain).replace(QLatin1Char('-'), QLatin1Char('/')) + QLatin1String(".desktop"));
        for (const QString& candidate : candidates) {
            const QString path = QDir(directory).filePath(candidate);
            // The first existing file decides, even when parse() returns none: a hidden entry in
            // an earlier folder masks a visible one in a later folder.
            if (QFileInfo(path).isFile())
                return parse(path, plain, localeName);
        }
    }
    return std::nullopt;
}
