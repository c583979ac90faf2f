/*
 * Carries out the main window's selection steps on the data module TDM. Each function writes keys
 * into dm.sel and the module's members, then opens or runs SQL through the module's shared
 * datasets (CDS, CDSD, CDSForm, CDSAcc, CDSFormItem, CDSDSTRec) and actions. Several helpers
 * reopen CDSD in turn, so its content only lasts until the next query on it. chooseInstitution
 * lists templates and accounts, selectCurrentTemplate reads the current template and its items
 * into a TemplateState, and chooseAccount says when that template has to be selected again for a
 * new owner. Writes that touch several rows run inside one fb::Transaction that is committed at
 * the end.
 */
#include "ReportSelection.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/fb/FbConnection.h"
#include "platform/text/Text.h"

using text::quoted;

namespace app {

namespace {

// Firebird's "conversion error from string": a text where the column wants a number.
constexpr long kIscConvertError = 335544334;

// The FORMUSER value of a template's standard items; an account's own copy uses its account number
// instead (see copyTemplateForAccount).
const QString kPattern = QStringLiteral("PATTERN");

// Opens the query on d, replacing whatever d held, and reports whether it returned any row.
bool hasRows(TDM& dm, ds::Dataset* d, const QString& sql) {
    dm.openWith(d, sql);
    return d->recordCount() > 0;
}

// DEPOSITTYPES of the template's form kind filed under the institution: the template's type.
QString formTypeOf(TDM& dm) {
    const auto& s = dm.sel;
    // Reopens CDSD, so whatever it held before is replaced; the type is empty when no FORMKIND row
    // matches the country, form and institution number.
    dm.openWith(dm.CDSD, " SELECT * FROM FORMKIND  WHERE COUNTRYSN = " + quoted(s._CountrySN) +
                             " AND FORMNO = " + quoted(s._FormNO) + " AND FORMTYPE = " + quoted(s._CorpNO));
    return dm.CDSD->recordCount() > 0 ? dm.CDSD->trimmed("DEPOSITTYPES") : QString();
}

// Reads row recNo without moving the cursor: checked when PRTNO trims to "0", and the caption is
// at most the first 6 characters of QRVALUE, e.g. a QRVALUE of "ABCDEFGH" gives "ABCDEF".
PrintOption optionOf(ds::Dataset* items, int recNo) {
    PrintOption o;
    o.present = true;
    const int prtno = items->fieldIndex("PRTNO");
    o.checked = text::trimmed(items->valueAt(recNo, prtno).toString()) == "0";
    o.caption = text::trimmed(items->valueAt(recNo, items->fieldIndex("QRVALUE")).toString()).left(6);
    return o;
}

// The account list depends on sel._FormType, so this must run after formTypeOf has set it. A
// bank's template without a form type keeps the bank's list; AcAccount reloads it only when CDSAcc
// holds no list yet, when it holds the per-organisation query, or when the institution number is
// "700", and accountRow is not restored on that path.
void openAccounts(TDM& dm, TemplateState& state, int accountRow) {
    ds::Dataset* acc = dm.CDSAcc;
    state.accountsPerOrganisation = !(dm.sel._CorpType == "BANK" && dm.sel._FormType.isEmpty());
    if (!state.accountsPerOrganisation) {
        const bool bankList = acc->isOpen() && !acc->sql().contains("MAX(ITEMNO)");
        if (!bankList || dm.sel._CorpNO == "700")
            dm.AcAccount();
        return;
    }
    // Otherwise the per-organisation list is opened, and accountRow is restored only when it lies
    // in 1..recordCount; a row of 0 or one past the end leaves the cursor where opening put it.
    dm.openWith(acc, organisationAccountsSql());
    if (accountRow >= 1 && accountRow <= acc->recordCount())
        acc->moveTo(accountRow);
}

} // namespace

// leftJustified pads to 12 characters without cutting, e.g. corpNo "012" gets 9 spaces before the
// name, while a 14-character number runs straight into the name.
QString Institution::display() const {
    return corpNo.leftJustified(12, ' ') + corp;
}

QList<Institution> listInstitutions(TDM& dm) {
    // Rows are read by moving the shared CDS cursor, 1-based, so CDS is left on its last row.
    dm.openWith(dm.CDS, "SELECT DISTINCT COUNTRYSN ,CORPNO,CORP FROM FORM ");
    QList<Institution> list;
    for (int r = 1; r <= dm.CDS->recordCount(); ++r) {
        dm.CDS->moveTo(r);
        list << Institution{dm.CDS->trimmed("COUNTRYSN"), dm.CDS->trimmed("CORPNO"), dm.CDS->trimmed("CORP")};
    }
    return list;
}

// The selection keys are set before CORPTYPE is read, and _CorpType is set before AcFormShow and
// AcAccount so both list for the new institution; an unknown institution gets an empty type.
void chooseInstitution(TDM& dm, const Institution& institution) {
    auto& s = dm.sel;
    s._CountrySN = institution.country;
    s._CorpNO = institution.corpNo;
    // An account's own layout of the previous institution lists nothing here.
    s._FormUser = kPattern;
    s._FormShowAll = false;
    dm.openWith(dm.CDS, " SELECT CORPTYPE FROM CORP  WHERE COUNTRYSN = " + quoted(s._CountrySN) +
                            " AND CORPNO = " + quoted(s._CorpNO));
    s._CorpType = dm.CDS->recordCount() > 0 ? dm.CDS->trimmed("CORPTYPE") : QString();
    dm.AcFormShow();
    // The message that no registered number is left is shown once per template chosen.
    dm._FormCodeMsgOK = false;
    dm.AcAccount();
}

// Throws before changing any state when there is no current template with a non-empty FORMNO.
// AcFormAttribSet runs before templateFilter() is read, and every later query filters on that
// value.
TemplateState selectCurrentTemplate(TDM& dm, int accountRow) {
    ds::Dataset* form = dm.CDSForm;
    if (!form->isOpen() || form->recNo() == 0 || form->trimmed("FORMNO").isEmpty())
        throw fb::DbError("沒有選定的表單範本");
    TemplateState state;
    dm._FormRecNo = form->recNo();
    dm._FormCodeMsgOK = false;
    dm.AcFormAttribSet();
    const QString filter = dm.templateFilter();
    state.formBasePrint = form->flag("FORMBASEPRINT");
    state.keyIn = form->flag("KI_HANDLE");
    state.hasProducts =
        hasRows(dm, dm.CDSD,
                " SELECT * FROM SQLTXT  WHERE COUNTRYSN = " + filter + " AND STABLE = " + quoted("PRODUCTS"));
    dm.AcInputItemGetStaticText();
    // narrow and dm._StaticText both mean that CDSInputItem had at least one row after
    // AcInputItemGetStaticText; CDSInputItem is read again after AcInputItemShow for the input
    // fields.
    state.narrow = dm.CDSInputItem->recordCount() > 0;
    dm._StaticText = state.narrow;
    state.storesRecords = hasRows(
        dm, dm.CDSD, "SELECT * FROM INPUTITEM  WHERE COUNTRYSN = " + filter + " AND STOREFIELD IS NOT NULL ");
    dm.sel._FormType = formTypeOf(dm);
    openAccounts(dm, state, accountRow);

    dm.AcInputItemShow();
    ds::Dataset* fields = dm.CDSInputItem;
    state.inputFields = fields->recordCount();
    for (int r = 1; r <= fields->recordCount(); ++r)
        state.inputCaptions << text::trimmed(fields->valueAt(r, fields->fieldIndex("CAPTION")).toString());
    // lastInputTop stays -1 when there are no fields; a NULL or non-numeric IIETOP on the last
    // field gives 0.
    if (state.inputFields > 0)
        state.lastInputTop =
            int(fields->valueAt(fields->recordCount(), fields->fieldIndex("IIETOP")).toInt64().value_or(0));

    ds::Dataset* items = dm.CDSD;
    dm.openWith(items, " SELECT * FROM FORMITEM  WHERE COUNTRYSN = " + filter + " AND FORMUSER = " +
                           quoted(dm.sel._FormUser) + " AND (QRCAPTION = " + quoted("Nonnegotiable") +
                           " OR  QRCAPTION = " + quoted("CrossedCheck") + ") ORDER BY DSSORT,QRNAME  ");
    // Later rows overwrite earlier ones, so when two items share a caption the last one in
    // DSSORT,QRNAME order decides; an option without an item stays not present.
    for (int r = 1; r <= items->recordCount(); ++r) {
        const QString caption = text::trimmed(items->valueAt(r, items->fieldIndex("QRCAPTION")).toString());
        if (caption == "Nonnegotiable")
            state.nonnegotiable = optionOf(items, r);
        else if (caption == "CrossedCheck")
            state.crossedCheck = optionOf(items, r);
    }
    // printItems counts the item list of the current owner as AcFormItemShow leaves it in
    // CDSFormItem.
    dm.AcFormItemShow();
    state.printItems = dm.CDSFormItem->recordCount();
    return state;
}

// Picks, for each ORGNO, the row with the highest ITEMNO. openAccounts recognises this list in
// CDSAcc by its MAX(ITEMNO) text, so changing the query text changes that test.
QString organisationAccountsSql() {
    // ITEMNO grows with every row stored (the table's trigger numbers each insert).
    return " SELECT * FROM ACCOUNT  WHERE ITEMNO IN  (SELECT MAX(ITEMNO) FROM ACCOUNT GROUP BY ORGNO)  ORDER "
           "BY ORGNO ";
}

// Returns false without touching the selection when the account list has no current row. Example:
// with "PATTERN" before, an account without its own items keeps "PATTERN" and returns false; with
// an account number before, the same account switches the owner to "PATTERN" and returns true.
bool chooseAccount(TDM& dm) {
    ds::Dataset* acc = dm.CDSAcc;
    if (!acc->isOpen() || acc->recNo() == 0)
        return false;
    auto& s = dm.sel;
    const QString before = s._FormUser;
    const QString accno = acc->trimmed("ACCNO");
    // An empty ACCNO never has its own layout; the lookup reopens CDSD.
    const bool own =
        !accno.isEmpty() && hasRows(dm, dm.CDSD,
                                    " SELECT FIRST 1 FORMUSER FROM FORMITEM  WHERE COUNTRYSN = " +
                                        dm.templateFilter() + " AND FORMUSER = " + quoted(accno));
    s._FormUser = own ? accno : kPattern;
    s._ACCNO = accno;
    s._ORGNO = acc->trimmed("ORGNO");
    s._ORGNAME = acc->trimmed("ORGNAME");
    return own || before != s._FormUser;
}

// The selection keys are taken from the current template row before templateFilter(), so they
// change even when a later statement throws; _FormUser becomes the owner only after the commit.
void copyTemplateForAccount(TDM& dm, const QString& accno) {
    const QString owner = text::trimmed(accno);
    if (owner.isEmpty())
        throw quillon::InputError("這一列沒有帳號，不能建立帳號專用的表格設定檔。");
    ds::Dataset* form = dm.CDSForm;
    if (!form->isOpen() || form->recNo() == 0)
        throw fb::DbError("沒有選定的表單範本");
    auto& s = dm.sel;
    s._CountrySN = form->trimmed("COUNTRYSN");
    s._CorpNO = form->trimmed("CORPNO");
    s._FormNO = form->trimmed("FORMNO");
    const QString filter = dm.templateFilter();
    {
        // The temporary rows are private to this connection; the copy is all or nothing.
        fb::Transaction tx(dm.SQLConnection1);
        dm.executeWith(dm.CDS, " DELETE FROM FORMITEM  WHERE COUNTRYSN = " + filter +
                                   " AND FORMUSER = " + quoted(owner));
        // FORMITEMTEMP is emptied before it is filled, so rows left by an earlier run are not
        // copied in, and it is emptied again afterwards.
        dm.executeWith(dm.CDS, "DELETE FROM FORMITEMTEMP");
        // The source is always the standard 'PATTERN' items, whatever sel._FormUser holds at the
        // time.
        dm.executeWith(dm.CDS, " INSERT INTO FORMITEMTEMP  SELECT * FROM FORMITEM  WHERE COUNTRYSN = " +
                                   filter + " AND FORMUSER = 'PATTERN' ");
        // The copies get item numbers of their own (FORMITEM's trigger numbers them).
        dm.executeWith(dm.CDS, "UPDATE FORMITEMTEMP SET FORMITEMTEMP.FORMUSER = " + quoted(owner) +
                                   " , FINO = NULL ");
        dm.executeWith(dm.CDS, "INSERT INTO FORMITEM SELECT * FROM FORMITEMTEMP ");
        dm.executeWith(dm.CDS, "DELETE FROM FORMITEMTEMP");
        tx.commit();
    }
    s._FormUser = owner;
    dm.AcFormItemShow();
}

void listSavedRecords(TDM& dm, const QString& description) {
    // The limit "100" and the trimmed description go into dm members before AcDSTRecShowTop10
    // runs.
    dm._DSTRecordGetAmount = "100";
    dm._DSTSRC_ORGNAME = text::trimmed(description);
    dm.AcDSTRecShowTop10();
}

// HH gives 24-hour hours, so 2 p.m. is written 14; the stamp goes no finer than seconds.
QString recordStamp(const QDateTime& when) {
    return when.toString("yyyy/MM/dd HH:mm:ss");
}

int saveKeyInRecord(TDM& dm, const QString& description, const QString& accno, const QDateTime& when) {
    const auto& s = dm.sel;
    dm._DSTRECTIME = recordStamp(when);
    dm._DSTSRC_ORGNAME = text::trimmed(description);
    fb::Transaction tx(dm.SQLConnection1);
    // Every key-in row carries the stamp, so that all rows of this save are filed together.
    dm.executeWith(dm.CDSDSTSRC, "UPDATE DSTSRC SET A170 = " + quoted(dm._DSTRECTIME));
    // The count is taken before the copy, from the DSTSRC rows just stamped; an empty result gives
    // 0.
    const int rows =
        dm.SQLConnection1.execute("SELECT COUNT(*) FROM DSTSRC").rows.value(0).value(0).toInt64().value_or(0);
    // A170, which now holds the stamp, is copied into ORGNO; the UPDATE below finds this save's
    // rows by that stamp and writes the template keys, description and account into them.
    dm.executeWith(dm.CDSDSTRec, " INSERT INTO DSTRECORD(" + dm._DSTFields70 + " ,ORGNO)" + " SELECT " +
                                     dm._DSTFields70 + " ,A170  FROM DSTSRC ");
    dm.executeWith(dm.CDSDSTRec, " UPDATE DSTRECORD SET  COUNTRYSN = " + quoted(s._CountrySN) +
                                     " ,CORPNO = " + quoted(s._CorpNO) + " ,FORMNO = " + quoted(s._FormNO) +
                                     " ,ORGNAME = " + quoted(dm._DSTSRC_ORGNAME) +
                                     " ,ACCNO = " + quoted(text::trimmed(accno)) +
                                     "  WHERE ORGNO = " + quoted(dm._DSTRECTIME));
    tx.commit();
    return rows;
}

// Does nothing when the saved-record list has no current row; otherwise the deletion is applied to
// the database at once.
void removeSavedRecord(TDM& dm) {
    ds::Dataset* rec = dm.CDSDSTRec;
    if (!rec->isOpen() || rec->recNo() == 0)
        return;
    rec->remove();
    rec->applyUpdates();
}

// PRTNO becomes 0 when the option is on and 1 when it is off, e.g. crossedCheck=true and
// nonnegotiable=false set every CrossedCheck item to 0 and every Nonnegotiable item to 1. Each row
// is posted as it changes and all are applied together; the cursor then returns to its earlier row
// unless there was none.
void applyPrintOptions(TDM& dm, bool crossedCheck, bool nonnegotiable) {
    ds::Dataset* items = dm.CDSFormItem;
    if (!items->isOpen())
        return;
    const int keep = items->recNo();
    for (int r = 1; r <= items->recordCount(); ++r) {
        items->moveTo(r);
        const QString caption = items->trimmed("QRCAPTION");
        if (caption != "CrossedCheck" && caption != "Nonnegotiable")
            continue;
        const bool print = caption == "CrossedCheck" ? crossedCheck : nonnegotiable;
        items->setValue("PRTNO", fb::Value(qint64(print ? 0 : 1)));
        items->post();
    }
    items->applyUpdates();
    if (keep > 0)
        items->moveTo(keep);
}

// Unlike selectCurrentTemplate, this keeps the first item of each caption, using the present flag;
// without an open list both options are not present.
StoredPrintOptions storedPrintOptions(TDM& dm) {
    StoredPrintOptions stored;
    ds::Dataset* items = dm.CDSFormItem;
    if (!items->isOpen())
        return stored;
    const int captionAt = items->fieldIndex("QRCAPTION");
    for (int r = 1; r <= items->recordCount(); ++r) {
        const QString caption = text::trimmed(items->valueAt(r, captionAt).toString());
        if (caption == "CrossedCheck" && !stored.crossedCheck.present)
            stored.crossedCheck = optionOf(items, r);
        else if (caption == "Nonnegotiable" && !stored.nonnegotiable.present)
            stored.nonnegotiable = optionOf(items, r);
    }
    return stored;
}

// Only an fb::DbError can match; any other quillon::Error gives false.
bool isTextInNumberField(const quillon::Error& e) {
    const auto* db = dynamic_cast<const fb::DbError*>(&e);
    if (!db)
        return false;
    if (db->gdsCode() == kIscConvertError)
        return true;
    // The data layer's own refusal of a value bound to a numeric column.
    return db->gdsCode() == 0 && (e.message().endsWith("不是數字") || e.message().endsWith("不是整數"));
}

// A refused numeric value gets the fixed kTextInNumberField message; every other error keeps its
// own message.
QString printFailureMessage(const quillon::Error& e) {
    return isTextInNumberField(e) ? kTextInNumberField : e.message();
}

// A failure of the deletes does not stop the close, and when both fail the first message is
// returned. The deletes are skipped when the connection is not open.
QString closingCleanUp(TDM& dm) {
    QString failure;
    try {
        if (dm.SQLConnection1.isOpen()) {
            fb::Transaction tx(dm.SQLConnection1);
            dm.executeWith(dm.CDS, "DELETE FROM CUSTOMER WHERE CUSTNO = '' OR CUSTNO IS NULL ");
            dm.executeWith(dm.CDS, "DELETE FROM FORM WHERE COUNTRYSN = '' OR COUNTRYSN IS NULL ");
            dm.executeWith(dm.CDS, "DELETE FROM FORMITEM WHERE COUNTRYSN = '' OR COUNTRYSN IS NULL ");
            tx.commit();
        }
    } catch (const quillon::Error& e) {
        failure = e.message();
    }
    try {
        dm.SQLConnection1.close();
    } catch (const quillon::Error& e) {
        if (failure.isEmpty())
            failure = e.message();
    }
    return failure;
}

// Up to a window height of 737 the fixed heights are used; above that each grows with the window,
// e.g. 800 gives 304, 600 and 632. At 736 the formula would give the same fixed values.
GridHeights gridHeightsFor(int windowHeight) {
    if (windowHeight - 736 <= 1)
        return {240, 536, 568};
    return {windowHeight - 496, windowHeight - 200, windowHeight - 168};
}

} // namespace app
