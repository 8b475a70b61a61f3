/*
 * Swaps in a Qt message handler that stores lines in one mutex-guarded list shared by all
 * captures. Each capture restores the handler it replaced, so nested ones must end in reverse
 * order.
 */
#include "LogCapture.h"

#include <QMutex>

namespace {
QMutex mutex;
QList<LogCapture::Line> captured;
int activeCaptures = 0;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker locker(&mutex);
    captured.append({type, QString::fromLatin1(context.category ? context.category : ""), message});
}
}

LogCapture::LogCapture()
{
    QMutexLocker locker(&mutex);
    // Only the outermost capture empties the list; a nested one also sees earlier lines.
    if (activeCaptures++ == 0)
        captured.clear();
    m_previous = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture()
{
    QMutexLocker locker(&mutex);
    --activeCaptures;
    qInstallMessageHandler(m_previous);
}

QList<LogCapture::Line> LogCapture::lines() const
{
    QMutexLocker locker(&mutex);
    return captured;
}

QStringList LogCapture::messagesContaining(const QString& fragment) const
{
    QStringList result;
    for (const Line& line : lines()) {
        if (line.message.contains(fragment))
            result.append(line.message);
    }
    return result;
}

void LogCapture::clear()
{
    QMutexLocker locker(&mutex);
    captured.clear();
}
