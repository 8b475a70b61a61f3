#include "ClipboardHighlightEngineThread.h"

#include "ClipboardJavaScriptCore.h"

#include "ClipboardHighlightLoopPolicy.h"
#include "ClipboardScavengerHold.h"
#include "utilities/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <glib.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

KALVOR_DECLARE_LOGGER(log, "ClipboardHighlightEngineThread")

namespace {
[[maybe_unused]] constexpr const char* regexpReportVariable = "KALVOR_HIGHLIGHT_REGEXP_REPORT";

// For the life of the process: a stop of the scavenger asked for just before the application
// quits can wait seconds for it, and nothing needs to wait for that.
ClipboardScavengerHold& scavengerHold()
{
    static auto* hold = new ClipboardScavengerHold(ClipboardJavaScriptCore::library().suspendScavenger,
                                                   ClipboardJavaScriptCore::library().resumeScavenger);
    return *hold;
}

// The engine's own GLib main context, serviced by the thread's Qt event loop only when
// ClipboardHighlightLoopPolicy says so: while highlighting work is recent, and once after it for
// a collection. The engine's timers live in it; Qt's own context never sees them, so they cannot
// wake an idle thread.
class EngineLoop final : public QObject {
public:
    explicit EngineLoop(GMainContext* engineContext)
        : m_engineContext(engineContext)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &EngineLoop::service);
        m_clock.start();
    }

    ~EngineLoop() override
    {
        // Sources still armed stay in the context, which lives as long as the engine's state.
        qDeleteAll(m_notifiers);
    }

    // Before each piece of work: the engine's memory allocator keeps the pages it has freed
    // while work is recent. Left to its scavenger, pages the collector frees are given back to
    // the system within a fraction of a second and taken again by the next call: under a run
    // of highlights that churn (system calls and page faults) more than doubled the thread's
    // time. They are given back once the work has gone quiet, at the quiet collection.
    void holdFreedPages() { scavengerHold().hold(); }

    void noteWork()
    {
        m_lastWork = m_clock.elapsed();
        m_lastCollect.reset();
        service();
    }

    quint64 addQuietCollection(std::function<void()> collect)
    {
        QMutexLocker lock(&m_hooksMutex);
        m_hooks.insert(++m_lastHook, std::move(collect));
        return m_lastHook;
    }

    void removeQuietCollection(quint64 id)
    {
        QMutexLocker lock(&m_hooksMutex);
        m_hooks.remove(id);
    }

private:
    static constexpr int dispatchesPerService = 64;

    double seconds(qint64 since) const { return double(m_clock.elapsed() - since) / 1000.0; }

    void service()
    {
        dispatchDue();
        for (;;) {
            const std::optional<double> due = nextEngineTimer();
            const ClipboardHighlightLoopPolicy::Decision decision = ClipboardHighlightLoopPolicy::next(
                m_lastWork ? seconds(*m_lastWork) : ClipboardHighlightLoopPolicy::activeSeconds,
                m_lastCollect ? std::optional(seconds(*m_lastCollect)) : std::nullopt, due);
            switch (decision.step) {
            case ClipboardHighlightLoopPolicy::Step::Wait:
                m_timer.start(std::max(1, int(decision.waitSeconds * 1000.0 + 0.5)));
                return;
            case ClipboardHighlightLoopPolicy::Step::Collect:
                collect();
                releaseFreedPages();
                m_lastCollect = m_clock.elapsed();
                dispatchDue();
                continue;
            case ClipboardHighlightLoopPolicy::Step::Sleep:
                m_timer.stop();
                return;
            }
        }
    }

    void collect()
    {
        QList<std::function<void()>> hooks;
        {
            QMutexLocker lock(&m_hooksMutex);
            hooks = m_hooks.values();
        }
        for (const std::function<void()>& hook : std::as_const(hooks))
            hook();
    }

    void releaseFreedPages() { scavengerHold().release(); }

    void dispatchDue()
    {
        for (int i = 0; i < dispatchesPerService && g_main_context_iteration(m_engineContext, FALSE); ++i) {
        }
    }

    // When the engine's next timer falls due (nothing when none is armed); also watches the
    // descriptors the context polls (its wake-up from other threads).
    std::optional<double> nextEngineTimer()
    {
        if (!g_main_context_acquire(m_engineContext))
            return std::nullopt;
        gint priority = 0;
        g_main_context_prepare(m_engineContext, &priority);
        gint timeout = -1;
        std::vector<GPollFD> fds(4);
        gint count = g_main_context_query(m_engineContext, priority, &timeout, fds.data(), gint(fds.size()));
        if (count > gint(fds.size())) {
            fds.resize(size_t(count));
            count = g_main_context_query(m_engineContext, priority, &timeout, fds.data(), gint(fds.size()));
        }
        fds.resize(size_t(count));
        for (GPollFD& fd : fds)
            fd.revents = 0;
        g_main_context_check(m_engineContext, priority, fds.data(), count);
        g_main_context_release(m_engineContext);
        for (const GPollFD& fd : fds)
            watch(fd);
        if (timeout < 0)
            return std::nullopt;
        return double(timeout) / 1000.0;
    }

    void watch(const GPollFD& fd)
    {
        if (!(fd.events & G_IO_IN) || m_notifiers.contains(fd.fd))
            return;
        auto* notifier = new QSocketNotifier(qintptr(fd.fd), QSocketNotifier::Read);
        connect(notifier, &QSocketNotifier::activated, this, &EngineLoop::service);
        m_notifiers.insert(fd.fd, notifier);
    }

    GMainContext* m_engineContext;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::optional<qint64> m_lastWork;
    std::optional<qint64> m_lastCollect;
    QHash<int, QSocketNotifier*> m_notifiers;
    QMutex m_hooksMutex;
    QHash<quint64, std::function<void()>> m_hooks;
    quint64 m_lastHook = 0;
};

