#include "Interrupt.h"

#include "Error.h"

#include <csignal>

namespace quillon {

namespace {
volatile std::sig_atomic_t g_signal = 0;
}

void requestStop(int signal) { g_signal = signal; }

int stopSignal() { return g_signal; }

void checkStop() {
    const int s = g_signal;
    if (s != 0)
        throw Interrupted(QString("已收到中止訊號 %1，作業已停止，未保留任何結果").arg(s), s);
}

void clearStop() { g_signal = 0; }

} // namespace quillon
