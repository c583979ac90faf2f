/*
 * Implements the row-table helpers: column names, blank tests, step parameters, character counts
 * and the reading of steps. Column names are parsed character by character, so only the exact
 * forms "A1" to "A170" pass. readSteps builds one SELECT whose item column, order column and table
 * all depend on the step table, then maps each row into a Step.
 */
#include "RowTables.h"

#include "platform/text/Text.h"

namespace rows {

QString columnName(int n) {
    return QLatin1Char('A') + QString::number(n);
}

bool isColumnNumber(int n) {
    return n >= 1 && n <= kColumnCount;
}

// "A", names over four characters and a leading zero are rejected before any digit is read. The
// four-character cap keeps n to at most three digits, so it cannot overflow. "A171" passes the
// form checks but then fails isColumnNumber.
std::optional<int> columnNumber(const QString& name) {
    if (name.size() < 2 || name.size() > 4 || name[0] != QLatin1Char('A') || name[1] == QLatin1Char('0'))
        return std::nullopt;
    int n = 0;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    if (!isColumnNumber(n))
        return std::nullopt;
    return n;
}

bool isColumn(const QString& name) {
    return columnNumber(name).has_value();
}

bool isBlank(const QString& s) {
    return text::trimmed(s).isEmpty();
}

bool isEmptyValue(const fb::Value& v) {
    return v.isNull() || isBlank(v.toString());
}

QString parameterText(const QString& stored) {
    qsizetype n = stored.size();
    // Only U+0020 counts here; a trailing tab or other character ends the scan and is kept.
    while (n > 0 && stored[n - 1] == QLatin1Char(' '))
        --n;
    return stored.left(n);
}

int charLength(const QString& s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A high surrogate followed by a low one counts once. A supplementary character has size 2
        // but counts 1, and a lone surrogate counts as one character.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

QList<Step> readSteps(fb::Connection& conn, StepTable table, const ItemKey& item) {
    const bool dataProc = table == StepTable::DataProc;
    const QString itemColumn = dataProc ? QStringLiteral("DCFIELDNAME") : QStringLiteral("PCFIELDNAME");
    const QString sortColumn = dataProc ? QStringLiteral("DPSORT") : QStringLiteral("PPSORT");
    // %1 appears in both the select list and the WHERE clause. The column and table names come
    // from the enum alone, and the four key values are bound as parameters.
    const QString sql = QStringLiteral("SELECT %1, %2, CAPTION, AC, P1, P2 FROM %3 "
                                       "WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? AND %1 = ? "
                                       "ORDER BY %2")
                            .arg(itemColumn, sortColumn, dataProc ? "DATAPROC" : "PRTPROC");
    const fb::Result r = conn.execute(sql, {fb::Value(item.countrySN), fb::Value(item.corpNO),
                                            fb::Value(item.formNO), fb::Value(item.qrName)});
    QList<Step> steps;
    steps.reserve(r.rows.size());
    for (const fb::Row& row : r.rows) {
        Step s;
        s.item = text::trimmed(row[0].toString());
        s.sort = int(row[1].toInt64().value_or(0));
        s.caption = text::trimmed(row[2].toString());
        s.ac = text::trimmed(row[3].toString());
        s.p1 = parameterText(row[4].toString());
        s.p2 = parameterText(row[5].toString());
        steps << s;
    }
    return steps;
}

} // namespace rows
