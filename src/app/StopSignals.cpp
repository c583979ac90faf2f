/*
 * Turns SIGINT, SIGTERM and SIGHUP into stop requests. watchStopSignals blocks them and starts a
 * detached thread that takes them with sigwait. That thread records the first signal through
 * quillon::requestStop and posts the current route's action; on any later signal it ends the
 * process. StopSignalRoute sets the shared receiver and action under g_routeLock, and its
 * destructor clears them, so the waiting thread and main never touch the route at the same time.
 */
#include "StopSignals.h"

#include "platform/base/Interrupt.h"

#include <QMetaObject>
#include <QObject>
#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace app {

namespace {

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// The route of a window, guarded: the waiting thread posts through it while main may drop it.
std::mutex g_routeLock;
QObject* g_receiver = nullptr;
std::function<void(int)> g_onStop;
// Set once the action has been posted; each new route resets it, so one route posts its action at
// most once.
bool g_delivered = false;

// Posts the route's action once; the caller holds g_routeLock.
void deliverLocked(int signal) {
    if (!g_receiver || g_delivered)
        return;
    g_delivered = true;
    QMetaObject::invokeMethod(
        g_receiver, [onStop = g_onStop, signal] { onStop(signal); }, Qt::QueuedConnection);
}

void waitForSignals() {
    const sigset_t set = stopSignals();
    bool stopping = false;
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        if (!stopping) {
            stopping = true;
            // Recorded before taking the lock, so a command without a route still sees the stop at
            // its next checkStop.
            quillon::requestStop(signal);
            const std::lock_guard<std::mutex> lock(g_routeLock);
            deliverLocked(signal);
            continue;
        }
        const char message[] = "再次收到中止訊號，立即結束\n";
        // Only write and _exit: no destructors or exit handlers run, and the code is 128 + the
        // number, e.g. 130 for SIGINT (2).
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, std::strlen(message));
        ::_exit(128 + signal);
    }
}

} // namespace

void watchStopSignals() {
    const sigset_t set = stopSignals();
    // Threads started after this inherit the mask, the waiting thread included; sigwait needs the
    // signals blocked to receive them.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitForSignals).detach();
}

void unblockStopSignals() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

StopSignalRoute::StopSignalRoute(QObject* receiver, std::function<void(int)> onStop) {
    const std::lock_guard<std::mutex> lock(g_routeLock);
    g_receiver = receiver;
    g_onStop = std::move(onStop);
    g_delivered = false;
    // A stop that came before this route existed is posted now, still through the event loop.
    if (const int signal = quillon::stopSignal())
        deliverLocked(signal);
}

StopSignalRoute::~StopSignalRoute() {
    const std::lock_guard<std::mutex> lock(g_routeLock);
    g_receiver = nullptr;
    g_onStop = nullptr;
}

} // namespace app
