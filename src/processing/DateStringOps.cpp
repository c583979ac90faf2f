#include "DateStringOps.h"

#include "ChainEngine.h"
#include "platform/text/Dates.h"
#include "platform/text/Text.h"

#include <QMap>
#include <algorithm>
#include <limits>
#include <optional>

namespace processing {

using fb::Value;
using text::quoted;

namespace {

// ---- characters ---------------------------------------------------------------------------

// `count` characters of `s` from character `from` (0-based; -1 = to the end). Characters are
// counted as the database counts them: one per code point, so 台 is one character.
QString slice(const QString& s, qsizetype from, qsizetype count = -1) {
    const QList<uint> u = s.toUcs4();
    if (from < 0)
        from = 0;
    if (from >= u.size() || count == 0)
        return {};
    if (count < 0 || from + count > u.size())
        count = u.size() - from;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(u.constData()) + from, count);
}

// ---- parameters and columns ---------------------------------------------------------------

int intParam(const ChainEngine& e, const QString& p, const QString& what) {
    const std::optional<qint64> v = text::readInteger(text::trimmed(p));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        e.fail(QString("%1「%2」不是整數").arg(what, p));
    return int(*v);
}

int intParamOr(const ChainEngine& e, const QString& p, int fallback, const QString& what) {
    return text::trimmed(p).isEmpty() ? fallback : intParam(e, p, what);
}

void requireColumns(const ChainEngine& e, int first, int count, const QString& what) {
    const int last = first + std::max(count, 1) - 1;
    if (!rows::isColumnNumber(first) || !rows::isColumnNumber(last))
        e.fail(QString("%1 %2 到 %3 不在 %4 到 %5 之間")
                   .arg(what, rows::columnName(first), rows::columnName(last), rows::columnName(1),
                        rows::columnName(rows::kColumnCount)));
}

// The value of one column of every working row, in ITEM_NO order.
QList<WorkValue> readWorkingColumn(ChainEngine& e, int column) {
    requireColumns(e, column, 1, "工作欄");
    return e.readWorkColumn(column);
}

void writeWorkingColumn(ChainEngine& e, int column, const QList<WorkValue>& rows) {
    requireColumns(e, column, 1, "工作欄");
    e.writeWorkColumn(column, rows);
}

// Values collected per column and written column by column at the end.
class ColumnWrites {
public:
    void set(int column, qint64 itemNo, const Value& v) { m_cols[column] << WorkValue{itemNo, v}; }
    void clear(int column, qint64 itemNo) { set(column, itemNo, Value::null()); }
    void toPrintRows(ChainEngine& e) const { e.writePrintColumns(m_cols); }
    void toWorkingRows(ChainEngine& e) const {
        for (auto it = m_cols.cbegin(); it != m_cols.cend(); ++it)
            writeWorkingColumn(e, it.key(), it.value());
    }

private:
    QMap<int, QList<WorkValue>> m_cols;
};

// The current item's caption, as messages name the field.
QString fieldCaption(ChainEngine& e) {
    ds::Dataset* items = e.dm().CDSFormItem;
    const QString caption = items->isOpen() ? items->trimmed("QRCAPTION") : QString();
    return caption.isEmpty() ? e.itemName() : caption;
}

// The date of a non-empty working value; any other text stops the chain with a message naming
// the field.
QDate workingDate(ChainEngine& e, const QString& value) {
    const text::DateReading r = text::readDate(value, fieldCaption(e));
    if (!r.ok())
        e.fail(r.error);
    return r.date;
}

// The date of a working value that is to be written with its Minguo year: a date before
// 1912-01-01 has none and stops the chain with a message naming the field.
QDate minguoWorkingDate(ChainEngine& e, const QString& value) {
    const QDate d = workingDate(e, value);
    if (!text::hasMinguoYear(d))
        e.fail(QString("%1：「%2」在民國元年（1912/1/1）之前，沒有民國年份")
                   .arg(fieldCaption(e), text::trimmed(value)));
    return d;
}

// ---- dates --------------------------------------------------------------------------------

// The whole date in the current print column, with the separators of P1 and P2 (default "-").
void dateInOneColumn(ChainEngine& e, bool minguo) {
    const QString afterYear = text::trimmed(e._P1).isEmpty() ? QString("-") : e._P1;
    const QString afterMonth = text::trimmed(e._P2).isEmpty() ? QString("-") : e._P2;
    const QString suffix = afterYear == "年" && afterMonth == "月" ? QString("日") : QString();
    eachRowIntoPrintColumn(e, [&](const QString& v) {
        return minguo ? text::minguoDateText(minguoWorkingDate(e, v), afterYear, afterMonth, suffix)
                      : text::gregorianDateText(workingDate(e, v), afterYear, afterMonth, suffix);
    });
}

// Year, month and day in three print columns from the current one; the year less _AcDateYear.
// The current print column stays where it is.
void dateInThreeColumns(ChainEngine& e) {
    const std::optional<qint64> year = text::readInteger(text::trimmed(e._AcDateYear));
    if (!year || *year < 0 || *year > 9999)
        e.fail("年、月、日分欄前沒有選定民國或西元年（用「民國年月日分三欄」或「西元年月日分三欄」）");
    const int base = int(*year);
    requireColumns(e, e._QRDS, 3, "列印欄");
    // Minguo years (base 1911) start on 1912-01-01.
    const bool minguo = base == text::minguoOffset;
    ColumnWrites out;
    for (const WorkValue& w : e.readWorkColumn()) {
        if (rows::isEmptyValue(w.value))
            continue;
        const QDate d = minguo ? minguoWorkingDate(e, w.text()) : workingDate(e, w.text());
        out.set(e._QRDS, w.itemNo, Value(QString::number(d.year() - base)));
        out.set(e._QRDS + 1, w.itemNo, Value(QString::number(d.month())));
        out.set(e._QRDS + 2, w.itemNo, Value(QString::number(d.day())));
    }
    out.toPrintRows(e);
}

// ---- boxes and pieces ---------------------------------------------------------------------

// Fills `n` print columns from the current one with piece(value, box) of every non-empty row,
// advancing the current print column box by box.
template <typename Piece> void intoBoxes(ChainEngine& e, int n, Piece piece) {
    requireColumns(e, e._QRDS, n, "列印欄");
    const QList<WorkValue> values = e.readWorkColumn();
    for (int i = 0; i < n; ++i) {
        e._FND = "T1." + rows::columnName(e._QRDS);
        QList<WorkValue> box;
        for (const WorkValue& w : values)
            if (!rows::isEmptyValue(w.value))
                box << WorkValue{w.itemNo, Value(piece(w.text(), i))};
        e.writePrintColumn(e._QRDS, box);
        ++e._QRDS;
    }
}

// A piece read as an integer, without its leading zeros (00123 -> 123).
QString integerPiece(const ChainEngine& e, const QString& piece, int box) {
    const std::optional<qint64> v = text::readInteger(text::trimmed(piece));
    if (!v)
        e.fail(QString("第 %1 段「%2」不是整數").arg(box + 1).arg(piece));
    return QString::number(*v);
}

void charactersWithClosingText(ChainEngine& e) {
    const int n = e.groupNumber();
    e._QRGN = n;
    const QString closing = e._P2;
    intoBoxes(e, n, [n, closing](const QString& v, int i) {
        return slice(v, i, 1) + (i == n - 1 ? closing : QString());
    });
}

void fixedLengthPieces(ChainEngine& e) {
    const int n = e.groupNumber();
    const int len = intParam(e, e._P1, "每段字數");
    if (len < 1)
        e.fail(QString("每段字數「%1」要大於 0").arg(e._P1));
    const QString flag = text::trimmed(e._P2);
    const bool asInteger = flag == "Y" || flag == "y";
    intoBoxes(e, n, [&e, len, asInteger](const QString& v, int i) {
        const QString piece = slice(v, qsizetype(i) * len, len);
        // A piece past the end of the value stays empty.
        return asInteger && !text::trimmed(piece).isEmpty() ? integerPiece(e, piece, i) : piece;
    });
}

// The pieces between delimiters, one per box; boxes after the last piece stay empty.
QStringList delimitedPieces(const QString& value, const QString& delimiter, int n) {
    QStringList boxes;
    QString rest = value;
    bool done = false;
    for (int k = 0; k < n; ++k) {
        if (done) {
            boxes << QString();
            continue;
        }
        const qsizetype p = delimiter.isEmpty() ? -1 : rest.indexOf(delimiter);
        if (p >= 0) {
            boxes << rest.left(p);
            rest = rest.mid(p + delimiter.size());
        } else {
            boxes << rest;
            done = true;
        }
    }
    return boxes;
}

void piecesBetweenDelimiters(ChainEngine& e) {
    const int n = e.groupNumber();
    e._QRGN = n;
    const QString delimiter = e._P1;
    requireColumns(e, e._QRDS, n, "列印欄");
    ColumnWrites out;
    for (const WorkValue& w : e.readWorkColumn()) {
        if (rows::isEmptyValue(w.value) || w.text() == delimiter)
            continue;
        const QStringList boxes = delimitedPieces(w.text(), delimiter, n);
        for (int k = 0; k < n; ++k)
            out.set(e._QRDS + k, w.itemNo, boxes[k].isEmpty() ? Value::null() : Value(boxes[k]));
    }
    out.toPrintRows(e);
    if (n > 0) {
        e._QRDS += n;
        e._FND = "T1." + rows::columnName(e._QRDS - 1);
    }
}

// ---- parts of a value ---------------------------------------------------------------------

void partOfValue(ChainEngine& e) {
    const QString p1 = text::trimmed(e._P1);
    const QString p2 = text::trimmed(e._P2);
    if (p1.isEmpty() && p2.isEmpty())
        return;
    const int lead = std::max(0, intParamOr(e, p1, 0, "保留前面字數"));
    const int trail = std::max(0, intParamOr(e, p2, 0, "保留後面字數"));
    eachRowIntoPrintColumn(e, [&](const QString& v) {
        QString r = p1.isEmpty() ? v : slice(v, 0, lead);
        if (!p2.isEmpty()) {
            const int len = rows::charLength(r);
            r = slice(r, std::max(0, len - trail));
        }
        return r;
    });
}

void withoutLastCharacter(ChainEngine& e) {
    eachRowIntoPrintColumn(e, [](const QString& v) {
        const QString t = text::trimmed(v);
        return slice(t, 0, rows::charLength(t) - 1);
    });
}

// Removes one character from the end for every occurrence in P1 of the value's last character.
void withoutListedLastCharacter(ChainEngine& e) {
    const QList<uint> listed = e._P1.toUcs4();
    eachRowIntoPrintColumn(e, [&listed](const QString& v) {
        const QString t = text::trimmed(v);
        const QList<uint> u = t.toUcs4();
        if (u.isEmpty())
            return t;
        const qsizetype times = listed.count(u.last());
        return slice(t, 0, std::max<qsizetype>(0, u.size() - times));
    });
}

// ---- marks --------------------------------------------------------------------------------

// P1 into box a of the item's boxes, a being the row's value; rows whose value is empty, not a
// number or outside 1 .. QRGROUPNUMBER get no mark.
void markInNumberedBox(ChainEngine& e) {
    const int n = e.groupNumber();
    ColumnWrites out;
    for (const WorkValue& w : e.readWorkColumn()) {
        const std::optional<qint64> a = text::readInteger(text::trimmed(w.text()));
        if (!a || *a < 1 || *a > n)
            continue;
        out.set(e._QRDS + int(*a) - 1, w.itemNo, Value(e._P1));
    }
    out.toPrintRows(e);
}

// The position in P1 of the value's last character, written into the working column of the item
// that imports this one; a character not in P1 writes nothing to mark.
void boxNumberByLastCharacter(ChainEngine& e) {
    TDM& dm = e.dm();
    dm.openWith(dm.CDSD, " SELECT DISTINCT QRIMPORTFIELD,DSTSORT FROM FORMITEM  WHERE COUNTRYSN = " +
                             dm.templateFilter() + " AND FORMUSER = " + quoted(dm.sel._FormUser) +
                             " AND QRIMPORTFIELD = " + quoted(e.itemName()));
    if (dm.CDSD->recordCount() == 0 || dm.CDSD->trimmed("DSTSORT").isEmpty())
        e.fail("沒有引用這個項目的項目，選項編號無處可寫");
    const int target = int(dm.CDSD->asInt("DSTSORT"));
    requireColumns(e, target, 1, "引用項目的工作欄");
    e._FND = rows::columnName(target);
    const QList<uint> listed = e._P1.toUcs4();
    QList<WorkValue> out;
    for (const WorkValue& w : e.readWorkColumn()) {
        if (rows::isEmptyValue(w.value))
            continue;
        const qsizetype pos = listed.indexOf(text::trimmed(w.text()).toUcs4().last());
        out << WorkValue{w.itemNo, pos < 0 ? Value::null() : Value(QString::number(pos + 1))};
    }
    writeWorkingColumn(e, target, out);
}

// ---- one line or two ----------------------------------------------------------------------

void oneLineOrTwo(ChainEngine& e) {
    const int normal = intParam(e, e._P1, "一行的最多字數");
    const int small = intParam(e, e._P2, "小字一行的最多字數");
    const int c0 = int(e.dm().CDSFormItem->asInt("DSSORT"));
    const int c1 = e._QRDS + 1;
    const int c2 = e._QRDS + 2;
    TDM& dm = e.dm();
    ColumnWrites out;
    for (const WorkValue& w : e.readWorkColumn()) {
        if (rows::isEmptyValue(w.value))
            continue;
        const QString v = text::trimmed(w.text());
        const int n = rows::charLength(v);
        dm.openWith(dm.CDSD, "SELECT * FROM CUSTOMER WHERE CUSTNAME = " + quoted(v) + " ");
        const QString name1 = dm.CDSD->recordCount() > 0 ? dm.CDSD->trimmed("CUSTNAME1") : QString();
        const QString name2 = dm.CDSD->recordCount() > 0 ? dm.CDSD->trimmed("CUSTNAME2") : QString();
        if (!name1.isEmpty()) {
            // The customer's own line split wins over the length rule.
            if (!name2.isEmpty()) {
                out.clear(c0, w.itemNo);
                out.set(c1, w.itemNo, Value(name1));
                out.set(c2, w.itemNo, Value(name2));
            } else if (rows::charLength(name1) > normal) {
                out.clear(c0, w.itemNo);
                out.clear(c1, w.itemNo);
                out.set(c2, w.itemNo, Value(name1));
            } else {
                out.set(c0, w.itemNo, Value(name1));
            }
        } else if (n > normal) {
            out.clear(c0, w.itemNo);
            if (n > small) {
                const int half = (n + 1) / 2;
                out.set(c1, w.itemNo, Value(slice(v, 0, half)));
                out.set(c2, w.itemNo, Value(slice(v, half)));
            } else {
                out.clear(c1, w.itemNo);
                out.set(c2, w.itemNo, Value(v));
            }
        } else {
            out.set(e._QRDS, w.itemNo, Value(v));
            out.clear(c1, w.itemNo);
            out.clear(c2, w.itemNo);
        }
    }
    out.toPrintRows(e);
}

// Long values of the item this one imports from: moved here (AcS0004) or split over this item's
// two lines (AcS0003), the source's own print column then left empty.
void longImportedValue(ChainEngine& e, bool twoLines) {
    ds::Dataset* items = e.dm().CDSFormItem;
    const QString source = items->trimmed("QRIMPORTFIELD");
    if (source.isEmpty())
        e.fail("這個項目沒有設定引用的項目");
    const int nameIndex = items->fieldIndex("QRNAME");
    int found = 0;
    for (int r = 1; r <= items->recordCount() && found == 0; ++r)
        if (text::trimmed(items->valueAt(r, nameIndex).toString()) == source)
            found = r;
    if (found == 0)
        e.fail(QString("引用的項目「%1」不在這個範本裡").arg(source));
    const int sourcePrint = int(items->valueAt(found, items->fieldIndex("DSSORT")).toInt64().value_or(0));
    const int sourceWork = int(items->valueAt(found, items->fieldIndex("DSTSORT")).toInt64().value_or(0));
    requireColumns(e, sourcePrint, 1, "引用項目的列印欄");
    const int limit = intParam(e, e._P1, "引用項目的最多字數");
    ColumnWrites out;
    for (const WorkValue& w : readWorkingColumn(e, sourceWork)) {
        if (rows::isEmptyValue(w.value))
            continue;
        const QString v = text::trimmed(w.text());
        const int n = rows::charLength(v);
        if (n <= limit) {
            out.clear(e._QRDS, w.itemNo);
            continue;
        }
        out.clear(sourcePrint, w.itemNo);
        if (twoLines) {
            const int half = (n + 1) / 2;
            out.set(e._QRDS, w.itemNo, Value(slice(v, 0, half)));
            out.set(e._QRDS + 1, w.itemNo, Value(slice(v, half, 40)));
        } else {
            out.set(e._QRDS, w.itemNo, Value(v));
        }
    }
    out.toPrintRows(e);
}

// ---- alternative working columns ----------------------------------------------------------

// Of the working columns _QRDST + 0 .. + k, keeps only the one whose number j matches the length
// of the value: length = a + j.
void keepColumnByLength(ChainEngine& e, bool countFromItem) {
    const int a = intParamOr(e, e._P1, 2, "第一欄的字數");
    const int k = countFromItem ? e.groupNumber() : intParamOr(e, e._P2, 2, "其他欄數");
    requireColumns(e, e._QRDST, k + 1, "工作欄");
    ColumnWrites out;
    for (const WorkValue& w : e.readWorkColumn()) {
        if (rows::isEmptyValue(w.value))
            continue;
        const int len = rows::charLength(text::trimmed(w.text()));
        for (int j = 0; j <= k; ++j)
            if (len != a + j)
                out.clear(e._QRDST + j, w.itemNo);
    }
    out.toWorkingRows(e);
}

// Working columns b, b + 1, ... of every row, by ITEM_NO.
QList<QList<WorkValue>> workingColumns(ChainEngine& e, int first, int count) {
    QList<QList<WorkValue>> cols;
    for (int i = 0; i < count; ++i)
        cols << readWorkingColumn(e, first + i);
    return cols;
}

void keepColumnByPresence(ChainEngine& e) {
    const int b = e._QRDST;
    requireColumns(e, b, 3, "工作欄");
    const auto cols = workingColumns(e, b, 3);
    ColumnWrites out;
    for (qsizetype r = 0; r < cols[0].size(); ++r) {
        const qint64 item = cols[0][r].itemNo;
        if (rows::isEmptyValue(cols[0][r].value))
            continue;
        if (!rows::isEmptyValue(cols[2][r].value))
            out.clear(b + 1, item);
        else
            out.clear(b, item);
    }
    out.toWorkingRows(e);
}

void moveToAlternativeColumns(ChainEngine& e) {
    const int b = e._QRDST;
    requireColumns(e, b, 7, "工作欄");
    const auto cols = workingColumns(e, b, 7);
    ColumnWrites out;
    for (qsizetype r = 0; r < cols[0].size(); ++r) {
        const WorkValue& w = cols[0][r];
        if (rows::isEmptyValue(w.value) || !rows::isEmptyValue(cols[6][r].value))
            continue;
        for (int j = 3; j <= 5; ++j)
            out.set(b + j, w.itemNo, w.value);
        for (int j = 0; j <= 2; ++j)
            out.clear(b + j, w.itemNo);
    }
    out.toWorkingRows(e);
}

} // namespace

