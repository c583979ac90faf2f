#pragma once
// The printer settings of a template, without a window: reading the template's PRINTER row into
// the values the settings screen shows, the lists it offers (printers, paper bins), saving, and the
// closing step. The row is shared by every station working on the database: a printer or bin that
// this station does not have is offered as such and kept unless the user picks another.

#include <QList>
#include <QString>
#include <QStringList>

class TDM;

namespace data {
class PrinterSource;
}
namespace ds {
class Dataset;
}

namespace printing {

// Paper choices of the screen: the printer's default paper (stored as "A4") and the template's own
// size. Any other stored paper ("A3") is offered under its own name and kept.
inline const QString kPaperDefault = QStringLiteral("預設");
inline const QString kPaperCustom = QStringLiteral("自訂");

// The settings as the screen's controls hold them.
struct PrinterSettings {
    QString paper;     // kPaperDefault, kPaperCustom or a stored paper name ("A3")
    QString printer;   // as stored, trimmed; empty: the default printer
    int direction = 0; // 0 portrait, 1 landscape
    QString top;       // offsets in millimetres, as typed
    QString left;
    QString binName;   // print::kAutoBinName, another bin's name, or empty
    QString binNumber; // the bin's number as text
    bool closeNewPage = false;
};

// The settings of the current row of the PRINTER dataset.
PrinterSettings loadPrinterSettings(const ds::Dataset& prt);

// The paper choices offered for a stored paper: "預設", "自訂" and the stored name when it is
// another one.
QStringList paperChoices(const QString& paper);

// Whether an offset box holds a number (blank counts as 0).
bool isOffsetText(const QString& text);

// Writes the settings into the current row of dm.CDSPrt and applies it; _Orientation follows.
// Offsets and a bin number that are not numbers are refused before anything is written
// (quillon::InputError naming the box); the database's refusal arrives as fb::DbError.
void savePrinterSettings(TDM& dm, const PrinterSettings& settings);

// Closing the screen, saved or not: the data module's paper (and for the default and the
// template's own paper, its form size), the first printer, and the automatic bin for every PRINTER
// row without a bin name.
void closePrinterSettings(TDM& dm, const QString& paper);

// An entry of the printer or bin list: the text shown, the name stored and (bins) the number.
struct SettingChoice {
    QString label;
    QString name;
    QString number;
};

// The installed printers.
QList<SettingChoice> printerChoices(const data::PrinterSource& printers);
// The entry of a stored printer (names compared trimmed, without regard to case); a printer that
// is not installed here is added as "<name>（未安裝）". -1 for an empty name (the default printer).
int storedPrinterChoice(QList<SettingChoice>& choices, const QString& printer);

// The bins of a printer: an empty entry first, then each bin with its number.
QList<SettingChoice> binChoices(const data::PrinterSource& printers, const QString& printer);
// The entry of a stored bin; a bin the printer does not list is added as
// "<name>（此印表機無此紙匣）" with the stored number. The empty entry for an empty name.
int storedBinChoice(QList<SettingChoice>& choices, const QString& name, const QString& number);
// The entry chosen when another printer is picked: the automatic bin, else the empty entry.
int automaticBinChoice(const QList<SettingChoice>& choices);

} // namespace printing
