/*
 * Converts a template's PRINTER dataset row to and from the values a settings screen edits, and
 * builds the printer and paper-bin lists that screen offers. loadPrinterSettings reads the current
 * row. savePrinterSettings checks the typed values, writes them back through edit, setValue, post
 * and applyUpdates, and only then sets the data module's orientation. closePrinterSettings pushes
 * the chosen paper and form size into dm.tpl, resets _PrtNo and fills blank bin names across the
 * PRINTER table. The stored* functions locate a stored printer or bin in a choice list, appending
 * an entry when this station does not list it.
 */
#include "PrinterSettings.h"

#include "data/FrmDM_.h"
#include "data/PrinterSource.h"
#include "platform/base/Error.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/FbError.h"
#include "platform/fb/FbValue.h"
#include "platform/print/Printers.h"
#include "platform/text/Text.h"

#include <QLocale>

#include <algorithm>

namespace printing {

using fb::DbError;
using fb::Value;

namespace {

const QString kNotInstalled = QStringLiteral("%1（未安裝）");
const QString kNoSuchBin = QStringLiteral("%1（此印表機無此紙匣）");

double offsetValue(const QString& text) {
    const QString t = text::trimmed(text);
    return t.isEmpty() ? 0.0 : QLocale::c().toDouble(t);
}

} // namespace

PrinterSettings loadPrinterSettings(const ds::Dataset& prt) {
    PrinterSettings s;
    const QString paper = prt.trimmed("FORMPAPER");
    // "A4" and an empty value both map to the default choice, matching save, which writes "A4" for
    // it. Any other stored name, such as "A3", passes through as it is.
    if (paper == kPaperCustom)
        s.paper = kPaperCustom;
    else if (paper.isEmpty() || paper == "A4" || paper == kPaperDefault)
        s.paper = kPaperDefault;
    else
        s.paper = paper;
    s.printer = prt.trimmed("PNAME");
    // Any non-zero PDIRECT counts as landscape, so direction is only 0 or 1.
    s.direction = prt.asInt("PDIRECT") == 0 ? 0 : 1;
    // Offsets are read with text rather than trimmed and stay text until saving converts them.
    s.top = prt.text("PBTOP");
    s.left = prt.text("PBLEFT");
    s.binName = prt.trimmed("PNOTE");
    s.binNumber = prt.trimmed("TRAY");
    // A null PHOLD is false without being read as a number; only the value 1 turns the option on.
    s.closeNewPage = !prt.isNull("PHOLD") && prt.asInt("PHOLD") == 1;
    return s;
}

QStringList paperChoices(const QString& paper) {
    // For example, "A3" gives 預設, 自訂, A3, while either fixed name gives just those two.
    QStringList choices{kPaperDefault, kPaperCustom};
    if (!choices.contains(paper))
        choices << paper;
    return choices;
}

bool isOffsetText(const QString& text) {
    const QString t = text::trimmed(text);
    return t.isEmpty() || fb::Decimal::parse(t).has_value();
}

void savePrinterSettings(TDM& dm, const PrinterSettings& s) {
    ds::Dataset* p = dm.CDSPrt;
    // A closed dataset or recNo 0 means there is no current PRINTER row to write into.
    if (!p->isOpen() || p->recNo() == 0)
        throw quillon::InputError("這個表單範本沒有印表機設定");
    if (!isOffsetText(s.top))
        throw quillon::InputError(QString("邊界「上」必須是數字：%1").arg(s.top));
    if (!isOffsetText(s.left))
        throw quillon::InputError(QString("邊界「左」必須是數字：%1").arg(s.left));
    const QString binName = text::trimmed(s.binName);
    const QString binNumber = text::trimmed(s.binNumber);
    // With the automatic bin, the number text is neither checked nor stored; TRAY becomes 0.
    const bool automatic = binName == print::kAutoBinName;
    bool numberOk = true;
    // An empty number fails toLongLong but is allowed and later stored as null; any other text
    // must parse as a whole number.
    const qint64 number = binNumber.toLongLong(&numberOk);
    if (!automatic && !binNumber.isEmpty() && !numberOk)
        throw quillon::InputError(QString("紙匣編號必須是數字：%1").arg(binNumber));

    // The row enters edit mode only after every check has passed, so a refused value leaves it
    // untouched.
    p->edit();
    // The default choice is stored as "A4", the form loadPrinterSettings maps back.
    p->setValue("FORMPAPER", Value(s.paper == kPaperDefault ? QString("A4") : text::trimmed(s.paper)));
    p->setValue("PNAME", Value(text::trimmed(s.printer)));
    p->setValue("PBTOP", Value(offsetValue(s.top)));
    p->setValue("PBLEFT", Value(offsetValue(s.left)));
    p->setValue("PDIRECT", Value(qint64(s.direction)));
    p->setValue("PNOTE", Value(binName));
    if (automatic)
        p->setValue("TRAY", Value(qint64(0)));
    else
        p->setValue("TRAY", binNumber.isEmpty() ? Value::null() : Value(number));
    // An unchecked box writes null rather than 0; loadPrinterSettings reads both as false.
    p->setValue("PHOLD", s.closeNewPage ? Value(qint64(1)) : Value::null());
    p->post();
    // If the database refuses, cancelUpdates drops the pending change before rethrowing, and
    // _Orientation below stays as it was.
    try {
        p->applyUpdates();
    } catch (const DbError&) {
        p->cancelUpdates();
        throw;
    }
    dm.tpl._Orientation = QString::number(s.direction);
}

void closePrinterSettings(TDM& dm, const QString& paper) {
    const QString choice = text::trimmed(paper);
    // The default paper fixes a 210 × 297 size. The custom paper copies FORMWIDTH and FORMLENGTH
    // only when a form row exists. Any other name changes _PrtPaper alone and keeps the current
    // size.
    if (choice == kPaperDefault) {
        dm.tpl._PrtPaper = "A4";
        dm.tpl._FormWidth = 210;
        dm.tpl._FormLength = 297;
    } else {
        dm.tpl._PrtPaper = choice;
        const ds::Dataset* f = dm.CDSForm;
        if (choice == kPaperCustom && f->isOpen() && f->recNo() > 0) {
            dm.tpl._FormWidth = f->asFloat("FORMWIDTH");
            dm.tpl._FormLength = f->asFloat("FORMLENGTH");
        }
    }
    // This runs whether or not the screen saved: _PrtNo goes back to 0, and each PRINTER row whose
    // PNOTE is null or blank gets the automatic bin name.
    dm.tpl._PrtNo = 0;
    dm.executeWith(dm.CDS, " UPDATE PRINTER SET  PNOTE = " + text::quoted(print::kAutoBinName) +
                               " WHERE TRIM(PNOTE) = '' " + " OR PNOTE IS NULL ");
    // The row the print run reads shows the bin name just given.
    if (dm.CDSPrt->isOpen())
        dm.AcPrintsetGetInForm();
}

QList<SettingChoice> printerChoices(const data::PrinterSource& printers) {
    QList<SettingChoice> choices;
    // Each installed printer's name is both label and stored name; printers carry no number.
    for (const QString& name : printers.printerNames())
        choices << SettingChoice{name, name, QString()};
    return choices;
}

int storedPrinterChoice(QList<SettingChoice>& choices, const QString& printer) {
    // Matching trims both sides and ignores case, so " hp " finds "HP". An unmatched name is
    // appended with its trimmed form as the stored name, and its index is the list's last.
    const QString wanted = text::trimmed(printer);
    if (wanted.isEmpty())
        return -1;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (text::trimmed(choices[i].name).compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    // Another station's printer: kept as it is stored.
    choices << SettingChoice{kNotInstalled.arg(wanted), wanted, QString()};
    return int(choices.size() - 1);
}

QList<SettingChoice> binChoices(const data::PrinterSource& printers, const QString& printer) {
    // The blank first entry makes index 0 mean "no bin". Each bin's number is kept as text for
    // TRAY.
    QList<SettingChoice> choices{SettingChoice{}};
    for (const print::PaperBin& b : printers.paperBins(printer))
        choices << SettingChoice{b.name, b.name, QString::number(b.number)};
    return choices;
}

int storedBinChoice(QList<SettingChoice>& choices, const QString& name, const QString& number) {
    // Unlike printers, bin names match exactly, without trimming or case folding. An empty name
    // finds the blank first entry. An appended entry keeps the stored number, so saving it leaves
    // TRAY as it was.
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].name == name)
            return int(i);
    }
    if (name.isEmpty())
        return 0;
    // A bin this printer does not list (another station's, or a printer not installed here).
    choices << SettingChoice{kNoSuchBin.arg(name), name, number};
    return int(choices.size() - 1);
}

int automaticBinChoice(const QList<SettingChoice>& choices) {
    // Falls back to index 0, the blank entry binChoices puts first, when the printer lists no
    // automatic bin.
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].name == print::kAutoBinName)
            return int(i);
    }
    return 0;
}

} // namespace printing
