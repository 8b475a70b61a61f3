#pragma once

#include <QString>

// How two version strings order: runs of digits compare by their numeric value (leading zeros
// ignored, any length), every other character one by one by its code, case-sensitive. A string
// that equals the start of a longer one orders first ("1.2" before "1.2.0").
struct VersionOrder {
    // Negative, zero or positive as `a` orders before, with or after `b`.
    static int compare(const QString& a, const QString& b);
    static bool isNewer(const QString& candidate, const QString& current) { return compare(candidate, current) > 0; }
};
