#pragma once
// The program's command line:
//   quillon [--dir DIR]                    open the main window (DIR: program directory)
//   quillon init-db [--demo] [--dir DIR]   create the database QLNS5.FDB in DIR
//   quillon print --template C/CORP/FORM [--user ACCNO] (--rows FILE | --keyin FILE)
//                 [--copies N | --monthly N] (with --keyin only) [--pdf OUT.pdf | --printer NAME | --preview]
//                 [--crossed-check yes|no] [--nonnegotiable yes|no] (with --keyin only)
//                 [--save-only DESCRIPTION] (with --keyin, instead of an output) [--form-picture] [--dir DIR]
//   quillon import --template C/CORP/FORM [--user ACCNO] --file FILE [--sheet N]
//                  [--pdf OUT.pdf | --printer NAME | --preview] [--dir DIR]
// Every command takes --help. Options with a value take it as "--opt VALUE" or "--opt=VALUE"; an
// empty value is refused.
//
// Exit codes: 0 done, 1 the work failed (the message says why), 2 the command line cannot be
// understood (the message and the command's usage), 128 + n stopped by signal n.

#include <QString>
#include <QStringList>
#include <optional>

namespace quillon {
class Error;
}

namespace app {

struct CommandLine {
    enum class Command { Window, InitDb, Print, Import };
    Command command = Command::Window;
    bool help = false; // show the command's usage and do nothing else
    QString dir;       // empty: the current directory
    bool demo = false;
    // print
    QString templateKey; // COUNTRY/CORP/FORM
    QString user;        // the account printed for (its own print items when it has them)
    QString rowsFile;
    QString keyinFile;    // fields keyed in by name, one form a line (instead of rowsFile)
    int copies = 1;       // forms printed of each keyed-in line (the copies box)
    bool monthly = false; // those forms one a month ("每月一張")
    QString pdf;
    QString printer;
    bool preview = false;
    bool formPicture = false;
    // The template's print options ("平行線", "禁止背書轉讓") as the window's boxes set them;
    // unset: as the template stores them.
    std::optional<bool> crossedCheck;
    std::optional<bool> nonnegotiable;
    // "輸入存檔": the keyed-in lines are filed as one saved record under this description, and
    // nothing is printed.
    std::optional<QString> saveOnly;
    // import
    QString importFile; // a workbook (.xlsx, .xls) or a text file (.txt tabs, .csv commas)
    int sheet = 1;      // the worksheet read, 1 = the first
    QString error;      // set when the arguments cannot be understood
};

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kMaxCopies = 999; // --copies and --monthly
constexpr int kMaxSheet = 255;  // --sheet

CommandLine parseCommandLine(const QStringList& args); // args without the program name
// The usage of one command with its options, made from the options the parser knows.
QString usageText(CommandLine::Command command);
// The usage of every command (quillon --help).
QString usageText();

// Prints the error's message on standard error and returns the exit code: 128 + n when the run
// was stopped by signal n (or failed after a stop was requested), 1 otherwise.
int reportFailure(const quillon::Error& e);
// Prints the warning about a settings file others can read, if there is one.
void warnAboutSettings(const QString& programDir);

// Runs `init-db`; returns the process exit code and writes its messages to the given streams.
int runInitDb(const CommandLine& cl);

} // namespace app
