#pragma once
// The exception of the printer layer: says which printer and carries the print system's own message.

#include <QString>
#include <stdexcept>

namespace print {

class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace print
