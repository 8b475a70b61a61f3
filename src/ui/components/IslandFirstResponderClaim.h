#pragma once

// Process-wide count of island text fields that currently want keyboard focus. The island window
// asks it before taking focus for itself, so its own key handling never steals focus from a field
// that is claiming it. Safe to use from any thread; the count never drops below zero.
struct IslandFirstResponderClaim {
    static void begin();
    static void end();
    static bool prefersOwnedTextField();
    // For tests: the current count.
    static long long count();
};
