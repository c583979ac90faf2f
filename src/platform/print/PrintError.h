#pragma once
// The exception of the printer layer: says which printer and carries the print system's own message.

#include "platform/base/Error.h"

namespace print {

class PrintError : public quillon::Error {
public:
    using quillon::Error::Error;
};

} // namespace print
