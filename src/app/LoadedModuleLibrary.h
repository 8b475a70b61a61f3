#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// Kalvor's modules (kalvor-island.so, kalvor-network.so) are opened by name from beside the
// executable, or from <prefix>/lib/kalvor once installed.
struct LoadedModuleLibrary {
    // Where `fileName` is looked for, first match wins.
    static QStringList candidatePaths(const QString& applicationFolder, const QString& fileName);

    // The module's entry point `symbol`, from the first candidate that exists, with every symbol
    // of the module bound at once: a module that does not fit this executable fails here, once,
    // instead of at some later call. Null with the reason in `failure` otherwise; `path` is the
    // file opened.
    static QFunctionPointer resolveEntry(const QString& applicationFolder, const QString& fileName, const char* symbol, QString* path,
                                         QString* failure);
};
