/*
 * TDM creates one dataset per table chain and three read-only free chains, all on SQLConnection1,
 * and registers every executor and query method by name for runAction. Query actions build SQL
 * from the selection in sel through templateFilter and quoted. They hand that SQL to openWith or
 * executeWith, which set _SQLTXT and _SQLQuery before runOn opens or executes it on the chosen
 * dataset. selectTemplate chains several actions: list templates, locate one, copy its attributes
 * into tpl, make sure its printer row exists, then list its items. StartUp wraps AcDBStart and
 * turns an opening failure into startError.
 */
#include "FrmDM_.h"

#include "Database.h"
#include "platform/text/Text.h"

#include <QDir>
#include <QFileInfo>

using fb::DbError;
using fb::Value;
using text::quoted;

namespace {

// One chain: its key in m_chains and the suffix of the dataset name "CDS" + chain, the table
// chainTable reports, and the action name bound to its executor.
struct ChainDef {
    const char* chain;
    const char* table;
    const char* executor;
};

// Chain name, its table and its executor action.
const ChainDef kChains[] = {
    {"Acc", "ACCOUNT", "AcSQLAcc"},
    {"Corp", "CORP", "AcSQLCORP"},
    {"Country", "COUNTRY", "ACSQLCountry"},
    {"Customer", "CUSTOMER", "AcSQLCustomer"},
    {"DC", "DATACTRL", "AcSQLDC"},
    {"DP", "DATAPROC", "AcSQLDP"},
    {"DS", "DS", "AcSQLDS"},
    {"DST", "DST", "AcSQLDST"},
    {"DSTSRC", "DSTSRC", "AcSQLDSTSrc"},
    {"DSTRec", "DSTRECORD", "AcSQLDSTRec"},
    {"Form", "FORM", "AcSQLForm"},
    {"FormItem", "FORMITEM", "AcSQLFormItem"},
    {"FormKind", "FORMKIND", "AcSQLFormKind"},
    {"FormNoREG", "FORMNOREG", "AcSQLFormNoReg"},
    {"FormTemp", "FORMTEMP", "AcSQLFormTemp"},
    {"IC", "INPUTCTRL", "AcSQLIC"},
    {"InputItem", "INPUTITEM", "AcSQLInputItem"},
    {"InterFace", "INTERFACE", "AcSQLInterface"},
    {"IP", "INPUTPROC", "AcSQLIP"},
    {"IPItem", "INPUTPROCITEM", "AcSQLIPItem"},
    {"ORG", "ORG", "AcSQLOrg"},
    {"PC", "PRTCTRL", "AcSQLPC"},
    {"PP", "PRTPROC", "AcSQLPP"},
    {"Products", "PRODUCTS", "AcSQLProducts"},
    {"Prt", "PRINTER", "AcSQLPrt"},
    {"PrtRecord", "PRTRECORD", "AcSQLPrtRecord"},
    {"Sqltxt", "SQLTXT", "AcSQLSQLTXT"},
};

// These chains have no table, so chainTable returns empty for them; the constructor makes their
// datasets read-only.
const ChainDef kFreeChains[] = {
    {"", "", "AcSQLQ"},
    {"D", "", "AcSQLQD"},
    {"S", "", "AcSQLQS"},
};

} // namespace

