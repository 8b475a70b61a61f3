/*
 * Turns a capture label into a file name by replacing unsafe characters and then trimming by UTF-8
 * size.
 */
#include "RegressionCapturePolicy.h"

QString RegressionCapturePolicy::fileName(const QString& label)
{
    static const QString extension = QStringLiteral(".png");
    QString safe;
    safe.reserve(label.size());
    for (const QChar c : label) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            safe.append(QLatin1Char('-'));
        else
            safe.append(c);
    }
    // The budget is 255 - 4 = 251 bytes. A label of 200 two-byte letters needs 400, so 125 are
    // kept (250 bytes) and the whole name takes 254.
    const int budget = maximumFileNameBytes - int(extension.size());
    if (safe.toUtf8().size() > budget) {
        // Cut whole code points (never half a surrogate pair) until the UTF-8 form fits.
        int bytes = 0;
        int end = 0;
        while (end < safe.size()) {
            const int step = (safe.at(end).isHighSurrogate() && end + 1 < safe.size()) ? 2 : 1;
            const int size = int(safe.mid(end, step).toUtf8().size());
            if (bytes + size > budget)
                break;
            bytes += size;
            end += step;
        }
        safe.truncate(end);
    }
    return safe + extension;
}
