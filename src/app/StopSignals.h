#pragma once
// SIGINT, SIGTERM and SIGHUP as stop requests. The signals are blocked in every thread and taken
// by one waiting thread, which records the request (quillon::requestStop). A second signal ends
// the process at once with 128 + its number.
//
// The commands that run to an end (init-db, print) honour the request at their next safe point
// (quillon::checkStop) and exit with 128 + the signal's number. A window also needs to be told:
// while a StopSignalRoute lives, the first signal runs its action on the window's thread (queued
// on that thread's event loop), which closes the windows as the user would.
//
// Blocking rather than a handler: the database client library installs its own SIGINT and SIGTERM
// handlers when it first attaches, which shut the attachments down from another thread while the
// program still uses them, and it also calls any handler installed before it.
//
// Processes started from the program inherit the blocked signals; give them back with
// unblockStopSignals() in the child (QProcess::setChildProcessModifier).

#include <functional>

class QObject;

namespace app {

// Call first thing in main, before any other thread exists, so that every thread inherits the mask.
void watchStopSignals();

// Unblocks the stop signals in the calling thread (async-signal-safe: for a child before exec).
void unblockStopSignals();

// While it lives, the first stop signal also calls `onStop(signal)` on the thread of `receiver`
// through its event loop. A stop requested before the route was made is delivered at once (also
// queued). The action runs at most once.
class StopSignalRoute {
public:
    StopSignalRoute(QObject* receiver, std::function<void(int)> onStop);
    ~StopSignalRoute();
    StopSignalRoute(const StopSignalRoute&) = delete;
    StopSignalRoute& operator=(const StopSignalRoute&) = delete;
};

} // namespace app
