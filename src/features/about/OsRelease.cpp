/*
 * Extracts the system's name and version from os-release text, reading at most 64 KiB of the first
 * file that opens. Each line is split at its first equals sign and its value unquoted, and a field
 * that no line sets keeps its default.
 */
#include "OsRelease.h"

#include <QFile>

namespace {
constexpr qint64 maxBytes = 64 * 1024;

QString unquote(QString value)
{
    value = value.trimmed();
    // Quotes come off only as a matching pair, and only inside them does a backslash yield the
    // character after it: "A \"B\"" becomes A "B".
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
        QString plain;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == u'\\' && i + 1 < value.size())
                ++i;
            plain += value[i];
        }
        value = plain;
    }
    // Printable text only, and short: it goes into a mail.
    QString clean;
    for (const QChar c : value) {
        if (c.isPrint())
            clean += c;
    }
    return clean.left(80);
}
} // namespace

OsRelease OsRelease::parse(const QByteArray& text)
{
    OsRelease release;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // An index of -1 means no equals sign and 0 means no key; both kinds of line are skipped.
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.left(equals);
        const QString value = unquote(line.mid(equals + 1));
        // An empty NAME is ignored so that the default name stays.
        if (key == QStringLiteral("NAME") && !value.isEmpty())
            release.name = value;
        else if (key == QStringLiteral("VERSION_ID"))
            release.versionId = value;
    }
    return release;
}

OsRelease OsRelease::current()
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return parse(file.read(maxBytes));
    }
    return {};
}
