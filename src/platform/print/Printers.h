#pragma once
// The printers the print system (CUPS) offers, the default printer, and each printer's paper bins.
//
// A printer's bins come from the InputSlot choices of its PPD, or, for a queue without a PPD, from
// the printer's IPP media-source values. The list always starts with the automatic bin "自動選取"
// (number 0: no bin is asked for and the printer chooses); a choice that itself means automatic
// selection ("Auto", "auto", ...) is that entry, not a second one. The other bins are numbered 1, 2, ...
// in the printer's order. Names are the choices' untranslated texts, so every station of a shared
// database sees the same names; a stored bin is found again by its name.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace print {

// Name of the automatic bin.
inline const QString kAutoBinName = QStringLiteral("自動選取");
// Bin names are cut to this many characters, the length a bin name has in the stored settings.
constexpr int kBinNameLength = 24;

struct PaperBin {
    QString name;        // shown and stored as the bin's name
    int number = 0;      // shown and stored as the bin's number; 0 for the automatic bin
    QString option = {}; // job option that selects the bin ("InputSlot" or "media-source"); empty: automatic
    QString choice = {}; // value of that option

    bool isAutomatic() const { return option.isEmpty(); }
};

// Names of the installed printers and classes, in the print system's order. Empty when the print
// system cannot be reached.
QStringList installedPrinters();

// The default printer's name, or empty when there is none.
QString defaultPrinter();

// The installed printer whose name equals the trimmed name without regard to case, or empty.
QString findPrinter(const QString& name);

// The paper bins of an installed printer, the automatic bin first. Empty when no printer has that name.
QList<PaperBin> paperBins(const QString& printer);

// The bin whose name equals the trimmed name; failing that, the bin whose choice is that text
// (any case). Nothing when neither matches.
std::optional<PaperBin> findBin(const QList<PaperBin>& bins, const QString& name);

} // namespace print
