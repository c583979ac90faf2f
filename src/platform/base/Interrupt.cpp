#include "Interrupt.h"

#include "Error.h"

#include <atomic>

namespace quillon {

namespace {
// Lock-free, so a signal handler or the thread that waits for signals may set it.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
} // namespace

void requestStop(int signal) {
    g_signal.store(signal);
}

int stopSignal() {
    return g_signal.load();
}

void checkStop() {
    const int s = g_signal.load();
    if (s != 0)
        throw Interrupted(QString("已收到中止訊號 %1，作業已停止，未保留任何結果").arg(s), s);
}

void clearStop() {
    g_signal.store(0);
}

} // namespace quillon
