#include "ClipboardHighlightEngineThread.h"

#include "utilities/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <glib.h>

// Exported by JavaScriptCore's library and declared only in its private headers: makes the
// calling thread WTF's main thread and its run loop the main run loop. The public C API leaves
// this to the embedder; without it the main run loop is missing and the first timer-driven full
// collection dereferences it.
namespace WTF {
void initializeMainThread();
#ifndef NDEBUG
// Where JavaScriptCore's data log (its diagnostic reports) is written; also private.
void setDataFile(const char* path);
#endif
}

namespace {
[[maybe_unused]] constexpr const char* regexpReportVariable = "KALVOR_HIGHLIGHT_REGEXP_REPORT";

const Logger& log()
{
    static const Logger logger("ClipboardHighlightEngineThread");
    return logger;
}

class EngineThread final : public QThread {
public:
    EngineThread()
    {
        setObjectName(QStringLiteral("ClipboardHighlight"));
        context.moveToThread(this);
    }

    // Lives on the thread; queued work runs in its context.
    QObject context;
    // Set on the thread before any engine exists; read by engines on the thread.
    QString reportPath;

protected:
    void run() override
    {
        // Qt's GLib event dispatcher has made its context this thread's default before run():
        // the engine's run loop attaches its timers to it.
        if (!g_main_context_get_thread_default())
            log().warning(QStringLiteral("The highlighting thread has no GLib main context; the engine's idle collections will not run."));
#ifndef NDEBUG
        // Debug builds can keep the engine's report of every regular expression it compiles,
        // so grammar expressions that miss its JIT are found (ClipboardHighlightEngine reads
        // it). Asked for with KALVOR_HIGHLIGHT_REGEXP_REPORT=1: the report runs to megabytes
        // per grammar.
        if (qEnvironmentVariableIntValue(regexpReportVariable) == 1 && !qEnvironmentVariableIsSet("JSC_dumpCompiledRegExpPatterns")) {
            const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("kalvor-regexp-report-%1.log").arg(QCoreApplication::applicationPid()));
            QFile::remove(path);
            qputenv("JSC_dumpCompiledRegExpPatterns", "1");
            WTF::setDataFile(QFile::encodeName(path).constData());
            reportPath = path;
        }
#endif
        WTF::initializeMainThread();
        exec();
    }
};

QMutex& mutex()
{
    static QMutex instance;
    return instance;
}

EngineThread* s_thread = nullptr;
bool s_stopped = false;

void stopThread()
{
    EngineThread* thread = nullptr;
    {
        QMutexLocker lock(&mutex());
        thread = s_thread;
        s_stopped = true;
    }
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    if (!thread->reportPath.isEmpty())
        QFile::remove(thread->reportPath);
    // The thread object stays: JavaScriptCore's state refers to the thread for the rest of the
    // process, and engines still held are released without reaching it.
}

EngineThread* runningThread()
{
    QMutexLocker lock(&mutex());
    if (s_stopped)
        return nullptr;
    if (!s_thread) {
        s_thread = new EngineThread;
        s_thread->start();
        qAddPostRoutine(stopThread);
    }
    return s_thread;
}
}

QThread* ClipboardHighlightEngineThread::thread()
{
    return runningThread();
}

bool ClipboardHighlightEngineThread::isCurrent()
{
    QMutexLocker lock(&mutex());
    return s_thread && QThread::currentThread() == s_thread;
}

bool ClipboardHighlightEngineThread::run(const std::function<void()>& work)
{
    EngineThread* thread = runningThread();
    if (!thread)
        return false;
    if (QThread::currentThread() == thread) {
        work();
        return true;
    }
    return QMetaObject::invokeMethod(
        &thread->context, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

bool ClipboardHighlightEngineThread::post(std::function<void()> work)
{
    EngineThread* thread = runningThread();
    if (!thread)
        return false;
    return QMetaObject::invokeMethod(&thread->context, std::move(work), Qt::QueuedConnection);
}

QString ClipboardHighlightEngineThread::regexpReportPath()
{
    EngineThread* thread = nullptr;
    {
        QMutexLocker lock(&mutex());
        thread = s_thread;
    }
    return thread && QThread::currentThread() == thread ? thread->reportPath : QString();
}
