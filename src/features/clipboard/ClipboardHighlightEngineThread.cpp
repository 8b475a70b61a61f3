#include "ClipboardHighlightEngineThread.h"

#include "utilities/Logger.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <glib.h>

// Exported by JavaScriptCore's library and declared only in its private headers: makes the
// calling thread WTF's main thread and its run loop the main run loop. The public C API leaves
// this to the embedder; without it the main run loop is missing and the first timer-driven full
// collection dereferences it.
namespace WTF {
void initializeMainThread();
}

namespace {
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

protected:
    void run() override
    {
        // Qt's GLib event dispatcher has made its context this thread's default before run():
        // the engine's run loop attaches its timers to it.
        if (!g_main_context_get_thread_default())
            log().warning(QStringLiteral("The highlighting thread has no GLib main context; the engine's idle collections will not run."));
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
    return QMetaObject::invokeMethod(&thread->context, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

bool ClipboardHighlightEngineThread::post(std::function<void()> work)
{
    EngineThread* thread = runningThread();
    if (!thread)
        return false;
    return QMetaObject::invokeMethod(&thread->context, std::move(work), Qt::QueuedConnection);
}
