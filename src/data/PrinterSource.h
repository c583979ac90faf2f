#pragma once
// What template selection needs to know about the installed printers: their names and, per
// printer, its paper bins as (name, number) pairs. The print layer supplies the real one.

#include "platform/print/Printers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace data {

struct PaperBin {
    QString name;
    int number = 0;
};

// The bin the printer chooses itself.
using print::kAutoBinName;

class PrinterSource {
public:
    virtual ~PrinterSource() = default;
    virtual QStringList printerNames() const = 0;
    virtual QList<PaperBin> paperBins(const QString& printer) const = 0;
};

// A bin-list line as the settings screen shows it: the name, " : Code= " and the number.
QString binLine(const PaperBin& bin);
// Reads a line back: the text before the first ":" (trimmed) and the number after "= ".
PaperBin parseBinLine(const QString& line);

} // namespace data
