#pragma once

#include "utilities/Logger.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <functional>

// Logs a failure that keeps coming back (the same damaged file read for every card, a full disk
// on every retry) once, then counts it: the same key logs again at most once per interval, with
// the number of times it happened meanwhile, and once more with the count when it ends.
// Not thread-safe; owned by one worker.
class ClipboardRepeatedFailureLog {
public:
    enum class Level { Warning,
                       Error };

    explicit ClipboardRepeatedFailureLog(const char* owner, qint64 intervalMsecs = 60000);

    // `key` names what failed (a file name, "save"); `message` is the line to log.
    void report(const QString& key, Level level, const QString& message);
    // The failure behind `key` has ended: a count still untold is logged now, and the next failure
    // is logged at once.
    void clear(const QString& key);

    // Times `key` was reported without a line since its last line.
    int untold(const QString& key) const;

    // For tests: the time in milliseconds (a steady clock by default).
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }

private:
    struct State {
        qint64 loggedAt = 0;
        int untold = 0;
        Level level = Level::Error;
        QString message;
    };
    void write(Level level, const QString& message) const;

    Logger m_log;
    qint64 m_interval;
    QElapsedTimer m_timer;
    std::function<qint64()> m_now;
    QHash<QString, State> m_states;
};