TDM::TDM(QObject* parent) : QObject(parent) {
    for (const ChainDef& c : kChains) {
        auto* d = new ds::Dataset(QString("CDS") + c.chain, this);
        d->setConnection(&SQLConnection1);
        m_chains.insert(c.chain, d);
    }
    for (const ChainDef& c : kFreeChains) {
        auto* d = new ds::Dataset(QString("CDS") + c.chain, this);
        d->setConnection(&SQLConnection1);
        d->setReadOnly(true);
        m_chains.insert(c.chain, d);
    }
    // Runs after both loops have filled m_chains; QHash::operator[] would insert a nullptr for a
    // name missing from the tables above.
    CDSAcc = m_chains["Acc"];
    CDSCorp = m_chains["Corp"];
    CDSCountry = m_chains["Country"];
    CDSCustomer = m_chains["Customer"];
    CDSDC = m_chains["DC"];
    CDSDP = m_chains["DP"];
    CDSDS = m_chains["DS"];
    CDSDST = m_chains["DST"];
    CDSDSTSRC = m_chains["DSTSRC"];
    CDSDSTRec = m_chains["DSTRec"];
    CDSForm = m_chains["Form"];
    CDSFormItem = m_chains["FormItem"];
    CDSFormKind = m_chains["FormKind"];
    CDSFormNoREG = m_chains["FormNoREG"];
    CDSFormTemp = m_chains["FormTemp"];
    CDSIC = m_chains["IC"];
    CDSInputItem = m_chains["InputItem"];
    CDSInterFace = m_chains["InterFace"];
    CDSIP = m_chains["IP"];
    CDSIPItem = m_chains["IPItem"];
    CDSORG = m_chains["ORG"];
    CDSPC = m_chains["PC"];
    CDSPP = m_chains["PP"];
    CDSProducts = m_chains["Products"];
    CDSPrt = m_chains["Prt"];
    CDSPrtRecord = m_chains["PrtRecord"];
    CDSSqltxt = m_chains["Sqltxt"];
    CDS = m_chains[""];
    CDSD = m_chains["D"];
    CDSS = m_chains["S"];

    // Each executor lambda captures the dataset itself, so runAction("AcSQLForm") does what
    // AcSQLForm() does without calling it.
    for (const ChainDef& c : kChains) {
        ds::Dataset* d = m_chains[c.chain];
        m_actions.insert(c.executor, [this, d] { runOn(d); });
    }
    for (const ChainDef& c : kFreeChains) {
        ds::Dataset* d = m_chains[c.chain];
        m_actions.insert(c.executor, [this, d] { runOn(d); });
    }
    // Maps action names to member functions; QHash::insert replaces, so a name listed twice keeps
    // only its last entry.
    const QList<QPair<QString, void (TDM::*)()>> queries = {
        {"AcAccount", &TDM::AcAccount},
        {"AcCorpShow", &TDM::AcCorpShow},
        {"AcCustomerShow", &TDM::AcCustomerShow},
        {"AcCustomerNameKeyword", &TDM::AcCustomerNameKeyword},
        {"AcOrgShow", &TDM::AcOrgShow},
        {"AcFormShow", &TDM::AcFormShow},
        {"AcFormItemShow", &TDM::AcFormItemShow},
        {"AcFormItemDel", &TDM::AcFormItemDel},
        {"AcDataProcDel", &TDM::AcDataProcDel},
        {"AcPrtProcDel", &TDM::AcPrtProcDel},
        {"AcPrintsetGetInForm", &TDM::AcPrintsetGetInForm},
        {"AcInputItemDel", &TDM::AcInputItemDel},
        {"AcInputItemShow", &TDM::AcInputItemShow},
        {"AcInputItemGetStaticText", &TDM::AcInputItemGetStaticText},
        {"AcInputItemGetNotStaticText", &TDM::AcInputItemGetNotStaticText},
        {"AcInputItemQuery", &TDM::AcInputItemQuery},
        {"AcInputProcShow", &TDM::AcInputProcShow},
        {"AcInputProcShowElement", &TDM::AcInputProcShowElement},
        {"AcInputProcDel", &TDM::AcInputProcDel},
        {"AcIPItemShow", &TDM::AcIPItemShow},
        {"AcDSShow", &TDM::AcDSShow},
        {"AcDSDelAll", &TDM::AcDSDelAll},
        {"AcDSTShow", &TDM::AcDSTShow},
        {"AcDSTDelAll", &TDM::AcDSTDelAll},
        {"AcDSTSRCShow", &TDM::AcDSTSRCShow},
        {"AcDSTSRCDel", &TDM::AcDSTSRCDel},
        {"AcDSTRecShowTop10", &TDM::AcDSTRecShowTop10},
        {"AcFormAttribSet", &TDM::AcFormAttribSet},
        {"AcDBStart", &TDM::AcDBStart},
    };
    // The init-capture `fn = fn` is needed because a C++17 lambda cannot capture a structured
    // binding.
    for (const auto& [name, fn] : queries)
        m_actions.insert(name, [this, fn = fn] { (this->*fn)(); });

    // Runs last in the constructor, so _PATH and the field lists are set before any StartUp.
    DataModuleCreate();
}

TDM::~TDM() = default;

