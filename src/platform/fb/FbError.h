#pragma once
// The one exception type for database work: carries the database's own message text (or, for
// values refused before they reach the database, our own message saying which value and why).

#include <QString>
#include <stdexcept>

namespace fb {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, long gdsCode = 0, int sqlCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_gdsCode(gdsCode),
          m_sqlCode(sqlCode) {}

    const QString& message() const { return m_message; }
    // Firebird's status code of the first error (0 for errors raised by this layer).
    long gdsCode() const { return m_gdsCode; }
    int sqlCode() const { return m_sqlCode; }

private:
    QString m_message;
    long m_gdsCode;
    int m_sqlCode;
};

} // namespace fb
