#include "KeyInPrint.h"

#include "ops/Ops.h"

#include "KeyInController.h"
#include "data/FrmDM_.h"
#include "data/RowTables.h"
#include "platform/base/Error.h"
#include "platform/text/Text.h"
#include "printing/FrmPrt.h"
#include "processing/FrmDataDPLib.h"
#include "records/FormNoClaim.h"

#include <QDate>

namespace entry {

using fb::Value;
using text::quoted;

QString rowColumnList() {
    QStringList cols{"ITEM_NO"};
    for (int i = 1; i <= rows::kColumnCount; ++i)
        cols << rows::columnName(i);
    return cols.join(',');
}

void chooseTemplate(TDM& dm, const QString& country, const QString& corp, const QString& form,
                    const QString& accno) {
    dm.sel._CountrySN = text::trimmed(country);
    dm.sel._CorpNO = text::trimmed(corp);
    dm.sel._FormNO = text::trimmed(form);
    dm.sel._FormShowAll = false;
    const QString account = text::trimmed(accno);
    if (account.isEmpty()) {
        dm.CDSAcc->close();
    } else {
        dm.AcAccount();
        if (!dm.CDSAcc->locate({"ACCNO"}, {account}))
            throw quillon::InputError(
                QString("找不到帳號 %1（%2/%3）").arg(account, dm.sel._CountrySN, dm.sel._CorpNO));
    }
    dm.sel._FormUser = QStringLiteral("PATTERN");
    dm.AcFormShow();
    if (!dm.CDSForm->locate({"FORMNO"}, {dm.sel._FormNO}))
        throw quillon::InputError(
            QString("找不到範本 %1/%2/%3").arg(dm.sel._CountrySN, dm.sel._CorpNO, dm.sel._FormNO));
}

void AcKeyInTEditToDSTSRC(KeyInController& keyIn) {
    TDM& dm = keyIn.dm();
    const QStringList values = keyIn.keyInSourceRow();
    dm.executeWith(dm.CDSDSTSRC, "DELETE FROM DSTSRC ");
    dm.openWith(dm.CDSDSTSRC, "SELECT * FROM DSTSRC ORDER BY ITEM_NO ");
    ds::Dataset& src = *dm.CDSDSTSRC;
    src.append();
    src.setValue("ITEM_NO", Value(1));
    for (int i = 0; i < values.size(); ++i)
        src.setValue(rows::columnName(i + 1), Value(values[i]));
    src.post();
    src.applyUpdates();
}

void AcRocDateCheck(KeyInController& keyIn) {
    TDM& dm = keyIn.dm();
    ds::Dataset& src = *dm.CDSDSTSRC;
    if (!src.isOpen())
        dm.AcDSTSRCShow();
    if (src.recordCount() == 0)
        return;
    src.first();
    QStringList values;
    for (int i = 1; i <= keyIn.fieldCount() && i <= rows::kColumnCount; ++i)
        values << src.text(rows::columnName(i));
    const QStringList before = values;
    keyIn.rocDateCheck(values);
    if (values == before)
        return;
    for (int i = 0; i < values.size(); ++i)
        if (values[i] != before[i])
            src.setValue(rows::columnName(i + 1), Value(values[i]));
    src.post();
    src.applyUpdates();
}

void AcButPrint(KeyInController& keyIn, TFormPrt& prt, const printing::PrintRequest& request) {
    TDM& dm = keyIn.dm();
    // The looked-up customer is updated, or the new one inserted, before printing; a write the
    // database refuses stops the print with the fields as typed.
    ops::customerWriteAtPrint(keyIn);
    dm._Printed = false;
    prt.AcGoPrinting(request);
    AcPrtRecordToDay(dm);
    dm.AcCustomerShow();
}

namespace {

// Claims the registered numbers the key-in source rows carry in `formCodeField`; a registered
// number that is no longer blank stops the print before anything is printed.
void claimCarriedNumbers(TDM& dm, records::FormNoClaims& claims, int formCodeField) {
    if (!dm._FormCodeReg || !rows::isColumnNumber(formCodeField))
        return;
    const fb::Result r = dm.SQLConnection1.execute("SELECT " + rows::columnName(formCodeField) +
                                                   " FROM DSTSRC ORDER BY ITEM_NO");
    for (const fb::Row& row : r.rows) {
        const QString number = text::trimmed(row.value(0).toString());
        if (claims.claimCarried(number))
            continue;
        throw quillon::InputError(QString("票號 %1 已經不是空白（已簽發或作廢），不能再印").arg(number));
    }
}

} // namespace

void printKeyIn(KeyInController& keyIn, TFormPrt& prt, const printing::PrintRequest& request,
                const records::CopiesRequest& copies) {
    // The screen writes its working row straight into DST; the copies are made from the data
    // module's view of it, so that view is read again first.
    keyIn.dm().AcDSTShow();
    TFormDataDPLib lib(keyIn.dm());
    records::KeyInPrintSteps steps;
    steps.fillSource = [&keyIn] {
        AcKeyInTEditToDSTSRC(keyIn);
        AcRocDateCheck(keyIn);
    };
    // Registered numbers are claimed: those handed to the copies as they are handed out (the
    // hand-out claims while `claims` exists), the ones the rows carry before anything prints. A
    // print that fails or does not go out (a preview) puts them back.
    records::FormNoClaims claims(keyIn.dm());
    bool printed = false;
    QStringList printedNumbers;
    steps.print = [&, formCodeField = keyIn._AcFormCodeInIIOrder.toInt()] {
        claimCarriedNumbers(keyIn.dm(), claims, formCodeField);
        const bool before = prt._Prt;
        prt._Prt = false;
        AcButPrint(keyIn, prt, request);
        printed = prt._Prt;
        prt._Prt = printed || before;
        printedNumbers = claims.codes();
    };
    steps.newEntry = [&keyIn] { keyIn.AcButPrintAdd(); };
    // The next registered number is fetched as entering the form-number field fetches it.
    const int formCodeField = keyIn._AcFormCodeInIIOrder.toInt();
    if (findInputOp(kFormCodeOp) && keyIn.hasField(formCodeField))
        steps.nextFormCode = [&keyIn, formCodeField] { keyIn.enter(formCodeField); };
    // All or nothing: a print that fails leaves the working row as typed (not multiplied into
    // copies, no numbers handed out, nothing filed), ready to be printed again.
    fb::Transaction tx(keyIn.dm().SQLConnection1);
    records::printKeyInCopies(lib, copies, steps);
    tx.commit();
    // A number shown for the next entry is not claimed until that entry prints.
    for (const QString& number : claims.codes())
        if (!printedNumbers.contains(number))
            claims.release(number);
    if (printed)
        claims.keep();
}

void AcPrtRecordToDay(TDM& dm) {
    const QString accno = dm.CDSAcc->isOpen() ? dm.CDSAcc->trimmed("ACCNO") : QString();
    dm.openWith(dm.CDSPrtRecord, "SELECT * FROM PRTRECORD  WHERE COUNTRYSN = " + dm.templateFilter() +
                                     " AND ACCNO = " + quoted(accno) +
                                     // The date as the database reads dates without a guess.
                                     " AND DATE2 = " + quoted(QDate::currentDate().toString(Qt::ISODate)) +
                                     " ORDER BY ITEMNO,FORMNO ");
}

void AcExtendKeyinShow(TDM& dm) {
    dm.openWith(dm.CDSDSTRec, " SELECT * FROM DSTRECORD  WHERE COUNTRYSN = " + dm.templateFilter() +
                                  " AND FORMCODE > '' ORDER BY FORMCODE ");
}

void AcDSTRecordToKeyinEditValueShow(TDM& dm, const QString& key) {
    dm.AcDSTDelAll();
    // The source row is replaced, not added to: it holds one row while keying in.
    dm.AcDSTSRCDel();
    const QString cols = rowColumnList();
    dm.executeWith(dm.CDSDSTSRC, " INSERT INTO DSTSRC(" + cols + ") SELECT " + cols + " FROM DSTRECORD " +
                                     " WHERE COUNTRYSN = " + dm.templateFilter() +
                                     " AND ORGNO = " + quoted(key));
    dm.AcDSTSRCShow();
}

void AcDSTRecordToDSTSRCPrtValue(KeyInController& keyIn, const QString& key) {
    TDM& dm = keyIn.dm();
    dm.openWith(dm.CDSD, " SELECT * FROM DSTRECORD  WHERE COUNTRYSN = " + dm.templateFilter() +
                             " AND ORGNO = " + quoted(key));
    if (dm.CDSD->recordCount() == 0)
        return;
    dm.AcDSTSRCShow();
    ds::Dataset& src = *dm.CDSDSTSRC;
    if (!src.locate({"ITEM_NO"}, {"1"}))
        return;
    for (int i = 1; i <= keyIn.fieldCount() && i <= rows::kColumnCount; ++i) {
        const QString v = dm.CDSD->text(rows::columnName(i));
        if (!rows::isBlank(v))
            src.setValue(rows::columnName(i), Value(v));
    }
    src.post();
    src.applyUpdates();
}

void AcIIDataShowForDSTSrc(KeyInController& keyIn) {
    TDM& dm = keyIn.dm();
    dm.AcDSTSRCShow();
    QStringList values;
    ds::Dataset& src = *dm.CDSDSTSRC;
    src.first();
    for (int i = 1; i <= keyIn.fieldCount() && i <= rows::kColumnCount; ++i)
        values << (src.recordCount() ? src.text(rows::columnName(i)) : QString());
    keyIn.showKeyInSource(values);
}

void AcProductsShow(TDM& dm) {
    dm.openWith(dm.CDSProducts, "SELECT * FROM PRODUCTS ORDER BY PNO ");
}

void AGetFormType(TDM& dm) {
    dm.openWith(dm.CDSFormKind, " SELECT * FROM FORMKIND  WHERE COUNTRYSN = " + quoted(dm.sel._CountrySN) +
                                    " AND FORMNO = " + quoted(dm.sel._FormNO) +
                                    " AND FORMTYPE = " + quoted(dm.sel._CorpNO));
    dm.sel._FormType = dm.CDSFormKind->recordCount() ? dm.CDSFormKind->trimmed("DEPOSITTYPES") : QString();
}

} // namespace entry
