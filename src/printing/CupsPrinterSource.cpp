/*
 * Reads printers through the print module. For bins, the trimmed name is matched to an installed
 * printer, or to the default printer when empty; no match gives no bins.
 */
#include "CupsPrinterSource.h"

#include "platform/text/Text.h"

namespace printing {

QStringList CupsPrinterSource::printerNames() const {
    return print::installedPrinters();
}

QList<print::PaperBin> CupsPrinterSource::paperBins(const QString& printer) const {
    const QString wanted = text::trimmed(printer);
    const QString name = wanted.isEmpty() ? print::defaultPrinter() : print::findPrinter(wanted);
    if (name.isEmpty())
        return {};
    return print::paperBins(name);
}

} // namespace printing
