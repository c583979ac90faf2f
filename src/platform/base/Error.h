#pragma once
// The one family of errors the program raises. Every layer throws a type derived from
// quillon::Error; screens and the command line catch the base, show its message and (on the
// command line) exit non-zero.
//
//   quillon::Error
//     fb::DbError              what the database says (or a value refused before it got there)
//     print::PrintError        the print system and printers
//     processing::ChainError   a processing step that cannot run
//     amountwords::Error       amounts and numbers that cannot be written in words
//     quillon::InputError      files, options and rows handed to the program
//     quillon::Interrupted     the run was stopped by a signal

#include <QString>
#include <stdexcept>

namespace quillon {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Input the program refuses: a file it cannot read, an option without a value, a bad line.
class InputError : public Error {
public:
    using Error::Error;
};

// The run was stopped by SIGINT, SIGTERM or SIGHUP at a safe point; nothing was kept.
class Interrupted : public Error {
public:
    Interrupted(const QString& message, int signal) : Error(message), m_signal(signal) {}
    int signal() const { return m_signal; }

private:
    int m_signal;
};

} // namespace quillon
