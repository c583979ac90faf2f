/*
 * Reads printers, the default printer and paper bins from CUPS through the default server
 * connection. installedPrinters and findPrinter work on the destination list. paperBins starts
 * every list with the automatic bin and fills the rest through addBin: from the queue's PPD when
 * it has one, otherwise from the IPP media-source values. findBin looks a stored bin up again in a
 * list that paperBins produced.
 */
#include "Printers.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QFile>
#include <memory>

// The PPD functions are the only way to read a queue's InputSlot choices with their texts; libcups
// marks them deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace print {

namespace {

// Deleter for unique_ptr that keeps the count, because cupsFreeDests needs it; the destination
// array is then freed on every return.
struct DestsDeleter {
    int count;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};

// A choice that leaves the bin to the printer.
bool meansAutomatic(const QString& choice) {
    // Compared without regard to case, so "AutoSelect" and "Auto" both match.
    static const QStringList automatic = {"auto", "autoselect", "automatic", "default"};
    return automatic.contains(choice, Qt::CaseInsensitive);
}

void addBin(QList<PaperBin>& bins, const QString& option, const QString& choice, const QString& text) {
    if (meansAutomatic(choice))
        return;
    // The text is used over the choice when it is not blank; trimming again after the cut drops a
    // space the cut left at the end. The number is the list size before appending, so with the
    // automatic bin at 0 the first kept bin gets 1, and skipped choices leave no gaps.
    const QString name = (text.trimmed().isEmpty() ? choice : text).trimmed().left(kBinNameLength).trimmed();
    if (name.isEmpty())
        return;
    bins.append(PaperBin{name, int(bins.size()), option, choice});
}

// Adds the InputSlot choices of the queue's PPD. False when the queue has no PPD.
bool addPpdBins(QList<PaperBin>& bins, const QByteArray& printer) {
    char path[1024] = "";
    time_t modified = 0;
    // With an empty path and modified 0, libcups fetches the PPD into a file and writes its path
    // here; any status but OK is taken as no PPD.
    if (cupsGetPPD3(CUPS_HTTP_DEFAULT, printer.constData(), &modified, path, sizeof path) != HTTP_STATUS_OK)
        return false;
    ppd_file_t* ppd = ppdOpenFile(path);
    // The file is removed once it has been parsed; the parsed PPD stays in memory until ppdClose.
    QFile::remove(QString::fromLocal8Bit(path));
    if (!ppd)
        return false;
    if (ppd_option_t* slot = ppdFindOption(ppd, "InputSlot")) {
        for (int i = 0; i < slot->num_choices; ++i)
            addBin(bins, "InputSlot", QString::fromUtf8(slot->choices[i].choice),
                   QString::fromUtf8(slot->choices[i].text));
    }
    ppdClose(ppd);
    // True even when the PPD has no InputSlot option, so such a queue gets only the automatic bin
    // and its media-source values are not read.
    return true;
}

// Adds the printer's media-source values (a queue without a PPD).
void addMediaSourceBins(QList<PaperBin>& bins, cups_dest_t* dest) {
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info)
        return;
    if (ipp_attribute_t* sources = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
        for (int i = 0; i < ippGetCount(sources); ++i) {
            const QString source = QString::fromUtf8(ippGetString(sources, i, nullptr));
            // A media-source keyword is both the choice and the name shown.
            addBin(bins, "media-source", source, source);
        }
    }
    cupsFreeDestInfo(info);
}

} // namespace

QStringList installedPrinters() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::unique_ptr<cups_dest_t, DestsDeleter> owner(dests, DestsDeleter{count});
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (!dests[i].instance) // an instance is a set of saved options, not another printer
            names.append(QString::fromUtf8(dests[i].name));
    }
    return names;
}

QString defaultPrinter() {
    // A null name asks for the default destination.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return {};
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

QString findPrinter(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    // Returns the installed spelling, e.g. " hp laserjet " finds "HP LaserJet".
    for (const QString& printer : installedPrinters()) {
        if (printer.compare(wanted, Qt::CaseInsensitive) == 0)
            return printer;
    }
    return {};
}

QList<PaperBin> paperBins(const QString& printer) {
    const QByteArray name = printer.trimmed().toUtf8();
    if (name.isEmpty())
        return {};
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return {};
    // The automatic bin has number 0 and an empty option, which is what isAutomatic tests.
    QList<PaperBin> bins{PaperBin{kAutoBinName, 0, {}, {}}};
    if (!addPpdBins(bins, name))
        addMediaSourceBins(bins, dest);
    cupsFreeDests(1, dest);
    return bins;
}

std::optional<PaperBin> findBin(const QList<PaperBin>& bins, const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    // The name match is case-sensitive and is tried before any choice match; the automatic bin is
    // left out of the choice pass.
    for (const PaperBin& bin : bins) {
        if (bin.name == wanted)
            return bin;
    }
    for (const PaperBin& bin : bins) {
        if (!bin.isAutomatic() && bin.choice.compare(wanted, Qt::CaseInsensitive) == 0)
            return bin;
    }
    return std::nullopt;
}

} // namespace print
