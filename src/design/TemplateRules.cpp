/*
 * Template-management helpers that parse a count box, build the FORMKIND and CORP queries with
 * quoted literals, scale a picture to a width, and save the country and institution lists.
 * saveListRows posts the dataset and checks for blank codes before opening a transaction. It then
 * applies the dataset's updates and counts each listed code in the table, throwing on a duplicate
 * before the commit.
 */
#include "TemplateRules.h"

#include "platform/base/Error.h"
#include "platform/text/Text.h"

#include <cmath>

using text::quoted;

namespace design {

int countFromText(const QString& typed) {
    const QString value = text::trimmed(typed);
    if (value.isEmpty())
        return 1;
    bool ok = false;
    const int n = value.toInt(&ok);
    // "0" or "-5" give 1 below, while "abc" or "40000" throw.
    if (!ok || n > 32767)
        throw quillon::InputError(QString("份數或張數必須是整數，而不是「%1」").arg(value));
    return n < 1 ? 1 : n;
}

QString formKindSql(const QString& country, const QString& corpType, const QString& corpNo) {
    const QString type = text::trimmed(corpType);
    QString sql = " SELECT * FROM FORMKIND  WHERE COUNTRYSN = " + quoted(text::trimmed(country)) +
                  " AND (FORMTYPE = " + quoted(type) + " OR  FORMTYPE = " + quoted(text::trimmed(corpNo)) +
                  ")";
    // A "SELF" institution is further limited to its own CORPNO.
    if (type == "SELF")
        sql += " AND CORPNO = " + quoted(text::trimmed(corpNo));
    sql += " ORDER BY FORMTYPE,FORMNO ";
    return sql;
}

QString corpSearchSql(const QString& keyword) {
    const QString k = text::trimmed(keyword);
    return "SELECT * FROM CORP  WHERE CORPNO LIKE " + quoted("%" + k + "%") + " OR CORPNAME LIKE " +
           quoted("%" + k + "%") + "  ORDER BY CORPNO ";
}

QSize shownPictureSize(QSize natural, int freeWidth) {
    // Returns the natural size when no free width is given, when the picture already fits, or when
    // its width is zero. Otherwise, 800x600 in 400 gives scale 0.5 and 400x300.
    if (freeWidth <= 0 || freeWidth >= natural.width() || natural.width() <= 0)
        return natural;
    const float scale = float(freeWidth) / float(natural.width());
    return QSize(int(std::lround(natural.width() * scale)), int(std::lround(natural.height() * scale)));
}

namespace {

// The codes of every row of `rows` as they stand, checked for blanks.
QList<QStringList> listedCodes(const ds::Dataset& rows, const QStringList& fields, const QString& what) {
    QList<QStringList> out;
    // Rows are read from 1, and the error message uses the same number.
    for (int r = 1; r <= rows.recordCount(); ++r) {
        QStringList code;
        for (const QString& f : fields)
            code << text::trimmed(rows.valueAt(r, rows.fieldIndex(f)).toString());
        for (const QString& part : code)
            if (part.isEmpty())
                throw quillon::InputError(QString("第 %1 列的%2不可空白，無法存檔").arg(r).arg(what));
        out << code;
    }
    return out;
}

} // namespace

void saveListRows(fb::Connection& conn, ds::Dataset& rows, CodeList codes) {
    rows.post();
    QString table, what;
    QStringList fields;
    if (codes == CodeList::Countries) {
        table = "COUNTRY";
        fields = {"SN"};
        what = "領域代號";
    } else if (codes == CodeList::Institutions) {
        table = "CORP";
        fields = {"COUNTRYSN", "CORPNO"};
        what = "區域/國家或代號";
    }
    const QList<QStringList> listed =
        fields.isEmpty() ? QList<QStringList>{} : listedCodes(rows, fields, what);
    fb::Transaction tx(conn);
    // Updates are applied inside the transaction first, so the counts below see this save's
    // changes, and a duplicate throws before the commit.
    rows.applyUpdates();
    QStringList conditions;
    for (const QString& f : fields)
        conditions << f + " = ?";
    for (const QStringList& code : listed) {
        QList<fb::Value> params;
        for (const QString& part : code)
            params << fb::Value(part);
        const qint64 n =
            conn.execute("SELECT COUNT(*) FROM " + table + " WHERE " + conditions.join(" AND "), params)
                .rows.value(0)
                .value(0)
                .toInt64()
                .value_or(0);
        // A count of 1 is the row itself; more means the code stands in the table twice or more.
        if (n > 1)
            throw quillon::InputError(QString("%1「%2」重複，無法存檔").arg(what, code.join(" / ")));
    }
    tx.commit();
}

} // namespace design
