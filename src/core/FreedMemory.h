#pragma once

// Memory that a burst of work freed stays in the allocator's arenas, counted as resident, until
// the allocator needs it again: a history load parses and indexes thousands of records on worker
// threads and frees most of what it allocated. releaseSoon() hands the free pages of every arena
// back to the system once the bursts have stopped for a while (quietPeriodMs after the last
// call), on a pool thread (it walks every arena, which the GUI thread must not wait for). Trimming
// after each of several loads in a row would only make the next one fault the same pages back in.
// Call it from a thread with an event loop. Without glibc it does nothing.
namespace FreedMemory {
inline constexpr int quietPeriodMs = 2000;
void releaseSoon();
// The same, at once on the calling thread; returns whether any memory went back.
bool releaseNow();
}
