#pragma once
// The program's command line:
//   quillon [--dir DIR]                    open the main window (DIR: program directory)
//   quillon init-db [--demo] [--dir DIR]   create the database QLNS5.FDB in DIR
//   quillon print --template C/CORP/FORM [--user ACCNO] --rows FILE
//                 [--pdf OUT.pdf | --printer NAME | --preview] [--form-picture] [--dir DIR]

#include <QString>
#include <QStringList>

namespace app {

struct CommandLine {
    enum class Command { Window, InitDb, Print, Help };
    Command command = Command::Window;
    QString dir; // empty: the current directory
    bool demo = false;
    // print
    QString templateKey; // COUNTRY/CORP/FORM
    QString user;        // template owner: an account number, default the standard definition
    QString rowsFile;
    QString pdf;
    QString printer;
    bool preview = false;
    bool formPicture = false;
    QString error; // set when the arguments cannot be understood
};

CommandLine parseCommandLine(const QStringList& args); // args without the program name
QString usageText();

// Runs `init-db`; returns the process exit code and writes its messages to the given streams.
int runInitDb(const CommandLine& cl);

} // namespace app
