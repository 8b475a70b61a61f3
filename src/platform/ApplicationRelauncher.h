#pragma once

#include <QString>

// Starts a new instance of this application beside the running one (the old one then quits).
class ApplicationRelauncher {
public:
    virtual ~ApplicationRelauncher() = default;
    // True when the new process started; otherwise `error` says why.
    virtual bool startNewInstance(QString* error) = 0;
};
