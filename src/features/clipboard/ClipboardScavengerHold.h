#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Keeps the highlighting engine's freed pages while its work is recent, without ever making the
// work wait for that.
//
// The engine's allocator hands freed pages back to the system from a scavenger thread of its own.
// Stopping that thread waits until it has exited, and a scavenger that has gone to sleep for lack
// of work only looks at the request when its sleep ends: seconds later. Asked for on the engine
// thread, the first highlight after a quiet spell (a preview opened a while after the last copy)
// sat behind that wait. The stop and the restart are made on a thread of the hold's own instead,
// in the order they were asked for: the work runs at once, with the pages held from the moment
// the scavenger has stopped.
class ClipboardScavengerHold {
public:
    using Call = void (*)();

    // `suspend` waits for the scavenger to stop; `resume` lets it run again. Both are called on
    // the hold's thread, each resume after the suspend it follows.
    ClipboardScavengerHold(Call suspend, Call resume);
    // Waits for the calls already asked for.
    ~ClipboardScavengerHold();
    ClipboardScavengerHold(const ClipboardScavengerHold&) = delete;
    ClipboardScavengerHold& operator=(const ClipboardScavengerHold&) = delete;

    // Both return at once; repeated asks of the same state are ignored.
    void hold();
    void release();
    bool isHeld() const { return m_held; }

private:
    void ask(bool suspend);
    void run();

    Call m_suspend;
    Call m_resume;
    // Read and written only by the thread that asks (the engine thread).
    bool m_held = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<bool> m_calls; // true: suspend, false: resume
    bool m_stopping = false;
    std::thread m_thread;
};
