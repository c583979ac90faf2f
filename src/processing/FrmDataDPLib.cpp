/*
 * Reads a template's setup from the database and runs, by name, the row-processing actions on the
 * working rows. The processing functions build conditions on the template keys and read input
 * fields, marked step columns, the record owner and form-number settings. TFormDataDPLib maps
 * action names to members that fill DST from DSTSRC, copy a row into numbered copies, number or
 * date-step a marked column, and pair source rows with blank print records. AcCheckPrtRecordCount
 * reads the rows that AcGetEmptyFormState opened in CDSPrtRecord.
 */
#include "FrmDataDPLib.h"

#include "data/RowTables.h"
#include "platform/base/Error.h"
#include "platform/text/Dates.h"
#include "platform/text/Text.h"

#include <QTime>

namespace processing {

using fb::Value;
using text::quoted;

namespace {

// The three template keys as a condition, each column led by prefix. With "P." it reads
// P.COUNTRYSN = … AND P.CORPNO = … AND P.FORMNO = ….
QString templateWhere(const TDM& dm, const QString& prefix = {}) {
    return prefix + "COUNTRYSN = " + quoted(dm.sel._CountrySN) + " AND " + prefix +
           "CORPNO = " + quoted(dm.sel._CorpNO) + " AND " + prefix + "FORMNO = " + quoted(dm.sel._FormNO);
}

// The value as a working-column number, or 0 when it gives no integer or one that
// rows::isColumnNumber rejects.
int asColumn(const Value& v) {
    const std::optional<qint64> n = v.toInt64();
    return n && rows::isColumnNumber(int(*n)) ? int(*n) : 0;
}

} // namespace

QString RecordOwner::filter(const QString& prefix) const {
    return bank ? " AND " + prefix + "ACCNO = " + quoted(accNo)
                : " AND " + prefix + "ORGNO = " + quoted(orgNo);
}

// CDSAcc's current row is used when that dataset is open and not empty, and either no account is
// selected or the row is for the selected account. Otherwise a selected account is looked up in
// ACCOUNT, and its first row gives the organisation, which stays empty when there is none. With no
// selection and no usable CDSAcc, the account and organisation stay empty.
RecordOwner currentRecordOwner(TDM& dm) {
    RecordOwner o;
    fb::Connection& conn = dm.SQLConnection1;
    const QString wanted = text::trimmed(dm.sel._ACCNO);
    ds::Dataset& acc = *dm.CDSAcc;
    if (acc.isOpen() && !acc.isEmpty() && (wanted.isEmpty() || acc.trimmed("ACCNO") == wanted)) {
        o.accNo = acc.trimmed("ACCNO");
        o.orgNo = acc.trimmed("ORGNO");
        o.orgName = acc.trimmed("ORGNAME");
    } else if (!wanted.isEmpty()) {
        o.accNo = wanted;
        const fb::Result r = conn.execute("SELECT FIRST 1 ORGNO, ORGNAME FROM ACCOUNT WHERE ACCNO = ? "
                                          "ORDER BY COUNTRYSN, CORPNO, ITEMNO",
                                          {Value(wanted)});
        if (!r.rows.isEmpty()) {
            o.orgNo = text::trimmed(r.rows[0][0].toString());
            o.orgName = text::trimmed(r.rows[0][1].toString());
        }
    }
    const fb::Result type = conn.execute("SELECT CORPTYPE FROM CORP WHERE COUNTRYSN = ? AND CORPNO = ?",
                                         {Value(dm.sel._CountrySN), Value(dm.sel._CorpNO)});
    // The owner is a bank only when the corporation's CORPTYPE is BANK; a missing CORP row means
    // it is not a bank.
    o.bank = !type.rows.isEmpty() && text::trimmed(type.rows[0][0].toString()) == QLatin1String("BANK");
    return o;
}

// The column of the input field named by an AcFFormCode input step: the first such field, in
// IPSORT then IPNO order, whose IIORDER is a column number. It is 0 when there is none.
int formCodeField(TDM& dm) {
    const fb::Result r = dm.SQLConnection1.execute(
        "SELECT I.IIORDER FROM INPUTPROC P JOIN INPUTITEM I ON I.COUNTRYSN = P.COUNTRYSN "
        "AND I.CORPNO = P.CORPNO AND I.FORMNO = P.FORMNO AND I.ICNAME = P.ICFIELDNAME WHERE " +
        templateWhere(dm, "P.") + " AND P.AC = 'AcFFormCode' ORDER BY P.IPSORT, P.IPNO");
    for (const fb::Row& row : r.rows)
        if (const int k = asColumn(row[0]))
            return k;
    return 0;
}

bool formNumbersRegistered(TDM& dm) {
    // The FORMCODE flag of the first FORM row, replaced by that of each later row whose FORMUSER
    // is the current form user, so the last such row wins. It is false when the template has no
    // FORM row.
    const fb::Result r =
        dm.SQLConnection1.execute("SELECT FORMCODE, FORMUSER FROM FORM WHERE " + templateWhere(dm));
    bool registered = false;
    for (int i = 0; i < r.rows.size(); ++i) {
        const bool flag = text::isTrue(text::trimmed(r.rows[i][0].toString()));
        if (i == 0 || text::trimmed(r.rows[i][1].toString()) == dm.sel._FormUser)
            registered = flag;
    }
    return registered;
}

QList<InputField> inputFields(TDM& dm) {
    // Only fields named QRDBText… or Extra… are read; an order or DSTSORT that is not a column
    // number becomes 0.
    const fb::Result r = dm.SQLConnection1.execute(
        "SELECT IIORDER, DSTSORT, ICNAME, CAPTION, STOREFIELD FROM INPUTITEM WHERE " + templateWhere(dm) +
        " AND (ICNAME LIKE 'QRDBText%' OR ICNAME LIKE 'Extra%') ORDER BY IIORDER, DSTSORT");
    QList<InputField> fields;
    for (const fb::Row& row : r.rows) {
        InputField f;
        f.order = asColumn(row[0]);
        f.dstSort = asColumn(row[1]);
        f.icName = text::trimmed(row[2].toString());
        f.caption = text::trimmed(row[3].toString());
        f.storeField = text::trimmed(row[4].toString());
        fields << f;
    }
    return fields;
}

MarkedColumn markedColumn(TDM& dm, const QString& ac) {
    // The first DATAPROC step, by DPNO, with action ac gives the item and P1. The column is that
    // item's DSTSORT, taken from the first FORMITEM row unless a later row belongs to the current
    // form user. No step or no valid DSTSORT leaves the column at 0.
    MarkedColumn m;
    fb::Connection& conn = dm.SQLConnection1;
    const fb::Result step = conn.execute("SELECT DCFIELDNAME, P1 FROM DATAPROC WHERE " + templateWhere(dm) +
                                             " AND AC = ? ORDER BY DPNO",
                                         {Value(ac)});
    if (step.rows.isEmpty())
        return m;
    m.step = true;
    m.item = text::trimmed(step.rows[0][0].toString());
    m.p1 = rows::parameterText(step.rows[0][1].toString());
    const fb::Result item = conn.execute("SELECT DSTSORT, FORMUSER FROM FORMITEM WHERE " + templateWhere(dm) +
                                             " AND QRNAME = ? ORDER BY FINO",
                                         {Value(m.item)});
    for (int i = 0; i < item.rows.size(); ++i)
        if (i == 0 || text::trimmed(item.rows[i][1].toString()) == dm.sel._FormUser)
            m.column = asColumn(item.rows[i][0]);
    return m;
}

QString addMonthsToDateText(const QString& value, int months, const QString& field) {
    // The part after the first blank is a time, kept as written but required to read as H:mm:ss or
    // H:mm. QDate::addMonths keeps the day inside the month, so a 31st of January plus one month
    // becomes the last day of February.
    const QString t = text::trimmed(value);
    const int blank = t.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : text::trimmed(t.mid(blank + 1));
    const text::DateReading d = text::readDate(datePart, field);
    if (!d.ok())
        throw quillon::InputError(d.error);
    if (!timePart.isEmpty() && !QTime::fromString(timePart, "H:mm:ss").isValid() &&
        !QTime::fromString(timePart, "H:mm").isValid())
        throw quillon::InputError(QString("「%1」的值「%2」不是日期").arg(field, t));
    const QString date = text::dateText(d.date.addMonths(months));
    return timePart.isEmpty() ? date : date + " " + timePart;
}

} // namespace processing

