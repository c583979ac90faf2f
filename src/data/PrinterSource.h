#pragma once
// What template selection needs to know about the installed printers: their names and, per
// printer, its paper bins (print::PaperBin: name and number, the automatic bin
// print::kAutoBinName first). The print layer supplies the real one.

#include "platform/print/Printers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace data {

class PrinterSource {
public:
    virtual ~PrinterSource() = default;
    virtual QStringList printerNames() const = 0;
    virtual QList<print::PaperBin> paperBins(const QString& printer) const = 0;
};

// A bin-list line as the settings screen shows it: the name, " : Code= " and the number.
QString binLine(const print::PaperBin& bin);
// Reads a line back: the text before the first ":" (trimmed) and the number after "= ".
print::PaperBin parseBinLine(const QString& line);

} // namespace data
