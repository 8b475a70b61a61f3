#pragma once

#include <QThread>
#include <functional>

// The one thread on which every highlighting engine of the process is created, runs and is
// destroyed, for the life of the application.
//
// JavaScriptCore keeps process-wide threading state that its embedder sets up: WTF's main
// thread and its main run loop. The engine's collection and sweeping timers live on the run
// loop of the thread that created the VM and fire through that thread's GLib main context;
// some of them reach the main run loop (the memory-pressure handler a full collection consults
// is bound to it). This thread sets that state up before any VM exists, so the VM, its timers
// and the main run loop they reach are all this one thread's.
//
// That run loop has a GLib main context of its own, which the thread's Qt event loop services
// only while highlighting work is recent (ClipboardHighlightLoopPolicy): the engine's timers run
// then, the engine collects once when the work has gone quiet, and an idle application is never
// woken for it.
class ClipboardHighlightEngineThread {
public:
    // The thread, started on first use; stopped when the application object goes away.
    static QThread* thread();
    static bool isCurrent();
    // Runs `work` on the thread and waits for it (at once when already on it). False, with
    // nothing run, when the thread has stopped.
    static bool run(const std::function<void()>& work);
    // Runs `work` on the thread later; false when the thread has stopped.
    static bool post(std::function<void()> work);
    // Runs `collect` on the thread each time highlighting work has gone quiet (an engine's full
    // collection); a handle for removeQuietCollection, 0 when the thread has stopped.
    static quint64 addQuietCollection(std::function<void()> collect);
    static void removeQuietCollection(quint64 id);
    // Debug builds started with KALVOR_HIGHLIGHT_REGEXP_REPORT=1: the file where JavaScriptCore
    // reports how it compiles each regular expression (its dumpCompiledRegExpPatterns option,
    // written through its data-log file), set up before the engine starts. Otherwise empty.
    static QString regexpReportPath();
};
