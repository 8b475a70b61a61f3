#pragma once

// Memory that a burst of work freed stays in the allocator's arenas, counted as resident, until
// the allocator needs it again: a history load parses and indexes thousands of records on worker
// threads and frees most of what it allocated. releaseSoon() hands the free pages of every arena
// back to the system, on a pool thread (it walks every arena, which the GUI thread must not wait
// for). Without glibc it does nothing.
namespace FreedMemory {
void releaseSoon();
// The same, on the calling thread; returns whether any memory went back.
bool releaseNow();
}
