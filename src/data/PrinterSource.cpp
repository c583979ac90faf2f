/*
 * Turns a paper bin into its settings-screen line and back again.
 */
#include "PrinterSource.h"

namespace data {

QString binLine(const print::PaperBin& bin) {
    return bin.name + " : Code= " + QString::number(bin.number);
}

print::PaperBin parseBinLine(const QString& line) {
    print::PaperBin b;
    const qsizetype colon = line.indexOf(':');
    b.name = (colon < 0 ? line : line.left(colon)).trimmed();
    // A line without "= " leaves the number at PaperBin's default. A line without a colon keeps
    // its whole trimmed text as the name.
    const qsizetype eq = line.indexOf("= ");
    if (eq >= 0)
        b.number = line.mid(eq + 2).trimmed().toInt();
    return b;
}

} // namespace data