void TDM::DataModuleCreate() {
    // The working directory at construction; openDatabase and databaseLocation both resolve the
    // database from it.
    _PATH = QDir::currentPath();
    _InputProcICFIELDNAME.clear();
    // cols keeps growing: the first join gives ITEM_NO plus A1 to A100, 101 names, and the second
    // adds A101 to A170, 171 names.
    QStringList cols{"ITEM_NO"};
    for (int i = 1; i <= 100; ++i)
        cols << QString("A%1").arg(i);
    _DSTFields70 = cols.join(',');
    for (int i = 101; i <= 170; ++i)
        cols << QString("A%1").arg(i);
    _DSTFields170 = cols.join(',');
}

ds::Dataset* TDM::chain(const QString& chainName) const {
    // value() with a nullptr default never inserts, unlike operator[], so unknown names leave
    // m_chains unchanged.
    return m_chains.value(chainName, nullptr);
}

QString TDM::chainTable(const QString& chainName) {
    // Only kChains is searched, so "", "D", "S" and unknown names all give an empty string.
    for (const ChainDef& c : kChains)
        if (chainName == c.chain)
            return c.table;
    return {};
}

QStringList TDM::chainNames() {
    QStringList names;
    for (const ChainDef& c : kChains)
        names << c.chain;
    return names;
}

void TDM::runAction(const QString& name) {
    // The name is trimmed before lookup, so " AcDSShow " runs AcDSShow; the error shows the name
    // as given.
    const auto it = m_actions.constFind(text::trimmed(name));
    if (it == m_actions.constEnd())
        throw DbError(QString("資料模組沒有動作 %1").arg(name));
    it.value()();
}

// ---- connection ---------------------------------------------------------------------------

bool TDM::StartUp() {
    // Dates and times become text in one place only (text::dateText / timeText):
    // "yyyy/MM/dd" and "HH:mm:ss", whatever the system's locale says.
    m_startError.clear();
    // Only quillon::Error becomes a false return; any other exception propagates to the caller.
    try {
        AcDBStart();
    } catch (const quillon::Error& e) {
        // The messages of opening already say which database and what to do.
        m_startError = e.message();
        return false;
    }
    return true;
}

void TDM::AcDBStart() {
    // Closing first lets a repeated AcDBStart reopen from scratch; clearing the note first means a
    // failed open leaves no stale upgrade note.
    SQLConnection1.close();
    m_startNote.clear();
    const data::UpgradeResult r = data::openDatabase(SQLConnection1, _PATH);
    m_startNote = data::upgradeNote(r, SQLConnection1.database());
}

// ---- executors ----------------------------------------------------------------------------

void TDM::runOn(ds::Dataset* d) {
    // The dataset is closed before the throw, so it shows no rows from an earlier run.
    if (!SQLConnection1.isOpen()) {
        d->close();
        throw DbError(QString("資料庫尚未連線（%1）").arg(data::databaseLocation(_PATH).database));
    }
    // Both branches read _SQLTXT; a caller of a named executor action must set it and _SQLQuery
    // first.
    if (_SQLQuery)
        d->open(_SQLTXT);
    else
        d->execute(_SQLTXT);
}

void TDM::openWith(ds::Dataset* d, const QString& sql) {
    // Both fields stay set afterwards, so a later named executor action with no new statement
    // reruns this one on its own dataset.
    _SQLQuery = true;
    _SQLTXT = sql;
    runOn(d);
}

void TDM::executeWith(ds::Dataset* d, const QString& sql) {
    _SQLQuery = false;
    _SQLTXT = sql;
    runOn(d);
}

