#pragma once
// Stop requests from signal handlers. A handler only records the signal (async-signal-safe);
// long runs call checkStop() at their safe points (between rows, before a job is submitted,
// before records are written), which throws quillon::Interrupted so that the caller's
// transaction rolls back and partial output is removed.

namespace quillon {

// Records a stop request (safe to call from a signal handler or from another thread).
void requestStop(int signal);
// The signal of a pending stop request, or 0.
int stopSignal();
// Throws Interrupted when a stop was requested.
void checkStop();
// Forgets a pending request (tests).
void clearStop();

} // namespace quillon
