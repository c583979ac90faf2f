#include "CupsPrinterSource.h"

#include "platform/print/Printers.h"
#include "platform/text/Text.h"

namespace printing {

QStringList CupsPrinterSource::printerNames() const {
    return print::installedPrinters();
}

QList<data::PaperBin> CupsPrinterSource::paperBins(const QString& printer) const {
    const QString wanted = text::trimmed(printer);
    const QString name = wanted.isEmpty() ? print::defaultPrinter() : print::findPrinter(wanted);
    QList<data::PaperBin> bins;
    if (name.isEmpty())
        return bins;
    for (const print::PaperBin& b : print::paperBins(name))
        bins.append(data::PaperBin{b.name, b.number});
    return bins;
}

} // namespace printing
