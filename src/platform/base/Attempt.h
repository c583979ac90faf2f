#pragma once
// The screens' way of running an action whose refusal (by the database or a rule) is shown to the
// user without leaving the screen.

#include "Error.h"

#include <QString>
#include <functional>

namespace quillon {

// Runs `work`; an Error it raises goes to `onError` with its message. True when `work` finished.
inline bool attempt(const std::function<void()>& work, const std::function<void(const QString&)>& onError) {
    try {
        work();
        return true;
    } catch (const Error& e) {
        onError(e.message());
        return false;
    }
}

} // namespace quillon