// Added to the niceness the thread is started with (the GUI thread's): only a busy machine
// tells the difference.
constexpr int engineNicenessAdded = 5;

// The engine's collector starts its first cycle once 1 MB has been allocated, and the next ones
// after little more: highlighting a few hundred lines allocates that several times over, so a
// collection fell inside nearly every call. With the first cycles at 8 MB, colouring 500 lines
// took 15 to 25 % less time, for about 0.5 MB more resident memory once idle.
constexpr const char* engineSmallHeapVariable = "JSC_smallHeapSize";
constexpr const char* engineSmallHeapBytes = "8388608";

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
    // Made on the thread before any engine exists.
    EngineLoop* loop = nullptr;
    QMutex loopMutex;

    // Runs on the thread: the work, then the engine's sources as the loop policy says.
    void runWork(const std::function<void()>& work)
    {
        if (loop)
            loop->holdFreedPages();
        work();
        if (loop)
            loop->noteWork();
    }

protected:
    void run() override
    {
        // Colouring yields to the GUI thread when the machine is busy: a long clip's text comes
        // on screen first, its colours as the cores allow. The engine's compiler threads are
        // made from this one and share its niceness.
        errno = 0;
        if (const int inherited = getpriority(PRIO_PROCESS, id_t(::gettid())); errno == 0)
            setpriority(PRIO_PROCESS, id_t(::gettid()), std::min(inherited + engineNicenessAdded, 19));
        // Qt's GLib event dispatcher has made its own context this thread's default before run().
        // The engine gets a context of its own, pushed over Qt's, so its run loop (made below)
        // attaches its timers there and only EngineLoop services them.
        GMainContext* engineContext = g_main_context_new();
        g_main_context_push_thread_default(engineContext);
        {
            QMutexLocker lock(&loopMutex);
            loop = new EngineLoop(engineContext);
        }
        // Read by the engine when it first starts, on this thread; a value set by the user stays.
        if (!qEnvironmentVariableIsSet(engineSmallHeapVariable))
            qputenv(engineSmallHeapVariable, engineSmallHeapBytes);
#ifndef NDEBUG
        // Debug builds can keep the engine's report of every regular expression it compiles,
        // so grammar expressions that miss its JIT are found (ClipboardHighlightEngine reads
        // it). Asked for with KALVOR_HIGHLIGHT_REGEXP_REPORT=1: the report runs to megabytes
        // per grammar.
        if (qEnvironmentVariableIntValue(regexpReportVariable) == 1 && !qEnvironmentVariableIsSet("JSC_dumpCompiledRegExpPatterns")) {
            const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("kalvor-regexp-report-%1.log").arg(QCoreApplication::applicationPid()));
            QFile::remove(path);
            qputenv("JSC_dumpCompiledRegExpPatterns", "1");
            if (ClipboardJavaScriptCore::library().setDataFile)
                ClipboardJavaScriptCore::library().setDataFile(QFile::encodeName(path).constData());
            reportPath = path;
        }
#endif
        // Makes this thread WTF's main thread and its run loop the main run loop. The public C API
        // leaves this to the embedder; without it the main run loop is missing and the first
        // timer-driven full collection dereferences it.
        if (ClipboardJavaScriptCore::library().loaded)
            ClipboardJavaScriptCore::library().initializeMainThread();
        exec();
        // The engine's state refers to its context for the rest of the process: the context
        // stays, only Qt's own is made the thread's default again for the dispatcher's clean-up.
        {
            QMutexLocker lock(&loopMutex);
            delete std::exchange(loop, nullptr);
        }
        g_main_context_pop_thread_default(engineContext);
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
        thread->runWork(work);
        return true;
    }
    return QMetaObject::invokeMethod(
        &thread->context, [thread, &work] { thread->runWork(work); }, Qt::BlockingQueuedConnection);
}

bool ClipboardHighlightEngineThread::post(std::function<void()> work)
{
    EngineThread* thread = runningThread();
    if (!thread)
        return false;
    return QMetaObject::invokeMethod(
        &thread->context, [thread, work = std::move(work)] { thread->runWork(work); }, Qt::QueuedConnection);
}

quint64 ClipboardHighlightEngineThread::addQuietCollection(std::function<void()> collect)
{
    EngineThread* thread = runningThread();
    if (!thread)
        return 0;
    QMutexLocker lock(&thread->loopMutex);
    return thread->loop ? thread->loop->addQuietCollection(std::move(collect)) : 0;
}

void ClipboardHighlightEngineThread::removeQuietCollection(quint64 id)
{
    EngineThread* thread = nullptr;
    {
        QMutexLocker lock(&mutex());
        thread = s_thread;
    }
    if (!thread || id == 0)
        return;
    QMutexLocker lock(&thread->loopMutex);
    if (thread->loop)
        thread->loop->removeQuietCollection(id);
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