void TDM::AcSQLQ() {
    runOn(CDS);
}
void TDM::AcSQLQD() {
    runOn(CDSD);
}
void TDM::AcSQLQS() {
    runOn(CDSS);
}
void TDM::AcSQLAcc() {
    runOn(CDSAcc);
}
void TDM::AcSQLCORP() {
    runOn(CDSCorp);
}
void TDM::ACSQLCountry() {
    runOn(CDSCountry);
}
void TDM::AcSQLCustomer() {
    runOn(CDSCustomer);
}
void TDM::AcSQLDC() {
    runOn(CDSDC);
}
void TDM::AcSQLDP() {
    runOn(CDSDP);
}
void TDM::AcSQLDS() {
    runOn(CDSDS);
}
void TDM::AcSQLDST() {
    runOn(CDSDST);
}
void TDM::AcSQLDSTSrc() {
    runOn(CDSDSTSRC);
}
void TDM::AcSQLDSTRec() {
    runOn(CDSDSTRec);
}
void TDM::AcSQLForm() {
    runOn(CDSForm);
}
void TDM::AcSQLFormItem() {
    runOn(CDSFormItem);
}
void TDM::AcSQLFormKind() {
    runOn(CDSFormKind);
}
void TDM::AcSQLFormNoReg() {
    runOn(CDSFormNoREG);
}
void TDM::AcSQLFormTemp() {
    runOn(CDSFormTemp);
}
void TDM::AcSQLIC() {
    runOn(CDSIC);
}
void TDM::AcSQLInputItem() {
    runOn(CDSInputItem);
}
void TDM::AcSQLInterface() {
    runOn(CDSInterFace);
}
void TDM::AcSQLIP() {
    runOn(CDSIP);
}
void TDM::AcSQLIPItem() {
    runOn(CDSIPItem);
}
void TDM::AcSQLOrg() {
    runOn(CDSORG);
}
void TDM::AcSQLPC() {
    runOn(CDSPC);
}
void TDM::AcSQLPP() {
    runOn(CDSPP);
}
void TDM::AcSQLProducts() {
    runOn(CDSProducts);
}
void TDM::AcSQLPrt() {
    runOn(CDSPrt);
}
void TDM::AcSQLPrtRecord() {
    runOn(CDSPrtRecord);
}
void TDM::AcSQLSQLTXT() {
    runOn(CDSSqltxt);
}

// ---- query actions ------------------------------------------------------------------------

QString TDM::templateFilter() const {
    return quoted(sel._CountrySN) + " AND CORPNO = " + quoted(sel._CorpNO) +
           " AND FORMNO = " + quoted(sel._FormNO);
}

void TDM::AcAccount() {
    QString sql = "SELECT * FROM ACCOUNT ";
    // The filter applies only when a corp is chosen; a country alone lists every account.
    if (!sel._CorpNO.isEmpty())
        sql += " WHERE COUNTRYSN = " + quoted(sel._CountrySN) + " AND  CORPNO = " + quoted(sel._CorpNO);
    sql += " ORDER BY COUNTRYSN,CORPNO,ORGNO,ACCNO ";
    openWith(CDSAcc, sql);
}

void TDM::AcCorpShow() {
    openWith(CDSCorp, "SELECT * FROM CORP WHERE COUNTRYSN = " + quoted(sel._CountrySN) + " ORDER BY CORPNO ");
}

QString TDM::customerListSql(const QString& likePattern) {
    if (likePattern.isEmpty())
        return "SELECT * FROM CUSTOMER ORDER BY CUSTNO ";
    return " SELECT * FROM CUSTOMER  WHERE CUSTNAME LIKE  " + quoted(likePattern) + " ORDER BY CUSTNO ";
}

void TDM::AcCustomerShow() {
    openWith(CDSCustomer, customerListSql());
}

void TDM::AcCustomerNameKeyword() {
    // _Keyword is overwritten with the pattern, so a second call wraps it again: "ab" becomes
    // "%ab%", then "%%ab%%".
    _Keyword = "%" + text::trimmed(_Keyword) + "%";
    openWith(CDSCustomer, customerListSql(_Keyword));
}

void TDM::AcOrgShow() {
    openWith(CDSORG, "SELECT * FROM ORG ORDER BY ORGNO ");
}

void TDM::AcFormShow() {
    // Records the current account row's ACCNO (empty when CDSAcc is closed) for AcDSTRecShowTop10
    // to filter on.
    sel._ACCNO = CDSAcc->isOpen() ? CDSAcc->trimmed("ACCNO") : QString();
    QString sql = " SELECT * FROM FORM  WHERE FORMUSER = " + quoted(sel._FormUser);
    // _FormShowAll drops only the country and corp filter; FORMUSER still limits the list.
    if (!sel._FormShowAll)
        sql += " AND COUNTRYSN = " + quoted(sel._CountrySN) + " AND CORPNO = " + quoted(sel._CorpNO) + " ";
    sql += "ORDER BY COUNTRYSN,CORPNO,FORMNO ";
    openWith(CDSForm, sql);
}

void TDM::AcFormItemShow() {
    openWith(CDSFormItem, " SELECT * FROM FORMITEM  WHERE COUNTRYSN = " + templateFilter() +
                              " AND FORMUSER = " + quoted(sel._FormUser) + " ORDER BY DSSORT,QRNAME ");
}

