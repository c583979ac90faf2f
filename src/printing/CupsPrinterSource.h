#pragma once
// The installed printers and their paper bins as template selection and the printer settings screen
// see them, read from the print system (CUPS) each time they are asked for.

#include "data/PrinterSource.h"

namespace printing {

class CupsPrinterSource : public data::PrinterSource {
public:
    QStringList printerNames() const override;
    // The printer's bins, the automatic bin print::kAutoBinName (number 0) first; none for a name that no
    // installed printer bears. An empty name stands for the default printer.
    QList<print::PaperBin> paperBins(const QString& printer) const override;
};

} // namespace printing
