#pragma once

#include <QString>
#include <optional>

class Environment;

// Where the regression channel keeps its files. The support folder is the application's data
// folder in the user's real data home (so a harness finds the snapshot at a fixed place):
//   <data home>/Kalvor/regression-state.json   the state snapshot
//   <data home>/Kalvor/regression-media/       media the harness provides for fixtures
//   <data home>/Kalvor/regression-captures/    captures, unless KALVOR_REGRESSION_CAPTURE_DIR names
//                                              another folder
//   <data home>/Kalvor/regression-scratch/     the data base and the settings file every store
//                                              uses while the channel is on, emptied at each launch
struct RegressionFolders {
    static constexpr const char* switchVariable = "KALVOR_REGRESSION_CONTROL";
    static constexpr const char* captureDirectoryVariable = "KALVOR_REGRESSION_CAPTURE_DIR";

    QString supportDirectory;
    QString stateFile;
    QString mediaDirectory;
    QString captureDirectory;
    QString scratchDirectory;
    // The base folder handed to AppFolder::setBaseOverride (stores then use <base>/Kalvor).
    QString scratchDataBase;
    QString scratchSettingsFile;

    bool operator==(const RegressionFolders&) const = default;

    // True only for the exact text "1", read afresh on every call.
    static bool isEnabled(const Environment& environment);

    // The folders below `dataHome`; a present, non-empty capture variable names the capture folder
    // as given.
    static RegressionFolders make(const QString& dataHome, const std::optional<QString>& captureDirectoryValue);
    // The folders below the user's real data home (never the scratch base) and the capture
    // variable of `environment`.
    static RegressionFolders fromEnvironment(const Environment& environment);

    // Empties the scratch folder left by an earlier run and creates it again (0700), so every run
    // starts from empty stores and default settings, and removes a snapshot left by an earlier run.
    // Returns false, with `error`, when it cannot.
    bool prepareScratch(QString* error = nullptr) const;
    // Removes the snapshot file and half-written ones beside it; a missing file or a failure is
    // ignored.
    void clearArtifacts() const;
};