void TDM::AcFormItemDel() {
    executeWith(CDSFormItem, " DELETE FROM FORMITEM  WHERE COUNTRYSN = " + templateFilter() +
                                 " AND FORMUSER = " + quoted(sel._FormUser));
}

void TDM::AcDataProcDel() {
    executeWith(CDSDP, " DELETE FROM DATAPROC  WHERE COUNTRYSN = " + templateFilter());
}

void TDM::AcPrtProcDel() {
    executeWith(CDSPP, " DELETE FROM PRTPROC  WHERE COUNTRYSN = " + templateFilter());
}

void TDM::AcPrintsetGetInForm() {
    openWith(CDSPrt, " SELECT *  FROM PRINTER  WHERE COUNTRYSN = " + templateFilter());
}

void TDM::AcInputItemDel() {
    executeWith(CDSInputItem, "DELETE FROM INPUTITEM WHERE COUNTRYSN = " + templateFilter());
}

void TDM::AcInputItemShow() {
    // The three wrappers set both flags before querying; AcInputItemQuery called directly uses
    // whatever flags were left, and both false lists every item.
    _InputItemGetStaticText = false;
    _InputItemGetNotStaticText = false;
    AcInputItemQuery();
}

void TDM::AcInputItemGetStaticText() {
    _InputItemGetStaticText = true;
    _InputItemGetNotStaticText = false;
    AcInputItemQuery();
}

void TDM::AcInputItemGetNotStaticText() {
    _InputItemGetStaticText = false;
    _InputItemGetNotStaticText = true;
    AcInputItemQuery();
}

void TDM::AcInputItemQuery() {
    QString sql = "SELECT * FROM INPUTITEM  WHERE COUNTRYSN = " + templateFilter();
    if (_InputItemGetStaticText)
        sql += " AND ICNAME LIKE " + quoted("StaticText%");
    // The parentheses keep the two LIKE alternatives inside the AND chain.
    if (_InputItemGetNotStaticText)
        sql += " AND (ICNAME LIKE " + quoted("QRDBText%") + " OR ICNAME LIKE " + quoted("Extra%") + ") ";
    sql += " ORDER BY IIORDER,DSTSORT ";
    openWith(CDSInputItem, sql);
}

void TDM::AcInputProcShow() {
    // Depends on the current CDSInputItem row; when that dataset is closed, the statement compares
    // with an empty name.
    const QString icname = CDSInputItem->isOpen() ? CDSInputItem->trimmed("ICNAME") : QString();
    openWith(CDSIP, " SELECT * FROM INPUTPROC  WHERE COUNTRYSN = " + templateFilter() +
                        " AND ICFIELDNAME = " + quoted(icname) + " ORDER BY IPSORT ");
}

void TDM::AcInputProcShowElement() {
    QString sql =
        " SELECT * FROM INPUTPROC  WHERE COUNTRYSN = " + templateFilter() + " AND AC LIKE " + quoted(_AcVx);
    if (!_InputProcICFIELDNAME.isEmpty())
        sql += " AND ICFIELDNAME = " + quoted(_InputProcICFIELDNAME);
    sql += " ORDER BY IPSORT ";
    // Cleared before the statement runs, so the field filter applies to this call only, even when
    // openWith throws.
    _InputProcICFIELDNAME.clear();
    openWith(CDSIP, sql);
}

void TDM::AcInputProcDel() {
    QString sql = " DELETE FROM INPUTPROC  WHERE COUNTRYSN = " + templateFilter();
    if (!_InputProcICFIELDNAME.isEmpty())
        sql += " AND ICFIELDNAME = " + quoted(_InputProcICFIELDNAME);
    _InputProcICFIELDNAME.clear();
    executeWith(CDSIP, sql);
}

void TDM::AcIPItemShow() {
    // Reads the current CDSIP row, so the input procedure must be listed and positioned first.
    const QString field = CDSIP->isOpen() ? CDSIP->trimmed("ICFIELDNAME") : QString();
    const QString ac = CDSIP->isOpen() ? CDSIP->trimmed("AC") : QString();
    openWith(CDSIPItem, " SELECT * FROM INPUTPROCITEM  WHERE COUNTRYSN = " + templateFilter() +
                            " AND  ICFIELDNAME = " + quoted(field) + " AND  AC = " + quoted(ac) +
                            " ORDER BY IPSORT ");
}