// ---- key-in dates -------------------------------------------------------------------------

void AcDateTypeChang(ChainEngine& e) {
    TDM& dm = e.dm();
    if (!dm.CDSInputItem->isOpen())
        dm.AcInputItemShow();
    ds::Dataset* inputs = dm.CDSInputItem;
    struct DateField {
        QString caption;
        int source = 0;
        int target = 0;
    };
    QList<DateField> fields;
    for (int r = 1; r <= inputs->recordCount(); ++r) {
        auto at = [&](const char* f) {
            return text::trimmed(inputs->valueAt(r, inputs->fieldIndex(f)).toString());
        };
        if (!at("STOREFIELD").startsWith("DATE"))
            continue;
        DateField f;
        f.caption = at("CAPTION").isEmpty() ? at("ICNAME") : at("CAPTION");
        // The key-in value of field n is in key-in source column A + n (its IIORDER).
        const QString dstField = rows::columnName(int(text::readInteger(at("IIORDER")).value_or(0)));
        f.source = rows::columnNumber(dstField).value_or(0);
        const std::optional<qint64> target = text::readInteger(at("DSTSORT"));
        f.target = target && *target >= 1 && *target <= rows::kColumnCount ? int(*target) : 0;
        if (!rows::isColumnNumber(f.source))
            throw ChainError(QString("範本 %1 的輸入欄位「%2」的來源欄「%3」不是 %4 到 %5，無法轉換日期")
                                 .arg(e.templateName(), f.caption, dstField, rows::columnName(1),
                                      rows::columnName(rows::kColumnCount)));
        if (!rows::isColumnNumber(f.target))
            throw ChainError(QString("範本 %1 的輸入欄位「%2」的順序「%3」不在 1 到 %4 之間，無法轉換日期")
                                 .arg(e.templateName(), f.caption, at("DSTSORT"))
                                 .arg(rows::kColumnCount));
        fields << f;
    }
    fb::Connection& conn = dm.SQLConnection1;
    for (const DateField& f : fields) {
        const fb::Result r = conn.execute(
            QString("SELECT ITEM_NO, %1 FROM DSTSRC ORDER BY ITEM_NO").arg(rows::columnName(f.source)));
        QList<WorkValue> out;
        for (const fb::Row& row : r.rows) {
            if (rows::isEmptyValue(row[1]))
                continue;
            const text::DateReading d = text::readDate(row[1].toString(), f.caption);
            if (!d.ok())
                throw ChainError(d.error);
            out << WorkValue{row[0].toInt64().value_or(0), Value(text::gregorianDateText(d.date))};
        }
        e.writeWorkColumn(f.target, out);
    }
}

