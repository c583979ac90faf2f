#pragma once
// The error of the database layer: carries the database's own message text (or, for
// values refused before they reach the database, our own message saying which value and why).

#include "platform/base/Error.h"

namespace fb {

class DbError : public quillon::Error {
public:
    explicit DbError(const QString& message, long gdsCode = 0, int sqlCode = 0)
        : quillon::Error(message), m_gdsCode(gdsCode), m_sqlCode(sqlCode) {}

    // Firebird's status code of the first error (0 for errors raised by this layer).
    long gdsCode() const { return m_gdsCode; }
    int sqlCode() const { return m_sqlCode; }

private:
    long m_gdsCode;
    int m_sqlCode;
};

} // namespace fb