void TDM::AcDSShow() {
    openWith(CDSDS, "SELECT * FROM DS ORDER BY ITEM_NO ");
}
void TDM::AcDSDelAll() {
    executeWith(CDSDS, "DELETE FROM DS ");
}
void TDM::AcDSTShow() {
    openWith(CDSDST, "SELECT * FROM DST ORDER BY ITEM_NO ");
}

void TDM::AcDSTDelAll() {
    // executeWith leaves CDSDST closed, so the table is opened again to show it empty.
    executeWith(CDSDST, "DELETE FROM DST ");
    openWith(CDSDST, "SELECT * FROM DST ORDER BY ITEM_NO ");
}

void TDM::AcDSTSRCShow() {
    openWith(CDSDSTSRC, "SELECT * FROM DSTSRC ORDER BY ITEM_NO ");
}
void TDM::AcDSTSRCDel() {
    executeWith(CDSDSTSRC, "DELETE FROM DSTSRC ");
}

void TDM::AcDSTRecShowTop10() {
    // The count goes into the statement unquoted: only a positive whole number may.
    const QString amount = text::trimmed(_DSTRecordGetAmount);
    bool ok = false;
    const int n = amount.toInt(&ok);
    // Example: " 7 " trims to 7 and gives FIRST 7; "+3", "0", "-2" and "abc" are refused, the
    // check on '+' catching what toInt would accept.
    if (!ok || n <= 0 || amount.startsWith('+'))
        throw DbError(QString("要列出的筆數必須是正整數，而不是「%1」").arg(_DSTRecordGetAmount));
    QString sql = " SELECT FIRST " + QString::number(n) + " * FROM DSTRECORD " +
                  " WHERE COUNTRYSN = " + templateFilter() + " AND ACCNO = " + quoted(sel._ACCNO);
    // The organisation filter is added only when _DSTSRC_ORGNAME is set.
    if (!_DSTSRC_ORGNAME.isEmpty())
        sql += " AND ORGNAME = " + quoted(_DSTSRC_ORGNAME);
    sql += " ORDER BY ORGNO DESC ";
    openWith(CDSDSTRec, sql);
}

// ---- template selection -------------------------------------------------------------------

void TDM::selectTemplate(const QString& country, const QString& corp, const QString& form,
                         const QString& user) {
    // All four keys are trimmed, and an empty user becomes "PATTERN".
    sel._CountrySN = text::trimmed(country);
    sel._CorpNO = text::trimmed(corp);
    sel._FormNO = text::trimmed(form);
    sel._FormUser = text::trimmed(user).isEmpty() ? QString("PATTERN") : text::trimmed(user);
    // Forced false, so the list holds only the chosen country and corp and the locate below
    // searches only there.
    sel._FormShowAll = false;
    AcFormShow();
    // Only FORMNO is searched because the list is already limited by country, corp and user; a hit
    // becomes the current row AcFormAttribSet reads.
    if (!CDSForm->locate({"FORMNO"}, {sel._FormNO}))
        throw DbError(QString("找不到範本 %1/%2/%3（%4）")
                          .arg(sel._CountrySN, sel._CorpNO, sel._FormNO, sel._FormUser));
    // Order matters: AcFormAttribSet needs CDSForm's current row, and AcFormItemShow uses the sel
    // keys it sets.
    AcFormAttribSet();
    AcFormItemShow();
}

void TDM::AcFormAttribSet() {
    ds::Dataset* f = CDSForm;
    // A closed list, or recNo() of 0, counts as no template chosen.
    if (!f->isOpen() || f->recNo() == 0)
        throw DbError("沒有選定的表單範本");
    // sel is reread from the row, so the stored, trimmed keys replace what the caller passed.
    sel._CountrySN = f->trimmed("COUNTRYSN");
    sel._CorpNO = f->trimmed("CORPNO");
    sel._FormNO = f->trimmed("FORMNO");
    tpl._FormWidth = f->asFloat("FORMWIDTH");
    tpl._FormLength = f->asFloat("FORMLENGTH");
    tpl._PrintType = int(f->asInt("PRINTTYPE"));
    tpl._PrtSave = f->text("PRTSAVE");

    // Copies: an empty (or not positive) count becomes 1, stored at once.
    const QString num = f->trimmed("QRFIELD_NUM");
    // Empty text gives 0 without calling asInt; "", "0" and "-2" all give 1, written to the row at
    // once.
    const qint64 n = num.isEmpty() ? 0 : f->asInt("QRFIELD_NUM");
    if (n >= 1) {
        tpl._FormNum = int(n);
    } else {
        tpl._FormNum = 1;
        f->edit();
        f->setValue("QRFIELD_NUM", Value(qint64(1)));
        f->post();
        f->applyUpdates();
    }

    // With no printer row, one is created from the template; an existing row whose PNOTE is empty
    // only gets its automatic bin filled in.
    AcPrintsetGetInForm();
    if (CDSPrt->recordCount() == 0)
        createPrinterRow();
    else if (CDSPrt->trimmed("PNOTE").isEmpty())
        completePrinterRow();

    // Fetched again so the orientation and paper below come from the stored row, on the first row
    // where openWith leaves the cursor.
    AcPrintsetGetInForm();
    tpl._Orientation = CDSPrt->text("PDIRECT");
    tpl._PrtPaper = CDSPrt->trimmed("FORMPAPER");
}

