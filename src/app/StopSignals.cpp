#include "StopSignals.h"

#include "platform/base/Interrupt.h"

#include <csignal>
#include <cstring>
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

void waitForSignals() {
    const sigset_t set = stopSignals();
    bool stopping = false;
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        if (!stopping) {
            stopping = true;
            quillon::requestStop(signal);
            continue;
        }
        const char message[] = "再次收到中止訊號，立即結束\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, std::strlen(message));
        ::_exit(128 + signal);
    }
}

} // namespace

void watchStopSignals() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitForSignals).detach();
}

} // namespace app
