#pragma once

#include "platform/LoginItem.h"

using OpenAtLoginSystemStatus = LoginItem::Status;

// What to do to make the desktop's login item agree with the wanted state.
struct OpenAtLoginPolicy {
    struct Actions {
        bool shouldRegister = false;
        bool shouldUnregister = false;
        bool operator==(const Actions&) const = default;
    };
    // Register when wanted and not already enabled or awaiting approval; unregister when not wanted
    // and enabled or awaiting approval; never both.
    static Actions toggleActions(bool desired, OpenAtLoginSystemStatus status);
    // What the setting shows: on while the desktop has Kalvor enabled or awaiting approval,
    // otherwise the preference unchanged.
    static bool reconcile(bool preference, OpenAtLoginSystemStatus status);
};
