/*
 * Keeps one desktop entry in the autostart folder and tells from its content whether the program
 * opens at login. Status reads the file through readEntry and compares its keys. Registering and
 * unregistering change the file only after isOurs has found the ownership key that desktopEntry
 * writes, so the key must stay the same on both sides. Failures are reported through the error
 * pointer, which callers must supply since it is written without a null check.
 */
#include "XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
constexpr qint64 maxEntryBytes = 64 * 1024;
const char* const ownershipKey = "X-Kalvor-Autostart";

// The keys of the [Desktop Entry] group, lower-cased values; none when the file cannot be read.
std::optional<QHash<QString, QString>> readEntry(const QString& path)
{
    QFile file(path);
    // An oversized file is refused before any of it is read; callers get no keys at all, which
    // differs from an empty hash for a readable file without entries.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxEntryBytes)
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inEntry = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Any other group header ends the entry, so keys of a later group, such as a desktop
            // action, are not taken for the entry's own.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A position of 0 means the key is empty, and -1 that the line has no equals sign.
        if (!inEntry || line.startsWith(u'#') || equals <= 0)
            continue;
        // " Hidden = True " is stored as Hidden with the value true, so callers compare with
        // lower-case text. A repeated key keeps its last value.
        keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed().toLower());
    }
    return keys;
}
} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString folder, QString desktopId, QString executable)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
    , m_desktopId(std::move(desktopId))
    , m_executable(std::move(executable))
{
}

QString XdgAutostartLoginItem::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString XdgAutostartLoginItem::filePath() const
{
    return m_folder + u'/' + m_desktopId + QStringLiteral(".desktop");
}

LoginItem::Status XdgAutostartLoginItem::status() const
{
    const QFileInfo info(filePath());
    // exists() follows links and is false for a dangling one, so the link itself is asked about
    // too; otherwise a broken link would pass for no file.
    if (!info.exists() && !info.isSymLink())
        return Status::NotRegistered;
    if (info.isSymLink() || !info.isFile())
        return Status::Other;
    const auto keys = readEntry(filePath());
    if (!keys)
        return Status::Other;
    if (keys->value(QStringLiteral("Hidden")) == QStringLiteral("true")
        || keys->value(QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false"))
        return Status::Other;
    return Status::Enabled;
}

bool XdgAutostartLoginItem::isOurs() const
{
    const QFileInfo info(filePath());
    if (info.isSymLink() || !info.isFile())
        return false;
    const auto keys = readEntry(filePath());
    return keys && keys->value(QString::fromLatin1(ownershipKey)) == QStringLiteral("true");
}

bool XdgAutostartLoginItem::folderIsUsable(QString* error) const
{
    const QFileInfo folder(m_folder);
    if (folder.isSymLink()) {
        *error = QStringLiteral("the autostart folder %1 is a symbolic link; nothing was written").arg(m_folder);
        return false;
    }
    if (folder.exists() && !folder.isDir()) {
        *error = QStringLiteral("%1 is not a folder; nothing was written").arg(m_folder);
        return false;
    }
    if (!folder.exists() && !QDir().mkpath(m_folder)) {
        *error = QStringLiteral("the autostart folder %1 cannot be created").arg(m_folder);
        return false;
    }
    return true;
}

QString XdgAutostartLoginItem::execValue(const QString& executable)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument has to be quoted, or it would vanish from the command line.
    bool needsQuotes = executable.isEmpty();
    for (const QChar c : executable)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString argument;
    if (needsQuotes) {
        argument += u'"';
        for (const QChar c : executable) {
            // Inside double quotes these four characters still have a meaning and need a backslash
            // of their own.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                argument += u'\\';
            argument += c;
        }
        argument += u'"';
    } else {
        argument = executable;
    }
    // A single percent sign would start a field code such as %f. The backslash doubling must come
    // last, as it also covers the backslashes added by quoting: /opt/a$b becomes "/opt/a\$b" and
    // then "/opt/a\\$b" in the file.
    argument.replace(u'%', QStringLiteral("%%"));
    // The value is a string of the entry file, whose own escape doubles every backslash.
    argument.replace(u'\\', QStringLiteral("\\\\"));
    return argument;
}

QByteArray XdgAutostartLoginItem::desktopEntry(const QString& executable)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Kalvor\n");
    text += QStringLiteral("Comment=The island at the top of your screen\n");
    text += QStringLiteral("Exec=") + execValue(executable) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    text += QString::fromLatin1(ownershipKey) + QStringLiteral("=true\n");
    return text.toUtf8();
}

bool XdgAutostartLoginItem::registerItem(QString* error)
{
    // A line break in the path would end the Exec line and turn the rest into further lines of the
    // entry.
    if (m_executable.isEmpty() || m_executable.contains(u'\n') || m_executable.contains(u'\r')
        || !QFileInfo(m_executable).isAbsolute()) {
        *error = QStringLiteral("the program's path cannot be written into an autostart entry");
        return false;
    }
    if (!folderIsUsable(error))
        return false;
    const QFileInfo existing(filePath());
    // The link test also catches a dangling link, which exists() reports as absent.
    if ((existing.exists() || existing.isSymLink()) && !isOurs()) {
        *error = QStringLiteral("%1 was not written by Kalvor and is left as it is").arg(filePath());
        return false;
    }
    // The text goes to a temporary file that replaces the entry only at commit, so a failed write
    // leaves the earlier entry whole. commit() also reports errors of the write before it.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(desktopEntry(m_executable));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool XdgAutostartLoginItem::unregisterItem(QString* error)
{
    const QFileInfo existing(filePath());
    // Nothing to remove counts as success, so unregistering twice is harmless.
    if (!existing.exists() && !existing.isSymLink())
        return true;
    if (!isOurs()) {
        *error = QStringLiteral("%1 was not written by Kalvor and is left as it is").arg(filePath());
        return false;
    }
    QFile file(filePath());
    if (!file.remove()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
