#pragma once

// The latest moment the process may end once quitting has begun. Quitting stops the services and
// flushes pending saves within a bound; when something below them blocks (a camera pipeline whose
// threads wait on a display that is gone), the process would otherwise hang and ignore every
// further termination request. Once armed, a thread of its own ends the process at the deadline,
// and a second SIGTERM, SIGINT or SIGHUP ends it at once.
namespace QuitDeadline {
// Starts the clock (only the first call counts).
void arm(int boundMs);
bool isArmed();
// What the process reports if it has to be ended: 0 once pending saves have been flushed.
void markFlushed();
// From now on a termination signal starts a clock of its own, on a thread of its own, so it holds
// even when the GUI thread is stuck and never turns its event loop to begin quitting: unless
// quitting has begun (arm) within startBoundMs of the signal, the process ends then.
void armOnSignal(int startBoundMs);
// From the signal handler (async-signal-safe): a termination signal arrived.
void signalled(int signalNumber);
} // namespace QuitDeadline
