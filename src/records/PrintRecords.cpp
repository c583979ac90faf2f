/*
 * Writes print records into PRTRECORD from the key-in source rows of a print. readContext gathers
 * the owner, the form-number field and the kept fields once, checking each against keptColumnKind,
 * and reads only the DSTSRC columns those need. insertRows and updateRows then write each row,
 * converting kept values through storedValue. AcPrtRecordSaveType splits the rows by whether their
 * number already has a record; AcPrtRecordInsert and AcPrtRecordUpdate each do one kind only. Each
 * runs its writes in one transaction and raises the collected refusals afterwards.
 * installPrintRecords binds the three to the print host.
 */
#include "PrintRecords.h"

#include "data/RowTables.h"
#include "platform/base/Error.h"
#include "platform/text/Dates.h"
#include "platform/text/Text.h"
#include "printing/FrmPrt.h"
#include "processing/NumberOps.h"

#include <QMap>
#include <QSet>

namespace records {

using fb::Value;
using processing::InputField;
using processing::RecordOwner;

// Names must match exactly; keptFields upper-cases the store field first. DATE1 and DATE2 give
// Date, MONEY1 to MONEY6 Money, the thirteen listed columns Text, and any other name no kind.
std::optional<ColumnKind> keptColumnKind(const QString& column) {
    static const QSet<QString> texts{"FORMCODE", "USERNO", "USERNAME", "ORGNO",     "ORGNAME",
                                     "ACCNO",    "CUSTNO", "CUSTNAME", "CUSTACCNO", "NOTES1",
                                     "NOTES2",   "NOTE1",  "NOTE2"};
    if (column == QLatin1String("DATE1") || column == QLatin1String("DATE2"))
        return ColumnKind::Date;
    for (int i = 1; i <= 6; ++i)
        if (column == QString("MONEY%1").arg(i))
            return ColumnKind::Money;
    if (texts.contains(column))
        return ColumnKind::Text;
    return std::nullopt;
}

namespace {

struct Kept {
    QString column;
    int order = 0; // key-in column A + order
    QString caption;
    ColumnKind kind = ColumnKind::Text;
};

// A key-in source row: the columns the records read (kept fields, form number) by number.
struct KeyInRow {
    int itemNo = 0;
    QHash<int, QString> values; // k: the value of Ak
    // A column that was not read gives an empty string, which storedValue turns into NULL.
    QString at(int column) const { return values.value(column); }
};

// What every writing operation works from, read once.
struct Context {
    explicit Context(TDM& d) : dm(d) {}
    TDM& dm;
    RecordOwner owner;
    int formCodeField = 0;
    QList<Kept> kept;
    QList<KeyInRow> rows;
    // Taken once when the context is built, so every row of one call gets the same print date.
    QDate today = QDate::currentDate();