using processing::InputField;
using processing::MarkedColumn;
using text::quoted;

TFormDataDPLib::TFormDataDPLib(TDM& dm, QObject* parent) : QObject(parent), m_dm(dm) {
    setObjectName("FormDataDPLib");
    m_actions.insert("AcDSTSrcToDSTExecute", [this] { AcDSTSrcToDST(); });
    m_actions.insert("AcCopiesDST", [this] { AcCopiesDST(); });
    m_actions.insert("AcMonthlyDST", [this] { AcMonthlyDST(); });
    m_actions.insert("AcIIncDST", [this] { AcIIncDST(); });
    m_actions.insert("AcGetEmptyFormState", [this] { AcGetEmptyFormState(); });
    m_actions.insert("AcCheckPrtRecordCount", [this] { AcCheckPrtRecordCount(); });
}

void TFormDataDPLib::runAction(const QString& name) {
    // The name is trimmed before lookup; an unknown one throws a DbError that names it as given.
    const auto it = m_actions.constFind(text::trimmed(name));
    if (it == m_actions.constEnd())
        throw fb::DbError(QString("列資料處理沒有動作 %1").arg(name));
    it.value()();
}

void TFormDataDPLib::AcDSTSrcToDST() {
    TDM& dm = m_dm;
    dm.AcDSDelAll();
    dm.AcDSShow();
    dm.AcDSTDelAll();
    // Built at every use: a statement kept from before would put recalled rows into the columns
    // of an input interface that has changed since.
    QStringList targets{"ITEM_NO"};
    QStringList sources{"ITEM_NO"};
    for (const InputField& f : processing::inputFields(dm)) {
        // A target column already taken keeps its first field, so the INSERT never names a column
        // twice.
        if (f.dstSort == 0 || f.order == 0 || targets.contains(rows::columnName(f.dstSort)))
            continue;
        targets << rows::columnName(f.dstSort);
        sources << rows::columnName(f.order);
    }
    _SQLTXT1 = "INSERT INTO DST (" + targets.join(',') + ") SELECT " + sources.join(',') + " FROM DSTSRC";
    _DSTSrvToDSTDP = false;
    QString sql = _SQLTXT1;
    // With _PrtAll set, only the DSTSRC row current in CDSDSTSRC is copied; that dataset is opened
    // first when it is closed.
    if (_PrtAll != 0) {
        if (!dm.CDSDSTSRC->isOpen())
            dm.AcDSTSRCShow();
        sql += " WHERE ITEM_NO = " + quoted(dm.CDSDSTSRC->value("ITEM_NO").toString());
    }
    dm.executeWith(dm.CDS, sql);
    // One recalled row is shown in the data module's view of the working rows; a whole import
    // (thousands of rows of 171 columns) is not loaded into it: the print reads them itself.
    if (_PrtAll != 0)
        dm.AcDSTShow();
    else
        dm.CDSDST->close();
}

