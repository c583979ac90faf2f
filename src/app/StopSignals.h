#pragma once
// SIGINT, SIGTERM and SIGHUP as stop requests for the commands that run to an end (init-db,
// print). The signals are blocked in every thread and taken by one waiting thread, which records
// the request (quillon::requestStop); the work honours it at its next safe point
// (quillon::checkStop) and the program exits with 128 + the signal's number. A second signal ends
// the process at once with that code.
//
// Blocking rather than a handler: the database client library installs its own SIGINT and SIGTERM
// handlers when it first attaches, which shut the attachments down from another thread while the
// program still uses them, and it also calls any handler installed before it.

namespace app {

// Call first thing in main, before any other thread exists, so that every thread inherits the mask.
void watchStopSignals();

} // namespace app
