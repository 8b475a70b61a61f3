/*
 * Orders version strings by walking both at once, comparing digit runs as numbers and other
 * characters by code unit. The first difference decides.
 */
#include "VersionOrder.h"

namespace {
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Compares the digit runs a[ai, aEnd) and b[bi, bEnd) by value without converting them, so runs
// of any length compare correctly.
int compareDigitRuns(const QString& a, qsizetype ai, qsizetype aEnd, const QString& b, qsizetype bi, qsizetype bEnd)
{
    // Leading zeros are skipped but the last digit stays, so "0" keeps one digit and "007" equals
    // "7".
    while (ai < aEnd - 1 && a[ai] == u'0')
        ++ai;
    while (bi < bEnd - 1 && b[bi] == u'0')
        ++bi;
    const qsizetype aLength = aEnd - ai;
    const qsizetype bLength = bEnd - bi;
    // Without leading zeros the longer run is the larger number, so 10 beats 9.
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    for (; ai < aEnd; ++ai, ++bi) {
        if (a[ai] != b[bi])
            return a[ai] < b[bi] ? -1 : 1;
    }
    return 0;
}
} // namespace

int VersionOrder::compare(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype iEnd = i;
            while (iEnd < a.size() && isDigit(a[iEnd]))
                ++iEnd;
            qsizetype jEnd = j;
            while (jEnd < b.size() && isDigit(b[jEnd]))
                ++jEnd;
            if (const int order = compareDigitRuns(a, i, iEnd, b, j, jEnd))
                return order;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One string is a prefix of the other, up to leading zeros, and the longer ranks higher:
    // "1.2.1" comes after "1.2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