    bool keeps(const QString& column) const {
        for (const Kept& k : kept)
            if (k.column == column)
                return true;
        return false;
    }
};

// Fields without a store field are not kept. A store column that is no print-record column, or a
// kept field with order 0, raises before any row is read or written; the caption falls back to
// icName for messages.
QList<Kept> keptFields(TDM& dm) {
    QList<Kept> kept;
    for (const InputField& f : processing::inputFields(dm)) {
        if (f.storeField.isEmpty())
            continue;
        const QString column = f.storeField.toUpper();
        const std::optional<ColumnKind> kind = keptColumnKind(column);
        if (!kind)
            throw quillon::InputError(
                QString("輸入欄位「%1」的存檔欄位「%2」不是列印記錄的欄位，請在「存檔設定」重新設定")
                    .arg(f.caption, f.storeField));
        if (f.order == 0)
            throw quillon::InputError(QString("輸入欄位「%1」沒有順序，無法存入列印記錄").arg(f.caption));
        kept << Kept{column, f.order, f.caption.isEmpty() ? f.icName : f.caption, *kind};
    }
    return kept;
}

// Only the columns the records read, so that a run of many forms does not hold every column of
// every key-in row.
QList<KeyInRow> keyInRows(TDM& dm, const QList<int>& items, const QList<int>& columns) {
    QStringList names{"ITEM_NO"};
    for (int k : columns)
        names << rows::columnName(k);
    const fb::Result r =
        dm.SQLConnection1.execute("SELECT " + names.join(',') + " FROM DSTSRC ORDER BY ITEM_NO");
    // An empty items list keeps every row; otherwise rows whose ITEM_NO is not listed are skipped.
    // Result column c + 1 holds columns[c], after ITEM_NO at 0.
    const QSet<int> wanted(items.begin(), items.end());
    QList<KeyInRow> result;
    for (const fb::Row& row : r.rows) {
        KeyInRow k;
        k.itemNo = int(row[0].toInt64().value_or(0));
        if (!wanted.isEmpty() && !wanted.contains(k.itemNo))
            continue;
        for (int c = 0; c < columns.size(); ++c)
            k.values.insert(columns[c], row[c + 1].toString());
        result << k;
    }
    return result;
}

Context readContext(TDM& dm, const QList<int>& items) {
    Context ctx(dm);
    ctx.owner = processing::currentRecordOwner(dm);
    ctx.formCodeField = processing::formCodeField(dm);
    ctx.kept = keptFields(dm);
    QList<int> columns;
    // Each key-in column is read once, only within 1 ... kColumnCount, so a kept field outside
    // that range reads as empty. The form-number column is added so formNumberOf can read it.
    for (const Kept& k : ctx.kept)
        if (k.order >= 1 && k.order <= rows::kColumnCount && !columns.contains(k.order))
            columns << k.order;
    if (ctx.formCodeField >= 1 && ctx.formCodeField <= rows::kColumnCount &&
        !columns.contains(ctx.formCodeField))
        columns << ctx.formCodeField;
    ctx.rows = keyInRows(dm, items, columns);
    return ctx;
}

// A kept value as its column stores it; empty is NULL.
Value storedValue(const Kept& k, const QString& raw) {
    const QString t = text::trimmed(raw);
    if (t.isEmpty())
        return Value::null();
    switch (k.kind) {
    case ColumnKind::Date: {
        const text::DateReading d = text::readDate(t, k.caption);
        if (!d.ok())
            throw quillon::InputError(d.error);
        return Value(d.date);
    }
    case ColumnKind::Money: {
        // The amount is taken at four decimals and must survive a round trip through two: 12.30 is
        // stored, while 1.2345 raises because it no longer equals itself back at four decimals.
        const fb::Decimal exact{processing::amountFromText(t), 4};
        const std::optional<fb::Decimal> cents = exact.rescaled(2);
        if (!cents || cents->rescaled(4) != exact)
            throw quillon::InputError(
                QString("「%1」的金額「%2」無法存入列印記錄（最多兩位小數）").arg(k.caption, t));
        return Value(*cents);
    }
    case ColumnKind::Text:
        break;
    }
    // Text columns keep the trimmed text.
    return Value(t);
}

QString formNumberOf(const Context& ctx, const KeyInRow& row) {
    return ctx.formCodeField > 0 ? text::trimmed(row.at(ctx.formCodeField)) : QString();
}

bool hasRecord(const Context& ctx, const QString& number) {
    TDM& dm = ctx.dm;
    const fb::Result r =
        dm.SQLConnection1.execute("SELECT COUNT(*) FROM PRTRECORD WHERE COUNTRYSN = " + dm.templateFilter() +
                                      ctx.owner.filter() + " AND FORMCODE = ?",
                                  {Value(number)});
    // Any count above 0 means a record exists; an empty result counts as none.
    return r.rows.value(0).value(0).toInt64().value_or(0) > 0;
}

void insertRows(const Context& ctx, const QList<KeyInRow>& rows) {
    // A template keeping no field writes no record, not even the owner and date.
    if (ctx.kept.isEmpty())
        return;
    TDM& dm = ctx.dm;
    for (const KeyInRow& row : rows) {
        // Base columns come first. Kept values are inserted after them and replace a base entry of
        // the same column, so a kept DATE2 or ORGNO overrides the print date or owner value.
        QMap<QString, Value> values{{"COUNTRYSN", Value(dm.sel._CountrySN)},
                                    {"CORPNO", Value(dm.sel._CorpNO)},
                                    {"FORMNO", Value(dm.sel._FormNO)},
                                    {"ORGNO", Value(ctx.owner.orgNo)},
                                    {"ORGNAME", Value(ctx.owner.orgName)},
                                    {"ACCNO", Value(ctx.owner.accNo)},
                                    {"DATE2", Value(ctx.today)}};
        const QString number = formNumberOf(ctx, row);
        if (!number.isEmpty())
            values.insert("FORMCODE", Value(number));
        for (const Kept& k : ctx.kept)
            values.insert(k.column, storedValue(k, row.at(k.order)));
        // QMap returns keys() and values() in the same key order, so the column list and the
        // parameters line up.
        QStringList marks(values.size(), "?");
        dm.SQLConnection1.execute("INSERT INTO PRTRECORD (" + values.keys().join(',') + ") VALUES (" +
                                      marks.join(',') + ")",
                                  values.values());
    }
}

// Marks the record of each row's number; returns the numbers that have no record, and those that
// a row before carried already.
struct Refused {
    QStringList missing;  // numbers without a record
    QStringList repeated; // numbers a row before carried already
};

Refused updateRows(const Context& ctx, const QList<KeyInRow>& rows) {
    TDM& dm = ctx.dm;
    Refused refused;
    QSet<QString> done;
    // DATE2 counts as kept only when a field other than the form-number field stores it, since
    // that field is skipped below.
    bool keptDate2 = false;
    for (const Kept& k : ctx.kept)
        if (k.column == QLatin1String("DATE2") && k.order != ctx.formCodeField)
            keptDate2 = true;
    for (const KeyInRow& row : rows) {
        const QString number = formNumberOf(ctx, row);
        // Checked before the record lookup: a second row with a number already updated is refused
        // as repeated even though its record exists. Empty numbers never enter done, so each empty
        // row is reported as missing.
        if (done.contains(number)) {
            refused.repeated << number;
            continue;
        }
        if (number.isEmpty() || !hasRecord(ctx, number)) {
            refused.missing << (number.isEmpty() ? QStringLiteral("（空白）") : number);
            continue;
        }
        done.insert(number);
        QStringList sets{"FORMSTATE = ?"};
        QList<Value> params{Value(kIssued)};
        for (const Kept& k : ctx.kept) {
            // The number is the WHERE key, so neither the FORMCODE column nor the form-number
            // field is rewritten.
            if (k.column == QLatin1String("FORMCODE") || k.order == ctx.formCodeField)
                continue;
            const Value v = storedValue(k, row.at(k.order));
            // An empty kept value leaves the column as it is instead of clearing it.
            if (v.isNull())
                continue;
            sets << k.column + " = ?";
            params << v;
        }
        if (!keptDate2) {
            sets << "DATE2 = ?";
            params << Value(ctx.today);
        }
        params << Value(number);
        // Every record of this template and owner that carries that number is updated.
        dm.SQLConnection1.execute("UPDATE PRTRECORD SET " + sets.join(", ") + " WHERE COUNTRYSN = " +
                                      dm.templateFilter() + ctx.owner.filter() + " AND FORMCODE = ?",
                                  params);
    }
    return refused;
}

void raiseRefused(const Refused& refused) {
    QStringList messages;
    if (!refused.missing.isEmpty())
        messages << kNotRegistered + "：" + refused.missing.join("、");
    if (!refused.repeated.isEmpty())
        messages << kPrintedTwice + "：" + refused.repeated.join("、");
    // Missing and repeated numbers go into one message, one line each.
    if (!messages.isEmpty())
        throw quillon::InputError(messages.join("\n"));
}

} // namespace

void AcPrtRecordSaveType(TDM& dm, const QList<int>& items) {
    const Context ctx = readContext(dm, items);
    const bool registered = processing::formNumbersRegistered(dm);
    if (ctx.formCodeField == 0) {
        // Without a form-number field no printed number can be matched to its record.
        if (registered) {
            // Refused only when there are rows; an empty print passes without a message.
            if (!ctx.rows.isEmpty())
                throw quillon::InputError(kNotRegistered + "：範本沒有表格編號欄位");
            return;
        }
        fb::Transaction tx(dm.SQLConnection1);
        insertRows(ctx, ctx.rows);
        tx.commit();
        return;
    }
    QList<KeyInRow> toUpdate, toInsert;
    Refused refused;
    // Each row is classified by a lookup before the transaction. An empty number never has a
    // record, so it is refused on a registered template and inserted otherwise.
    for (const KeyInRow& row : ctx.rows) {
        const QString number = formNumberOf(ctx, row);
        if (!number.isEmpty() && hasRecord(ctx, number))
            toUpdate << row;
        else if (registered)
            refused.missing << (number.isEmpty() ? QStringLiteral("（空白）") : number);
        else
            toInsert << row;
    }
    fb::Transaction tx(dm.SQLConnection1);
    insertRows(ctx, toInsert);
    const Refused updated = updateRows(ctx, toUpdate);
    refused.missing += updated.missing;
    // Repeated numbers come only from the rows being updated; two rows inserted with the same new
    // number are both inserted.
    refused.repeated = updated.repeated;
    // Committed before raising, so the rows that could be written stay written even when the
    // message is raised.
    tx.commit();
    raiseRefused(refused);
}

void AcPrtRecordInsert(TDM& dm, const QList<int>& items) {
    const Context ctx = readContext(dm, items);
    fb::Transaction tx(dm.SQLConnection1);
    insertRows(ctx, ctx.rows);
    tx.commit();
}

void AcPrtRecordUpdate(TDM& dm, const QList<int>& items) {
    const Context ctx = readContext(dm, items);
    // Without a form-number field no row can be matched, so this is raised before anything is
    // written.
    if (ctx.formCodeField == 0)
        throw quillon::InputError(kNotRegistered + "：範本沒有表格編號欄位");
    fb::Transaction tx(dm.SQLConnection1);
    const Refused refused = updateRows(ctx, ctx.rows);
    tx.commit();
    raiseRefused(refused);
}

void installPrintRecords(TFormPrt& prt) {
    // The lambdas hold prt by reference and read _PrtRecordItems when they run, so each run uses
    // the items of the current request; prt must outlive them.
    prt.AcPrtRecordSaveType = [&prt] { AcPrtRecordSaveType(prt.dm(), prt._PrtRecordItems); };
    prt.addAction("AcPrtRecordSaveType", [&prt] { AcPrtRecordSaveType(prt.dm(), prt._PrtRecordItems); });
    prt.addAction("AcPrtRecordInsert", [&prt] { AcPrtRecordInsert(prt.dm(), prt._PrtRecordItems); });
    prt.addAction("AcPrtRecordUpdate", [&prt] { AcPrtRecordUpdate(prt.dm(), prt._PrtRecordItems); });
}

} // namespace records