void TFormDataDPLib::AcCopiesDST() {
    // Only from 2 copies up. The current CDSDST row's values in the fed columns are copied into
    // rows ITEM_NO 1 to _Copies; for example, 3 copies give rows 1, 2 and 3 with equal values.
    if (_Copies < 2)
        return;
    TDM& dm = m_dm;
    const fb::Result inputs =
        dm.SQLConnection1.execute("SELECT DSTSORT FROM INPUTITEM WHERE COUNTRYSN = " + dm.templateFilter() +
                                  " AND DSTSORT > 0 ORDER BY DSTSORT");
    QStringList columns;
    for (const fb::Row& row : inputs.rows) {
        const std::optional<qint64> w = row[0].toInt64();
        if (w && rows::isColumnNumber(int(*w)) && !columns.contains(rows::columnName(int(*w))))
            columns << rows::columnName(int(*w));
    }
    // A template none of whose fields feeds a working column copies the whole row.
    if (columns.isEmpty())
        for (int c = 1; c <= rows::kColumnCount; ++c)
            columns << rows::columnName(c);

    ds::Dataset& work = *dm.CDSDST;
    if (!work.isOpen())
        dm.AcDSTShow();
    // The values are taken before the DELETE below empties DST.
    QList<fb::Value> values;
    for (const QString& c : columns)
        values << work.value(c);

    QStringList marks;
    for (int i = 0; i <= columns.size(); ++i)
        marks << "?";
    const QString insert =
        "INSERT INTO DST (ITEM_NO," + columns.join(',') + ") VALUES (" + marks.join(',') + ")";
    {
        // The delete and every insert share one transaction; the commit is reached only when none
        // throws.
        fb::Transaction tx(dm.SQLConnection1);
        dm.SQLConnection1.execute("DELETE FROM DST");
        for (int i = 1; i <= _Copies; ++i)
            dm.SQLConnection1.execute(insert, QList<fb::Value>{fb::Value(i)} + values);
        tx.commit();
    }
    dm.AcDSTShow();
}

