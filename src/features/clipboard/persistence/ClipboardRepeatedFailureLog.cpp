/*
 * Keeps one state per key with the time of its last line, the count of silent repeats since, and
 * the latest level and message. A first report logs and starts the interval, repeats within it
 * only raise the count, and the next line or clear() gives that count out.
 */
#include "ClipboardRepeatedFailureLog.h"

namespace {
// Keys kept at most; beyond that the oldest are forgotten (their next failure logs at once).
constexpr qsizetype maximumKeys = 256;
}

ClipboardRepeatedFailureLog::ClipboardRepeatedFailureLog(const char* owner, qint64 intervalMsecs)
    : m_log(owner)
    , m_interval(intervalMsecs)
{
    m_timer.start();
    m_now = [this] { return m_timer.elapsed(); };
}

void ClipboardRepeatedFailureLog::write(Level level, const QString& message) const
{
    if (level == Level::Warning)
        m_log.warning(message);
    else
        m_log.error(message);
}

void ClipboardRepeatedFailureLog::report(const QString& key, Level level, const QString& message)
{
    const qint64 now = m_now();
    auto found = m_states.find(key);
    if (found == m_states.end()) {
        // The scan for the key logged longest ago runs only when a new key meets a full table.
        if (m_states.size() >= maximumKeys) {
            auto oldest = m_states.begin();
            for (auto it = m_states.begin(); it != m_states.end(); ++it) {
                if (it->loggedAt < oldest->loggedAt)
                    oldest = it;
            }
            m_states.erase(oldest);
        }
        m_states.insert(key, State{now, 0, level, message});
        write(level, message);
        return;
    }
    // Stored even when nothing is logged, so that clear() can end with the latest message.
    found->level = level;
    found->message = message;
    // With an interval of 60000 and a line at 0, reports at 10000 and 20000 are counted, and one
    // at 60000 logs with "2 more times".
    if (now - found->loggedAt < m_interval) {
        ++found->untold;
        return;
    }
    const int untold = std::exchange(found->untold, 0);
    found->loggedAt = now;
    write(level, untold > 0 ? QStringLiteral("%1 (%2 more times since it was last logged)").arg(message).arg(untold) : message);
}

void ClipboardRepeatedFailureLog::clear(const QString& key)
{
    const auto found = m_states.constFind(key);
    if (found == m_states.cend())
        return;
    if (found->untold > 0)
        write(found->level, QStringLiteral("%1 (%2 more times since it was last logged; no longer failing)").arg(found->message).arg(found->untold));
    m_states.erase(found);
}

int ClipboardRepeatedFailureLog::untold(const QString& key) const
{
    const auto found = m_states.constFind(key);
    return found == m_states.cend() ? 0 : found->untold;
}
