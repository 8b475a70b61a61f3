#pragma once

#include "platform/ApplicationRelauncher.h"

// Starts this executable again, detached, with "--relaunched-after <this pid>" so the new
// instance waits for this one to finish its saves. An argument list, never a shell.
class ProcessRelauncher final : public ApplicationRelauncher {
public:
    bool startNewInstance(QString* error) override;
};