std::optional<print::PaperBin> TDM::autoBinOf(const QString& printer) const {
    // With no printer source, rows get neither PNOTE nor TRAY.
    if (!m_printers)
        return std::nullopt;
    const QString wanted = text::trimmed(printer);
    // The first printer whose trimmed name matches decides; if it has no automatic bin, the search
    // stops there.
    for (const QString& p : m_printers->printerNames()) {
        if (text::trimmed(p) != wanted)
            continue;
        for (const print::PaperBin& b : m_printers->paperBins(p))
            if (text::trimmed(b.name) == print::kAutoBinName)
                return b;
        return std::nullopt;
    }
    return std::nullopt;
}

void TDM::createPrinterRow() {
    ds::Dataset* f = CDSForm;
    ds::Dataset* p = CDSPrt;
    // The new row is keyed by sel, which AcFormAttribSet has just copied from the template row.
    p->append();
    p->setValue("COUNTRYSN", Value(sel._CountrySN));
    p->setValue("CORPNO", Value(sel._CorpNO));
    p->setValue("FORMNO", Value(sel._FormNO));
    p->setValue("FORMNAME", f->value("FORMNAME"));
    // The printer row keeps the version as a number: a version such as "V1" has none.
    const auto ver = f->value("FORMVER").toInt64();
    // A value toInt64 cannot give, or one outside the 32-bit range, stores null.
    p->setValue("FORMVER", ver && *ver >= INT32_MIN && *ver <= INT32_MAX ? Value(*ver) : Value::null());
    const QString paper = f->trimmed("PRTPAPER");
    p->setValue("FORMPAPER", Value(paper.isEmpty() ? QString("A4") : paper));
    // Null boundaries become 0.0, and a null direction below becomes 0.
    p->setValue("PBTOP", f->isNull("PRINTBOUNDARYTOP1") ? Value(0.0) : f->value("PRINTBOUNDARYTOP1"));
    p->setValue("PBLEFT", f->isNull("PRINTBOUNDARYLEFT1") ? Value(0.0) : f->value("PRINTBOUNDARYLEFT1"));
    p->setValue("ACCOUNT", Value("admin"));
    p->setValue("CONTACT", Value("admin"));
    p->setValue("PRTNO", Value(qint64(0)));
    p->setValue("PNAME", Value(f->trimmed("PRINTNAME1")));
    // PNOTE and TRAY are set only when the template's printer has the automatic bin; otherwise
    // they stay unset.
    if (const auto bin = autoBinOf(f->trimmed("PRINTNAME1"))) {
        p->setValue("PNOTE", Value(print::kAutoBinName));
        p->setValue("TRAY", Value(qint64(bin->number)));
    }
    p->setValue("PDIRECT", f->isNull("PRINTDIRECTION1") ? Value(qint64(0)) : f->value("PRINTDIRECTION1"));
    p->post();
    p->applyUpdates();
}

void TDM::completePrinterRow() {
    ds::Dataset* p = CDSPrt;
    // Without an automatic bin nothing changes, and PNOTE stays empty, so the next AcFormAttribSet
    // tries again.
    const auto bin = autoBinOf(p->trimmed("PNAME"));
    if (!bin)
        return;
    p->edit();
    p->setValue("PNOTE", Value(print::kAutoBinName));
    p->setValue("TRAY", Value(qint64(bin->number)));
    p->post();
    p->applyUpdates();
}
