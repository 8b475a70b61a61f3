/*
 * Finds a module file among fixed places, loads it and returns its entry point, or null with a
 * reason.
 */
#include "LoadedModuleLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QStringList LoadedModuleLibrary::candidatePaths(const QString& applicationFolder, const QString& fileName)
{
    const QDir folder(applicationFolder);
    // For "/opt/kalvor/bin" the second path becomes "/opt/kalvor/lib/kalvor/" plus the file name,
    // with the ".." folded away.
    return {folder.filePath(fileName), QDir::cleanPath(folder.filePath(QStringLiteral("../lib/kalvor/") + fileName))};
}

QFunctionPointer LoadedModuleLibrary::resolveEntry(const QString& applicationFolder, const QString& fileName, const char* symbol,
                                                   QString* path, QString* failure)
{
    const QStringList candidates = candidatePaths(applicationFolder, fileName);
    path->clear();
    for (const QString& candidate : candidates) {
        // Existence alone decides: if the first file found fails to load, the second place is not
        // tried.
        if (QFileInfo(candidate).isFile()) {
            *path = candidate;
            break;
        }
    }
    if (path->isEmpty()) {
        *failure = QStringLiteral("%1 is missing (looked in %2)").arg(fileName, candidates.join(QStringLiteral(", ")));
        return nullptr;
    }
    // The library stays mapped once opened.
    QLibrary library(*path);
    // Must come before resolve(), which loads the library on demand with the hints set by then.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const QFunctionPointer entry = library.resolve(symbol);
    if (!entry)
        *failure = QStringLiteral("%1 cannot be opened: %2").arg(*path, library.errorString());
    return entry;
}
