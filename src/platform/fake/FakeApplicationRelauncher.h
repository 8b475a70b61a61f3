/*
 * Counts each start request and returns the scripted outcome without launching anything.
 */
#pragma once

#include "platform/ApplicationRelauncher.h"

// Records relaunch requests and answers as told.
class FakeApplicationRelauncher final : public ApplicationRelauncher {
public:
    bool startNewInstance(QString* error) override
    {
        ++starts;
        // The caller's text stays untouched on success, and a null `error` is allowed.
        if (!succeeds && error)
            *error = failure;
        return succeeds;
    }
    int starts = 0;
    bool succeeds = true;
    QString failure = QStringLiteral("the executable is gone");
};