void registerDateStringOperations(ChainEngine& engine) {
    ChainRegistry& r = engine.operations();
    // Dates. AcD0004 is the plain copy, registered with the engine's primitives.
    r.add("AcDateSymbol", [](ChainEngine& e) { dateInOneColumn(e, true); });
    r.add("AcDateSymbolAD", [](ChainEngine& e) { dateInOneColumn(e, false); });
    r.add("AcD0003", [](ChainEngine& e) {
        e._AcDateYear = QString::number(text::minguoOffset);
        dateInThreeColumns(e);
    });
    r.add("AcD0005", [](ChainEngine& e) {
        e._AcDateYear = "0";
        dateInThreeColumns(e);
    });
    r.add("AcDateYear", dateInThreeColumns);
    r.add("AcDateTypeChang", AcDateTypeChang);
    // Strings.
    r.add("AcS0001", charactersWithClosingText);
    r.add("AcSFontNumSplit", fixedLengthPieces);
    r.add("AcSGetStrPart", partOfValue);
    r.add("AcSKeyWordSplit", piecesBetweenDelimiters);
    r.add("AcSMoveLastValue", withoutLastCharacter);
    r.add("AcSMoveLastValue2", withoutListedLastCharacter);
    r.add("AcSelectOnly", markInNumberedBox);
    r.add("AcSelectOnlyByLastValue", boxNumberByLastCharacter);
    r.add("AcSFontNumPrtType", oneLineOrTwo);
    r.add("AcS0003", [](ChainEngine& e) { longImportedValue(e, true); });
    r.add("AcS0004", [](ChainEngine& e) { longImportedValue(e, false); });
    r.add("AcInpFontNumToPrtItem", [](ChainEngine& e) { keepColumnByLength(e, false); });
    r.add("AcInpFontNumToPrtItem_Backup", [](ChainEngine& e) { keepColumnByLength(e, true); });
    r.add("AcInpItemToPrtItem", keepColumnByPresence);
    r.add("AcInpItemToPrtItemNoGroup", moveToAlternativeColumns);
}

} // namespace processing
