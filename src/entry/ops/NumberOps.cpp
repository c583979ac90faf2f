// Serial and form numbers: the increment of the form code value, serials that count on after a
// print, serials that start each day (remembered in the step's own row), and the next blank
// registered form number of the template and its owner.

#include "OpHelpers.h"
#include "Ops.h"
#include "data/FrmDM_.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"
#include "printing/FrmPrt.h"
#include "processing/FrmDataDPLib.h"
#include "records/FormNoClaim.h"

namespace entry::ops {

namespace {

bool isAsciiDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (const QChar ch : s)
        if (!isAsciiDigit(ch))
            return false;
    return true;
}

// A run of ASCII digits plus one, at least as wide as before ("0099" "0100", "99" "100").
QString plusOne(const QString& digits) {
    QString out = digits;
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        if (out[i] != QLatin1Char('9')) {
            out[i] = QChar(out[i].unicode() + 1);
            return out;
        }
        out[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + out;
}

using records::kNoNumberLeft;

bool printedSince(StepContext& c) {
    return c.keyIn.prt() && c.keyIn.prt()->_Prt;
}

// AcFSerialNumber on the field's previous value.
void countOn(StepContext& c) {
    const QString previous = c.keyIn.field(c.field).previous;
    if (!printedSince(c)) {
        setText(c, previous);
        return;
    }
    TDM& dm = c.keyIn.dm();
    dm._PrtRecordFormCode = incrementedSerial(previous);
    setText(c, dm._PrtRecordFormCode);
    c.keyIn.prt()->_Prt = false;
}

// The key of the step's own INPUTPROC row.
QString stepRowFilter() {
    return QStringLiteral(" WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? AND ICFIELDNAME = ? "
                          "AND IPSORT = ? AND AC = ?");
}

QList<fb::Value> stepRowKey(StepContext& c) {
    const TDM& dm = c.keyIn.dm();
    return {fb::Value(dm.sel._CountrySN), fb::Value(dm.sel._CorpNO),      fb::Value(dm.sel._FormNO),
            fb::Value(c.step.field),      fb::Value(qint64(c.step.sort)), fb::Value(c.step.ac)};
}

} // namespace

QString incrementedSerial(const QString& s) {
    if (s.isEmpty())
        return s;
    if (s.size() <= 7 && allDigits(s))
        return plusOne(s);
    if (s.size() > 7 && allDigits(s.right(7)))
        return s.left(s.size() - 7) + plusOne(s.right(7));
    if (!isAsciiDigit(s.back()))
        return QString();
    qsizetype start = s.size();
    while (start > 0 && isAsciiDigit(s[start - 1]))
        --start;
    return s.left(start) + plusOne(s.mid(start));
}

void AcEValuePlus(StepContext& c) {
    TDM& dm = c.keyIn.dm();
    dm._PrtRecordFormCode = incrementedSerial(dm._PrtRecordFormCode);
}

void AcFSerialNumber(StepContext& c) {
    countOn(c);
}

void AcFDateSN(StepContext& c) {
    fb::Connection& conn = c.keyIn.dm().SQLConnection1;
    const QList<fb::Value> key = stepRowKey(c);
    const fb::Result r = conn.execute("SELECT P1, P3 FROM INPUTPROC" + stepRowFilter(), key);
    QString p1 = r.rows.isEmpty() ? c.step.p1 : text::trimmed(r.rows[0].value(0).toString());
    const QString p3 = r.rows.isEmpty() ? c.step.p3 : text::trimmed(r.rows[0].value(1).toString());
    if (p1.isEmpty()) {
        p1 = QStringLiteral("3");
        conn.execute("UPDATE INPUTPROC SET P1 = ?" + stepRowFilter(), QList<fb::Value>{fb::Value(p1)} + key);
    }
    const auto digits = readCount(p1);
    const int width = digits && *digits > 0 && *digits <= 12 ? int(*digits) : 3;
    if (isBlank(c.keyIn.field(c.field).previous)) {
        const QString first = c.keyIn.now().date().toString(QStringLiteral("yyyyMMdd")) +
                              QStringLiteral("1").rightJustified(width, QLatin1Char('0'));
        c.keyIn.dm()._PrtRecordFormCode = first;
        c.keyIn.setPrevious(c.field, first > p3 ? first : p3);
    }
    countOn(c);
    // The serial the field shows is remembered: after a restart the next one starts from it, so
    // a printed serial is never offered again.
    const QString shown = text::trimmed(textOf(c));
    if (!shown.isEmpty() && shown != p3)
        conn.execute("UPDATE INPUTPROC SET P3 = ?" + stepRowFilter(),
                     QList<fb::Value>{fb::Value(shown)} + key);
}

void AcFFormCode(StepContext& c) {
    TDM& dm = c.keyIn.dm();
    if (!dm._FormCodeReg) {
        countOn(c);
        return;
    }
    // In a print run the number is claimed as it is handed out: the next line (or another
    // station) gets the next one.
    if (records::FormNoClaims* claims = records::FormNoClaims::active(dm)) {
        const std::optional<QString> code = claims->claimNext();
        if (!code) {
            setText(c, QString());
            c.keyIn.message(kNoNumberLeft);
        } else {
            setText(c, *code);
        }
        dm._PrtRecordFormCode = textOf(c);
        return;
    }
    const processing::RecordOwner owner = processing::currentRecordOwner(dm);
    const fb::Result r = dm.SQLConnection1.execute(
        "SELECT FIRST 1 FORMCODE FROM PRTRECORD WHERE COUNTRYSN = ? AND CORPNO = ? "
        "AND FORMNO = ? AND " +
            QString(owner.bank ? "ACCNO" : "ORGNO") + " = ? AND FORMSTATE = ? ORDER BY ITEMNO, FORMNO",
        {fb::Value(dm.sel._CountrySN), fb::Value(dm.sel._CorpNO), fb::Value(dm.sel._FormNO),
         fb::Value(owner.bank ? owner.accNo : owner.orgNo), fb::Value(QStringLiteral("空白"))});
    if (r.rows.isEmpty()) {
        setText(c, QString());
        if (!dm._FormCodeMsgOK)
            c.keyIn.message(kNoNumberLeft);
        dm._FormCodeMsgOK = true;
    } else {
        setText(c, text::trimmed(r.rows[0].value(0).toString()));
    }
    dm._PrtRecordFormCode = textOf(c);
}

} // namespace entry::ops