void TFormDataDPLib::AcIIncDST() {
    TDM& dm = m_dm;
    const MarkedColumn m = processing::markedColumn(dm, "AcIInc");
    if (m.column == 0)
        return;
    // The step is the AcIInc step's P1, or 1 when P1 is blank; a P1 that is not an integer throws.
    // Row k, counted from 0, gets 1 + k*step as text: with step 5 the rows read 1, 6, 11, and with
    // step 0 every row gets 1.
    qint64 step = 1;
    if (!text::trimmed(m.p1).isEmpty()) {
        const std::optional<qint64> s = text::readInteger(text::trimmed(m.p1));
        if (!s)
            throw quillon::InputError(
                QString("項目 %1 的「編號遞增」間隔「%2」不是整數").arg(m.item, text::trimmed(m.p1)));
        step = *s;
    }
    dm.AcDSTShow();
    ds::Dataset& work = *dm.CDSDST;
    const QString column = rows::columnName(m.column);
    qint64 k = 0;
    for (work.first(); !work.eof(); work.next()) {
        work.setValue(column, fb::Value(QString::number(1 + k * step)));
        work.post();
        ++k;
    }
    work.applyUpdates();
}

void TFormDataDPLib::AcMonthlyDST() {
    // Only for monthly copies. Row k (k ≥ 2) of the AcMonthly step's column gets its own date plus
    // k − 1 months, and row 1 is kept. A missing step throws; no column or fewer than two rows
    // does nothing.
    if (_Copies <= 1 || !_Monthly)
        return;
    TDM& dm = m_dm;
    const MarkedColumn m = processing::markedColumn(dm, "AcMonthly");
    if (!m.step)
        throw quillon::InputError(kNoMonthlyStep);
    if (m.column == 0)
        return;
    dm.AcDSTShow();
    ds::Dataset& work = *dm.CDSDST;
    const int n = work.recordCount();
    if (n < 2)
        return;
    const int index = work.fieldIndex(rows::columnName(m.column));
    // Every row is worked out before any is changed: an empty or unreadable date changes none.
    QStringList dates;
    // With three rows holding the same date, row 2 gets one month more and row 3 two. An
    // unreadable date throws here, before any row is written.
    for (int k = 2; k <= n; ++k) {
        const QString value = work.valueAt(k, index).toString();
        if (text::trimmed(value).isEmpty())
            return;
        dates << processing::addMonthsToDateText(value, k - 1, m.item);
    }
    work.moveTo(2);
    for (const QString& date : dates) {
        work.setValue(rows::columnName(m.column), fb::Value(date));
        work.post();
        work.next();
    }
    work.applyUpdates();
}

void TFormDataDPLib::AcGetEmptyFormState() {
    TDM& dm = m_dm;
    const fb::Result count = dm.SQLConnection1.execute("SELECT COUNT(*) FROM DSTSRC");
    const qint64 n = count.rows.value(0).value(0).toInt64().value_or(0);
    const processing::RecordOwner owner = processing::currentRecordOwner(dm);
    // Opens at most as many blank print records of the template and owner as DSTSRC has rows, in
    // ITEMNO then FORMNO order; an unreadable count counts as 0.
    dm.openWith(dm.CDSPrtRecord, "SELECT FIRST " + QString::number(n) + " * FROM PRTRECORD " +
                                     "WHERE COUNTRYSN = " + dm.templateFilter() + owner.filter() +
                                     " AND FORMSTATE = '空白' " + " ORDER BY ITEMNO,FORMNO ");
}

void TFormDataDPLib::AcCheckPrtRecordCount() {
    TDM& dm = m_dm;
    ds::Dataset& numbers = *dm.CDSPrtRecord;
    dm.AcDSTSRCShow();
    ds::Dataset& source = *dm.CDSDSTSRC;
    // Fewer records than DSTSRC rows throws. The first record's FORMCODE is kept here and in the
    // data module.
    const int fetched = numbers.isOpen() ? numbers.recordCount() : 0;
    if (fetched < source.recordCount())
        throw quillon::InputError(kTooFewNumbers);
    if (fetched == 0)
        return;
    const int codeIndex = numbers.fieldIndex("FORMCODE");
    _FormCode = text::trimmed(numbers.valueAt(1, codeIndex).toString());
    dm._PrtRecordFormCode = _FormCode;
    const std::optional<qint64> k = text::readInteger(text::trimmed(_FormCodeNO));
    // When _FormCodeNO reads as a column number, DSTSRC row r gets the FORMCODE of record r in
    // that column, which the count check above keeps in range.
    if (!k || !rows::isColumnNumber(int(*k)))
        return;
    int r = 1;
    for (source.first(); !source.eof(); source.next(), ++r) {
        source.setValue(rows::columnName(int(*k)),
                        fb::Value(text::trimmed(numbers.valueAt(r, codeIndex).toString())));
        source.post();
    }
    source.applyUpdates();
}
