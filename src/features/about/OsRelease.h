#pragma once

#include <QString>

// The running system's name and version from os-release (/etc/os-release, else
// /usr/lib/os-release): NAME and VERSION_ID, unquoted. Unknown values read as "Linux" and empty.
struct OsRelease {
    QString name = QStringLiteral("Linux");
    QString versionId;

    static OsRelease current();
    static OsRelease parse(const QByteArray& text);
};
