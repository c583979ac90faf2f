/*
 * Wraps the Firebird C client API. Connection attaches or creates a database, runs transactions
 * whose nested levels map to savepoints, and keeps a small cache of prepared statements. Statement
 * prepares SQL into XSQLDA descriptors, turns each parameter Value into a wire form the parameter
 * can take, executes, and reads every output column back into a Value. When ownTransaction() is
 * true, each call runs in a short transaction of its own. Levels carry onCommit and onRollback
 * hooks that run once the outermost outcome is known; a savepoint that cannot be undone abandons
 * the whole transaction. Each API failure becomes a DbError carrying the database's text, error
 * code and SQLCODE.
 */
#include "FbConnection.h"

#include "EngineRoot.h"
#include "FbCursor.h"
#include "FbStatementImpl.h"

#include "platform/text/Text.h"

#include <ibase.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static_assert(sizeof(unsigned int) == sizeof(FB_API_HANDLE), "handles are stored as unsigned int");

namespace fb {

namespace detail {

// Turns a failed status vector into a DbError with the database's own text.
[[noreturn]] void raise(const ISC_STATUS* status, const QString& context) {
    QStringList lines;
    const ISC_STATUS* p = status;
    char buf[1024];
    // fb_interpret() advances p through the status vector, one message per call, until it returns
    // 0; status[1] holds the primary error code.
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        lines << QString::fromUtf8(buf);
    QString text = lines.join('\n');
    if (!context.isEmpty())
        text = context + "\n" + text;
    throw DbError(text, long(status[1]), int(isc_sqlcode(status)));
}

} // namespace detail

using detail::raise;

namespace {

constexpr int kUtf8CharsetId = 4;
const QDate kDateBase(1858, 11, 17); // ISC_DATE counts days from here

void addDpbString(std::vector<char>& dpb, char tag, const QByteArray& value) {
    dpb.push_back(tag);
    // A DPB string carries its length in one byte, so values longer than 255 bytes are cut to 255.
    dpb.push_back(char(std::min<qsizetype>(value.size(), 255)));
    dpb.insert(dpb.end(), value.begin(), value.begin() + std::min<qsizetype>(value.size(), 255));
}

XSQLDA* allocDa(int n) {
    // At least one slot is allocated, so a statement without columns still gets a descriptor;
    // calloc() zeroes every slot.
    const int count = std::max(n, 1);
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(count);
    return da;
}

FieldType typeOf(const XSQLVAR& v) {
    // The low bit of sqltype marks a nullable column, so it is masked off first; a negative scale
    // on an integer type marks an exact NUMERIC or DECIMAL.
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
        return FieldType::Char;
    case SQL_VARYING:
        return FieldType::VarChar;
    case SQL_SHORT:
        return v.sqlscale < 0 ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG:
        return v.sqlscale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64:
        return v.sqlscale < 0 ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
        return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BLOB:
        return v.sqlsubtype == 1 ? FieldType::TextBlob : FieldType::Blob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Unknown;
    }
}

int bytesPerChar(const XSQLVAR& v) {
    // The low byte of sqlsubtype is a text column's character set id; sqllen counts bytes, so
    // dividing by the widest character gives the declared length. Example: VARCHAR(10) in UTF8 has
    // sqllen 40 and charLength 10.
    switch (v.sqlsubtype & 0xff) {
    case kUtf8CharsetId:
        return 4;
    case 3:
        return 3; // UNICODE_FSS
    default:
        return 1;
    }
}

Field describe(const XSQLVAR& v) {
    Field f;
    // The alias wins so names match the select list's AS names; a column without one falls back to
    // its source name.
    f.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
    if (f.name.isEmpty())
        f.name = QString::fromUtf8(v.sqlname, v.sqlname_length);
    f.relation = QString::fromUtf8(v.relname, v.relname_length);
    f.type = typeOf(v);
    // Scale is kept as digits after the point: sqlscale -2 becomes scale 2.
    f.scale = -v.sqlscale;
    if (f.type == FieldType::Char || f.type == FieldType::VarChar)
        f.charLength = v.sqllen / bytesPerChar(v);
    f.nullable = (v.sqltype & 1) != 0;
    return f;
}

ISC_DATE encodeDate(const QDate& d) {
    return ISC_DATE(kDateBase.daysTo(d));
}
QDate decodeDate(ISC_DATE d) {
    return kDateBase.addDays(d);
}
ISC_TIME encodeTime(const QTime& t) {
    // ISC_TIME counts tenths of milliseconds since midnight, hence the factor 10; decoding drops
    // that last digit. Example: 12:00 is 43200000 ms, stored as 432000000.
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}
QTime decodeTime(ISC_TIME t) {
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

bool isWhole(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::BigInt;
}
bool isNumber(FieldType t) {
    return isWhole(t) || t == FieldType::Numeric || t == FieldType::Float || t == FieldType::Double;
}
bool isText(FieldType t) {
    return t == FieldType::Char || t == FieldType::VarChar || t == FieldType::TextBlob;
}

const QString kAbandonedMessage = "交易中的保存點無法復原，整個交易已經復原；請結束這個交易後再繼續。";

// The savepoint of transaction level `level` (2 for the first begin() inside the transaction).
QString savepointName(int level) {
    return QString("QUILLON_SP_%1").arg(level);
}

// Runs every hook in order, even when one of them fails; the first failure is raised afterwards.
void runHooks(std::vector<std::function<void()>> hooks) {
    // Only the first failure is kept; later ones are dropped so that every hook still gets its
    // turn.
    std::exception_ptr failed;
    for (auto& h : hooks) {
        try {
            h();
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
    }
    if (failed)
        std::rethrow_exception(failed);
}

std::vector<std::function<void()>> reversed(std::vector<std::function<void()>>& hooks) {
    // Moves the hooks out in reverse order, leaving moved-from entries in the source vector.
    return {std::make_move_iterator(hooks.rbegin()), std::make_move_iterator(hooks.rend())};
}

// The process's file-creation mask, read without changing it where the system tells it.
mode_t currentUmask() {
    // Reading /proc avoids calling umask(), which changes the mask for the whole process for a
    // moment; the fallback sets it and puts it back.
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The Umask line is octal, hence base 8.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

QString describeValue(const Value& v) {
    QString s = v.toString();
    // Long values are cut to 57 characters plus "...", so a message shows at most 60 characters of
    // a value.
    if (s.size() > 60)
        s = s.left(57) + "...";
    return "\"" + s + "\"";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Result

int Result::fieldIndex(const QString& name) const {
    // The asked name is trimmed and compared without case; the first matching column wins when two
    // share a name.
    const QString n = name.trimmed();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Value& Result::value(int row, const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QString("查無欄位 %1").arg(name));
    return rows.at(row).at(i);
}

// ---------------------------------------------------------------------------------------------
// Statement

void Statement::Impl::drop() {
    // Handles and descriptors are released and zeroed, so a second drop() finds nothing left to
    // free.
    if (stmt) {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        stmt = 0;
    }
    std::free(in);
    std::free(out);
    in = nullptr;
    out = nullptr;
}

void Statement::Impl::prepare(const QString& sql, isc_tr_handle tx) {
    ISC_STATUS_ARRAY st;
    isc_db_handle db = conn.m_db;
    // The statement is allocated on the connection's attachment; preparing needs the transaction
    // the caller passes in.
    if (isc_dsql_allocate_statement(st, &db, &stmt))
        raise(st);
    // Twenty output slots are tried first; when the statement has more columns, sqld reports how
    // many and the descriptor is allocated again and described anew. Input slots below work the
    // same way, starting from ten.
    out = allocDa(20);
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_prepare(st, &tx, &stmt, 0, text.constData(), SQL_DIALECT_V6, out))
        raise(st);
    if (out->sqld > out->sqln) {
        const int n = out->sqld;
        std::free(out);
        out = allocDa(n);
        if (isc_dsql_describe(st, &stmt, SQL_DIALECT_V6, out))
            raise(st);
    }
    in = allocDa(10);
    if (isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, in))
        raise(st);
    if (in->sqld > in->sqln) {
        const int n = in->sqld;
        std::free(in);
        in = allocDa(n);
        if (isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, in))
            raise(st);
    }
    // inTemplate keeps each parameter's description as the database gave it, because bind()
    // rewrites the type, length and data of the live slots for each value.
    for (int i = 0; i < in->sqld; ++i) {
        inTemplate.push_back(in->sqlvar[i]);
        params << describe(in->sqlvar[i]);
    }

    // The reply is the item tag, a two-byte length, then the statement type in that many bytes,
    // read through isc_vax_integer().
    const char item = isc_info_sql_stmt_type;
    char info[16];
    if (isc_dsql_sql_info(st, &stmt, 1, &item, sizeof info, info))
        raise(st);
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(info + 1, 2));
        type = int(isc_vax_integer(info + 3, len));
    }

    outBuf.resize(out->sqld);
    outInd.resize(out->sqld);
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        cols << describe(v);
        // A VARCHAR buffer holds a two-byte length before its characters; the extra byte and the
        // minimum of one keep every buffer non-empty.
        int size = v.sqllen;
        if ((v.sqltype & ~1) == SQL_VARYING)
            size += 2;
        outBuf[i].assign(std::max(size, 1) + 1, 0);
        // The output slots point into outBuf and outInd, so each fetch writes straight into these
        // vectors.
        v.sqldata = outBuf[i].data();
        v.sqlind = &outInd[i];
    }
}

namespace {

[[noreturn]] void refuse(int index, const Value& val, const QString& why) {
    // The message names the parameter by its position counted from 1 and shows the value shortened
    // by describeValue().
    throw DbError(
        QString("%1的值 %2 %3").arg(QString("第 %1 個參數").arg(index + 1), describeValue(val), why));
}

// A decimal for a numeric parameter: whole columns take whole numbers only, floating columns a
// double, the others the exact decimal.
Value numberFor(int index, const Value& val, const Decimal& d, const Field& target) {
    if (isWhole(target.type)) {
        // A whole column takes the value only when its scale-0 form equals it, so a value with a
        // fractional part is refused.
        const auto whole = d.rescaled(0);
        if (!whole || !(Decimal{whole->units, 0} == d))
            refuse(index, val, "不是整數");
        return Decimal{whole->units, 0};
    }
    if (target.type == FieldType::Float || target.type == FieldType::Double)
        return d.toString().toDouble();
    return d;
}

// The form in which a value travels to a parameter of the given type: a QString goes as
// VARCHAR, a Decimal as a scaled BIGINT, a double as DOUBLE PRECISION, a QDate, QTime or
// QDateTime as DATE, TIME or TIMESTAMP, a bool as BOOLEAN and a QByteArray as octets. Values
// that do not fit the parameter are refused with a message naming the parameter and the value.
Value wireValue(int index, const Value& val, const Field& target) {
    const QString notStorable = "不能存入 " + fieldTypeName(target.type) + " 欄位";
    const auto& s = val.storage();
    if (auto p = std::get_if<QString>(&s)) {
        // Text for a number column is parsed here, so a bad value is refused with a message naming
        // the parameter.
        if (isNumber(target.type)) {
            if (target.type == FieldType::Float || target.type == FieldType::Double) {
                bool ok = false;
                // Floating targets parse the trimmed text straight into a double; the other number
                // types go through Decimal and keep every digit.
                const double d = p->trimmed().toDouble(&ok);
                if (!ok)
                    refuse(index, val, "不是數字");
                return d;
            }
            const auto d = Decimal::parse(*p);
            if (!d)
                refuse(index, val, "不是數字");
            return numberFor(index, val, *d, target);
        }
        if (target.type == FieldType::Date) {
            const auto d = parseIsoDate(*p);
            if (!d)
                refuse(index, val, "不是有效的日期");
            return *d;
        }
        if (target.type == FieldType::Timestamp) {
            const auto d = parseTimestamp(*p);
            if (!d)
                refuse(index, val, "不是有效的日期時間");
            return *d;
        }
        if (target.type == FieldType::Time) {
            const auto t = parseTime(*p);
            if (!t)
                refuse(index, val, "不是有效的時間");
            return *t;
        }
        // Any other target, text and blobs included, takes the string as VARCHAR.
        return *p;
    }
    if (auto p = std::get_if<qint64>(&s)) {
        if (isText(target.type))
            return QString::number(*p);
        if (target.type == FieldType::Float || target.type == FieldType::Double)
            return double(*p);
        // An Unknown target takes a whole number in its exact Decimal form.
        if (isNumber(target.type) || target.type == FieldType::Unknown)
            return Decimal{*p, 0};
        refuse(index, val, notStorable);
    }
    if (auto p = std::get_if<Decimal>(&s)) {
        if (isText(target.type))
            return p->toString();
        if (isNumber(target.type) || target.type == FieldType::Unknown)
            return numberFor(index, val, *p, target);
        refuse(index, val, notStorable);
    }
    if (auto p = std::get_if<double>(&s)) {
        if (isWhole(target.type)) {
            // The round trip through qint64 refuses any fraction: 3.0 passes as 3, while 3.5 is
            // refused.
            if (*p != double(qint64(*p)))
                refuse(index, val, "不是整數");
            return Decimal{qint64(*p), 0};
        }
        if (isText(target.type))
            return val.toString();
        if (isNumber(target.type) || target.type == FieldType::Unknown)
            return *p;
        refuse(index, val, notStorable);
    }
    if (auto p = std::get_if<QDate>(&s)) {
        if (!p->isValid())
            refuse(index, val, "不是有效的日期");
        if (target.type == FieldType::Timestamp)
            return QDateTime(*p, QTime(0, 0));
        if (isText(target.type))
            return val.toString();
        return *p;
    }
    if (auto p = std::get_if<QTime>(&s)) {
        if (!p->isValid())
            refuse(index, val, "不是有效的時間");
        return *p;
    }
    if (auto p = std::get_if<QDateTime>(&s)) {
        if (!p->isValid())
            refuse(index, val, "不是有效的日期時間");
        if (target.type == FieldType::Date)
            return p->date();
        if (isText(target.type))
            return val.toString();
        return *p;
    }
    if (auto p = std::get_if<bool>(&s)) {
        if (target.type == FieldType::Boolean)
            return *p;
        // A bool for any column other than BOOLEAN goes as the text T or F.
        return QString(*p ? "T" : "F");
    }
    // NULL never reaches here because bind() handles it first.
    return val; // QByteArray
}

template <typename T> QByteArray bytesOf(const T& x) {
    return QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
}

// Describes parameter `index` as the type of `wire` and fills `buf` with its bytes: the one place
// where parameter descriptions and buffers are written. `val` is the value as the caller gave it.
void setParam(XSQLVAR& v, std::vector<char>& buf, int index, const Value& val, const Value& wire,
              const Field& target) {
    short type = 0;
    short scale = 0;
    QByteArray bytes;
    short length = -1; // the bytes' size unless given
    const auto& s = wire.storage();
    if (auto p = std::get_if<QString>(&s)) {
        const QByteArray u = p->toUtf8();
        // Text longer than 32765 UTF-8 bytes is refused before it reaches the database.
        if (u.size() > 32765)
            refuse(index, val, "太長");
        type = SQL_VARYING;
        length = short(u.size());
        // The two-byte length comes first, then the UTF-8 bytes; sqllen is the text's length
        // without the prefix.
        bytes = bytesOf(length) + u;
        if (!isText(target.type))
            v.sqlsubtype = 0;
    } else if (auto p = std::get_if<Decimal>(&s)) {
        type = SQL_INT64;
        // A Decimal travels as its scaled units: 12.34 at scale 2 goes as 1234 with sqlscale -2.
        scale = short(-p->scale);
        bytes = bytesOf(ISC_INT64(p->units));
    } else if (auto p = std::get_if<double>(&s)) {
        type = SQL_DOUBLE;
        bytes = bytesOf(*p);
    } else if (auto p = std::get_if<QDate>(&s)) {
        type = SQL_TYPE_DATE;
        bytes = bytesOf(encodeDate(*p));
    } else if (auto p = std::get_if<QTime>(&s)) {
        type = SQL_TYPE_TIME;
        bytes = bytesOf(encodeTime(*p));
    } else if (auto p = std::get_if<QDateTime>(&s)) {
        ISC_TIMESTAMP x;
        x.timestamp_date = encodeDate(p->date());
        x.timestamp_time = encodeTime(p->time());
        type = SQL_TIMESTAMP;
        bytes = bytesOf(x);
    } else if (auto p = std::get_if<bool>(&s)) {
        type = SQL_BOOLEAN;
        // BOOLEAN and octet parameters keep the scale from the template instead of zero.
        scale = v.sqlscale;
        bytes = QByteArray(1, *p ? 1 : 0);
    } else if (auto p = std::get_if<QByteArray>(&s)) {
        type = SQL_TEXT;
        scale = v.sqlscale;
        bytes = *p;
        v.sqlsubtype = 1; // OCTETS
    }
    // Every bound parameter is described as nullable; its indicator stays 0, which means not NULL.
    v.sqltype = short(type | 1);
    v.sqlscale = scale;
    v.sqllen = length >= 0 ? length : short(bytes.size());
    buf.assign(bytes.begin(), bytes.end());
    // An empty value still gets a one-byte buffer, so sqldata always points into the buffer.
    if (buf.empty())
        buf.push_back(0);
    v.sqldata = buf.data();
}

} // namespace

void Statement::Impl::bind(const QList<Value>& values, std::vector<std::vector<char>>& bufs,
                           std::vector<short>& inds) {
    // The count must match exactly; too many or too few values are refused before anything is
    // bound.
    if (values.size() != in->sqld)
        throw DbError(QString("參數數目不符：語句需要 %1 個，給了 %2 個").arg(in->sqld).arg(values.size()));
    bufs.assign(in->sqld, {});
    inds.assign(in->sqld, 0);
    for (int i = 0; i < in->sqld; ++i) {
        XSQLVAR& v = in->sqlvar[i];
        // Each slot starts again from its template, so an earlier call's wire type never carries
        // over.
        v = inTemplate[i];
        v.sqlind = &inds[i];
        std::vector<char>& buf = bufs[i];
        const Value& val = values[i];
        if (val.isNull()) {
            v.sqltype |= 1;
            inds[i] = -1;
            // A NULL needs only the indicator -1 and a buffer as large as the declared type plus a
            // length prefix.
            buf.assign(std::max<int>(v.sqllen, 1) + 2, 0);
            v.sqldata = buf.data();
            continue;
        }
        setParam(v, buf, i, val, wireValue(i, val, params[i]), params[i]);
    }
}

void Statement::Impl::open(const QList<Value>& values, isc_tr_handle& tx) {
    std::vector<std::vector<char>> bufs;
    std::vector<short> inds;
    bind(values, bufs, inds);
    ISC_STATUS_ARRAY st;
    // No input descriptor is passed when the statement has no parameters.
    if (isc_dsql_execute(st, &tx, &stmt, SQL_DIALECT_V6, in->sqld > 0 ? in : nullptr))
        raise(st);
}

QByteArray Statement::Impl::readBlob(ISC_QUAD id, isc_tr_handle tx) {
    ISC_STATUS_ARRAY st;
    isc_db_handle db = conn.m_db;
    isc_blob_handle blob = 0;
    if (isc_open_blob2(st, &db, &tx, &blob, &id, 0, nullptr))
        raise(st);
    QByteArray data;
    char seg[8192];
    unsigned short got = 0;
    for (;;) {
        const ISC_STATUS r = isc_get_segment(st, &blob, &got, sizeof seg, seg);
        // isc_segment marks a partial segment whose bytes are kept while reading goes on; the end
        // of the blob stops the loop, and any other failure closes the blob and raises.
        if (r != 0 && st[1] != isc_segment) {
            if (st[1] == isc_segstr_eof)
                break;
            isc_close_blob(st, &blob);
            raise(st);
        }
        data.append(seg, got);
    }
    isc_close_blob(st, &blob);
    return data;
}

Value Statement::Impl::read(int i, isc_tr_handle tx) {
    const XSQLVAR& v = out->sqlvar[i];
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return Value::null();
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_TEXT: {
        // CHAR with subtype 1 (octets) keeps every byte; other CHAR values lose their trailing pad
        // spaces.
        if ((v.sqlsubtype & 0xff) == 1)
            return QByteArray(p, v.sqllen);
        int n = v.sqllen;
        while (n > 0 && p[n - 1] == ' ')
            --n;
        return QString::fromUtf8(p, n);
    }
    case SQL_VARYING: {
        short n;
        // VARCHAR data start with their two-byte length.
        std::memcpy(&n, p, 2);
        if ((v.sqlsubtype & 0xff) == 1)
            return QByteArray(p + 2, n);
        return QString::fromUtf8(p + 2, n);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 x = 0;
        if ((v.sqltype & ~1) == SQL_SHORT) {
            short s;
            std::memcpy(&s, p, 2);
            x = s;
        } else if ((v.sqltype & ~1) == SQL_LONG) {
            ISC_LONG l;
            std::memcpy(&l, p, 4);
            x = l;
        } else {
            std::memcpy(&x, p, 8);
        }
        // A scaled integer becomes an exact Decimal: 1234 with sqlscale -2 reads as 12.34.
        if (v.sqlscale < 0)
            return Decimal{x, -v.sqlscale};
        return x;
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return double(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return decodeDate(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        return decodeTime(t);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The column holds only the blob id; the content is read in the same transaction.
        const QByteArray data = readBlob(id, tx);
        // Subtype 1 is text, decoded as UTF-8; other blobs stay bytes.
        if (v.sqlsubtype == 1)
            return QString::fromUtf8(data);
        return data;
    }
    case SQL_BOOLEAN:
        return *p != 0;
    default:
        throw DbError(QString("不支援的欄位型別 %1").arg(v.sqltype & ~1));
    }
}

qint64 Statement::Impl::affectedRows() {
    ISC_STATUS_ARRAY st;
    const char item = isc_info_sql_records;
    char info[64];
    if (isc_dsql_sql_info(st, &stmt, 1, &item, sizeof info, info))
        raise(st);
    // A reply without the records item counts as no rows changed.
    if (info[0] != isc_info_sql_records)
        return 0;
    qint64 total = 0;
    // Skips the item tag and its two-byte length; then come tag, length and count entries up to
    // isc_info_end.
    const char* p = info + 3;
    while (*p != isc_info_end) {
        const char tag = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const qint64 n = isc_vax_integer(p, len);
        p += len;
        // Select counts are left out, so the total is the rows inserted, updated and deleted.
        if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count ||
            tag == isc_info_req_delete_count)
            total += n;
    }
    return total;
}

Statement::Statement(Connection& c, const QString& sql) : d(std::make_unique<Impl>(c)) {
    // Prepared in whatever transaction the connection has now; Connection::execute() and prepare()
    // start one when there is none.
    d->prepare(sql, c.m_tx);
}

Statement::~Statement() = default;

const QList<Field>& Statement::parameters() const {
    return d->params;
}
const QList<Field>& Statement::columns() const {
    return d->cols;
}

Result Statement::execute(const QList<Value>& params) {
    Connection& c = d->conn;
    c.requireUsable();
    std::vector<std::vector<char>> bufs;
    std::vector<short> inds;
    // Values are bound before any transaction starts, so a refused value never opens one.
    d->bind(params, bufs, inds);

    // When ownTransaction() is true, this call runs in a transaction of its own, committed on
    // success and rolled back on any failure.
    const bool own = c.ownTransaction();
    if (own)
        c.startTransaction();
    Result r;
    try {
        ISC_STATUS_ARRAY st;
        isc_tr_handle tx = c.m_tx;
        r.fields = d->cols;
        const bool isSelect = d->isSelect();
        XSQLDA* in = d->in->sqld > 0 ? d->in : nullptr;
        if (isSelect) {
            if (isc_dsql_execute(st, &tx, &d->stmt, SQL_DIALECT_V6, in))
                raise(st);
            for (;;) {
                const ISC_STATUS fr = isc_dsql_fetch(st, &d->stmt, SQL_DIALECT_V6, d->out);
                // Fetch returns 100 at the end of the cursor; any other non-zero status closes the
                // cursor before raising.
                if (fr == 100)
                    break;
                if (fr != 0) {
                    isc_dsql_free_statement(st, &d->stmt, DSQL_close);
                    raise(st);
                }
                Row row;
                row.reserve(d->out->sqld);
                // Each row is read while the fetched data sit in the output buffers, which the
                // next fetch overwrites.
                for (int i = 0; i < d->out->sqld; ++i)
                    row << d->read(i, tx);
                r.rows << row;
            }
            ISC_STATUS_ARRAY st2;
            // A separate status array leaves st as it was; the close's own result is not checked.
            isc_dsql_free_statement(st2, &d->stmt, DSQL_close);
        } else {
            XSQLDA* out = d->out->sqld > 0 ? d->out : nullptr;
            // execute2() fills the output descriptor for a statement that returns a single row,
            // such as one with RETURNING.
            if (isc_dsql_execute2(st, &tx, &d->stmt, SQL_DIALECT_V6, in, out))
                raise(st);
            if (out) {
                Row row;
                for (int i = 0; i < d->out->sqld; ++i)
                    row << d->read(i, tx);
                r.rows << row;
            }
            // The affected count is taken only for statements that are not selects.
            r.affected = d->affectedRows();
        }
        // The commit sits inside the try: a failed commit reaches the catch, where
        // rollbackTransaction() finds m_tx already cleared.
        if (own)
            c.commitTransaction();
    } catch (...) {
        if (own)
            c.rollbackTransaction();
        throw;
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Connection

Connection::Connection() = default;

Connection::~Connection() {
    try {
        // A destructor must not throw, so close()'s failures are dropped here.
        close();
    } catch (...) {
    }
}

QString Connection::checkLockDirectory(const QString& dir) {
    const QByteArray path = QFile::encodeName(dir);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return QString("無法使用鎖定檔目錄 %1：%2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    // A link placed by someone else could be pointed elsewhere at any time.
    if (S_ISLNK(st.st_mode) && st.st_uid != geteuid())
        return QString("鎖定檔目錄 %1 是其他使用者建立的連結，不能使用").arg(dir);
    // stat() follows the link, so the remaining checks apply to the folder it points to.
    if (::stat(path.constData(), &st) != 0)
        return QString("無法使用鎖定檔目錄 %1：%2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return QString("鎖定檔目錄 %1 不是目錄").arg(dir);
    if (st.st_uid != geteuid())
        return QString("鎖定檔目錄 %1 屬於其他使用者（使用者代號 %2），不能使用").arg(dir).arg(st.st_uid);
    // A group or other write bit refuses the folder, since other users could place or change lock
    // files in it.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QString("鎖定檔目錄 %1 "
                       "可被群組或其他使用者寫入，不能使用；請把它的權限改為只有擁有者可寫入（700）")
            .arg(dir);
    return {};
}

void Connection::ensureLockDirectory() {
    QString dir = qEnvironmentVariable("FIREBIRD_LOCK");
    const bool given = !dir.isEmpty();
    // The default folder sits in the temp folder, keyed by the real user id.
    if (!given)
        dir = QDir::tempPath() + "/firebird-" + QString::number(getuid());
    const QByteArray path = QFile::encodeName(dir);
    struct stat st;
    // Only a missing path is created; any other lstat() failure is left for checkLockDirectory()
    // to report.
    if (::lstat(path.constData(), &st) != 0 && errno == ENOENT) {
        // Made private from the start; another process making it at the same moment is fine.
        QDir().mkpath(QFileInfo(dir).absolutePath());
        if (::mkdir(path.constData(), 0700) == 0)
            ::chmod(path.constData(), 0700);
        else if (errno != EEXIST)
            throw DbError(
                QString("無法建立鎖定檔目錄 %1：%2").arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    }
    const QString refused = checkLockDirectory(dir);
    if (!refused.isEmpty())
        throw DbError(refused);
    // Set only when chosen here, so a user's own FIREBIRD_LOCK stays as given.
    if (!given)
        qputenv("FIREBIRD_LOCK", path);
}

static bool isRemote(const QString& database) {
    // A colon marks host:path, but an absolute local path that contains a colon stays local.
    return database.contains(':') && !QFileInfo(database).isAbsolute();
}

// Before the client library's first use: the engine's configuration root and the lock directory.
// A server connection does without the root when it cannot be made (it does not load the engine).
static void prepareClient(const QString& database) {
    try {
        // A failure to prepare the root is raised only for a local file; a server connection goes
        // on without it.
        ensureEngineRoot();
    } catch (const DbError&) {
        if (!isRemote(database))
            throw;
    }
    Connection::ensureLockDirectory();
}

static std::vector<char> makeDpb(const ConnectOptions& o) {
    std::vector<char> dpb;
    dpb.push_back(isc_dpb_version1);
    // The UTF8 connection character set, then SQL dialect 3 as a one-byte length followed by the
    // value.
    addDpbString(dpb, isc_dpb_lc_ctype, "UTF8");
    dpb.push_back(isc_dpb_sql_dialect);
    dpb.push_back(1);
    dpb.push_back(3);
    if (!o.user.isEmpty())
        addDpbString(dpb, isc_dpb_user_name, o.user.toUtf8());
    if (!o.password.isEmpty())
        addDpbString(dpb, isc_dpb_password, o.password.toUtf8());
    // forcedWrites is optional: when absent, the database's own setting is left untouched.
    if (o.forcedWrites) {
        dpb.push_back(isc_dpb_force_write);
        dpb.push_back(1);
        dpb.push_back(*o.forcedWrites ? 1 : 0);
    }
    return dpb;
}

void Connection::open(const ConnectOptions& options) {
    // Any previous attachment is closed first, with its open work rolled back.
    close();
    prepareClient(options.database);
    m_options = options;
    const std::vector<char> dpb = makeDpb(options);
    const QByteArray path = options.database.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    if (isc_attach_database(st, short(path.size()), path.constData(), &db, short(dpb.size()), dpb.data()))
        raise(st);
    m_db = db;
}

void Connection::create(const ConnectOptions& options) {
    close();
    prepareClient(options.database);
    const bool remote = isRemote(options.database);
    // An existing local file is refused, so create() never attaches to or alters it.
    if (!remote && QFileInfo::exists(options.database))
        throw DbError(QString("資料庫檔案已存在，不會覆蓋：%1").arg(options.database));
    m_options = options;
    // The names and password are quoted into the statement text, since this statement takes no
    // parameters.
    QByteArray sql = "CREATE DATABASE " + text::quoted(options.database).toUtf8();
    if (!options.user.isEmpty())
        sql += " USER " + text::quoted(options.user).toUtf8();
    if (!options.password.isEmpty())
        sql += " PASSWORD " + text::quoted(options.password).toUtf8();
    sql += " PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_tr_handle tx = 0;
    // With a zero database handle, execute_immediate() creates the database and returns the new
    // attachment in db.
    if (isc_dsql_execute_immediate(st, &db, &tx, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
        raise(st);
    m_db = db;
    // The creating attachment does not carry our connection character set: attach anew.
    ISC_STATUS_ARRAY st2;
    isc_detach_database(st2, &db);
    m_db = 0;
    // The engine makes the file readable and writable by its group whatever the umask says; give
    // it the mode any other new file of this user gets.
    if (!remote) {
        const QByteArray path = QFile::encodeName(options.database);
        // Example: with umask 022 the file gets 0644; with umask 077 it gets 0600.
        if (::chmod(path.constData(), 0666 & ~currentUmask()) != 0)
            throw DbError(QString("無法設定資料庫檔案 %1 的權限：%2")
                              .arg(options.database, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The new attachment carries the UTF8 character set and the other settings that makeDpb()
    // builds.
    open(options);
}

void Connection::close() {
    if (!m_db)
        return;
    // The loop ends only once release() has taken every cursor out of m_cursors.
    while (!m_cursors.empty())
        m_cursors.back()->release();
    // Cached statements are dropped while the attachment they belong to still exists.
    clearCache();
    std::exception_ptr hookFailed;
    // Open work is rolled back and the rollback hooks run; a hook failure is kept and raised only
    // after the detach, so the detach still happens.
    if (m_tx || !m_levels.empty()) {
        rollbackTransaction();
        try {
            endTransaction(false);
        } catch (...) {
            hookFailed = std::current_exception();
        }
    }
    ISC_STATUS_ARRAY st;
    isc_db_handle db = m_db;
    // m_db is cleared before detaching, so a failed detach still leaves the connection closed.
    m_db = 0;
    if (isc_detach_database(st, &db))
        raise(st);
    if (hookFailed)
        std::rethrow_exception(hookFailed);
}

bool Connection::isOpen() const {
    return m_db != 0;
}

void Connection::requireOpen() const {
    if (!m_db)
        throw DbError("資料庫尚未連線");
}

void Connection::requireUsable() const {
    requireOpen();
    if (m_abandoned)
        throw DbError(kAbandonedMessage);
}

void Connection::startTransaction() {
    requireOpen();
    // The lock timeout is clamped to 1..32767 seconds and written as a length byte of 2 and the
    // value's two bytes, low byte first. Example: 300 becomes 2, 0x2C, 0x01.
    const int t = std::clamp(m_options.lockTimeoutSeconds, 1, 32767);
    // A read-committed write transaction that reads the latest committed record versions and waits
    // up to the timeout for locks held by others.
    const char tpb[] = {isc_tpb_version3,
                        isc_tpb_write,
                        isc_tpb_read_committed,
                        isc_tpb_rec_version,
                        isc_tpb_wait,
                        isc_tpb_lock_timeout,
                        2,
                        char(t & 0xff),
                        char((t >> 8) & 0xff)};
    ISC_STATUS_ARRAY st;
    isc_db_handle db = m_db;
    isc_tr_handle tx = 0;
    if (isc_start_transaction(st, &tx, 1, &db, short(sizeof tpb), tpb))
        raise(st);
    m_tx = tx;
}

void Connection::commitTransaction() {
    ISC_STATUS_ARRAY st;
    isc_tr_handle tx = m_tx;
    // A failed commit rolls the transaction back and forgets it before raising, so m_tx never
    // stays set to a transaction that has ended.
    if (isc_commit_transaction(st, &tx)) {
        ISC_STATUS_ARRAY st2;
        isc_rollback_transaction(st2, &tx);
        m_tx = 0;
        raise(st);
    }
    m_tx = 0;
}

void Connection::rollbackTransaction() {
    if (!m_tx)
        return;
    ISC_STATUS_ARRAY st;
    isc_tr_handle tx = m_tx;
    // A failed rollback is not reported; m_tx is cleared either way.
    isc_rollback_transaction(st, &tx);
    m_tx = 0;
}

void Connection::executeSavepointCommand(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = m_db;
    isc_tr_handle tx = m_tx;
    // Runs the savepoint statement in the current transaction.
    if (isc_dsql_execute_immediate(st, &db, &tx, 0, text.constData(), SQL_DIALECT_V6, nullptr))
        raise(st);
}

// Ends the whole transaction after the database has committed or rolled it back: runs the hooks
// that wait for that outcome and forgets every level.
void Connection::endTransaction(bool committed) {
    std::vector<Level> levels;
    // The swap empties m_levels before any hook runs, so a hook that begins new work starts a
    // fresh transaction.
    levels.swap(m_levels);
    m_abandoned = false;
    std::vector<std::function<void()>> hooks;
    // Commit hooks run from the outermost level inward, each level's in the order added; rollback
    // hooks run the other way round, innermost and latest first.
    if (committed) {
        for (Level& l : levels)
            for (auto& h : l.onCommit)
                hooks.push_back(std::move(h));
    } else {
        for (auto l = levels.rbegin(); l != levels.rend(); ++l)
            for (auto h = l->onRollback.rbegin(); h != l->onRollback.rend(); ++h)
                hooks.push_back(std::move(*h));
    }
    runHooks(std::move(hooks));
}

// A savepoint could not be undone: nothing short of rolling back the whole transaction keeps
// its work from being committed. The levels stay open (their owners end them) but refuse work.
void Connection::abandonTransaction() {
    // The whole transaction is rolled back now, but the levels stay on m_levels so that each
    // owner's commit() or rollback() can pop them.
    rollbackTransaction();
    std::vector<std::function<void()>> hooks;
    for (auto l = m_levels.rbegin(); l != m_levels.rend(); ++l) {
        for (auto h = l->onRollback.rbegin(); h != l->onRollback.rend(); ++h)
            hooks.push_back(std::move(*h));
        // Hooks are cleared so that the later commit() or rollback() of these levels runs none of
        // them a second time.
        l->onRollback.clear();
        l->onCommit.clear();
    }
    m_abandoned = true;
    // Hook failures are dropped here; the caller is already raising the savepoint's own failure.
    try {
        runHooks(std::move(hooks));
    } catch (...) {
    }
}

void Connection::begin() {
    requireUsable();
    // The first level starts the transaction; each deeper one sets a savepoint named for its new
    // depth, so the second begin() sets QUILLON_SP_2.
    if (m_levels.empty())
        startTransaction();
    else
        executeSavepointCommand("SAVEPOINT " + savepointName(int(m_levels.size()) + 1));
    m_levels.emplace_back();
}

void Connection::commit() {
    if (m_levels.empty())
        throw DbError("沒有進行中的交易");
    // An abandoned transaction fails every commit while still popping its level; once the last
    // level is gone the connection is usable again.
    if (m_abandoned) {
        m_levels.pop_back();
        if (m_levels.empty())
            m_abandoned = false;
        throw DbError(kAbandonedMessage);
    }
    // The outermost commit is the real one; when it fails, the rollback hooks run, their own
    // failures are dropped, and the commit's error is raised.
    if (m_levels.size() == 1) {
        try {
            commitTransaction();
        } catch (...) {
            try {
                endTransaction(false);
            } catch (...) {
            }
            throw;
        }
        endTransaction(true);
        return;
    }
    // An inner commit releases its savepoint and hands its hooks to the enclosing level, where
    // they wait for that level's outcome.
    const QString name = savepointName(int(m_levels.size()));
    Level level = std::move(m_levels.back());
    m_levels.pop_back();
    try {
        executeSavepointCommand("RELEASE SAVEPOINT " + name);
    } catch (...) {
        // The level's work can no longer be told apart from the enclosing one's: undo it.
        bool undone = true;
        // When rolling back to the savepoint fails as well, the level's work cannot be separated
        // and the whole transaction is abandoned.
        try {
            executeSavepointCommand("ROLLBACK TO SAVEPOINT " + name);
            executeSavepointCommand("RELEASE SAVEPOINT " + name);
        } catch (...) {
            undone = false;
        }
        try {
            runHooks(reversed(level.onRollback));
        } catch (...) {
        }
        if (!undone)
            abandonTransaction();
        throw;
    }
    // The enclosing level exists because this branch runs only with at least two levels.
    Level& outer = m_levels.back();
    for (auto& h : level.onCommit)
        outer.onCommit.push_back(std::move(h));
    for (auto& h : level.onRollback)
        outer.onRollback.push_back(std::move(h));
}

void Connection::rollback() {
    if (m_levels.empty())
        return;
    // Rolling back the outermost level ends the transaction and runs the rollback hooks of every
    // level.
    if (m_levels.size() == 1) {
        rollbackTransaction();
        endTransaction(false);
        return;
    }
    const QString name = savepointName(int(m_levels.size()));
    Level level = std::move(m_levels.back());
    m_levels.pop_back();
    if (m_abandoned)
        return; // already undone with the whole transaction
    try {
        executeSavepointCommand("ROLLBACK TO SAVEPOINT " + name);
        executeSavepointCommand("RELEASE SAVEPOINT " + name);
    } catch (...) {
        try {
            runHooks(reversed(level.onRollback));
        } catch (...) {
        }
        // A savepoint that cannot be rolled back leaves work that must not commit, so the whole
        // transaction is abandoned.
        abandonTransaction();
        throw;
    }
    // Only this level's rollback hooks run, latest first; its commit hooks are dropped with it,
    // and the enclosing levels stay as they were.
    runHooks(reversed(level.onRollback));
}

void Connection::afterCommit(std::function<void()> hook) {
    // With no transaction open there is nothing left to wait for, so the hook runs at once.
    if (m_levels.empty())
        hook();
    else
        m_levels.back().onCommit.push_back(std::move(hook));
}

void Connection::afterRollback(std::function<void()> hook) {
    // With no transaction open there is nothing to undo, so the hook is dropped.
    if (!m_levels.empty())
        m_levels.back().onRollback.push_back(std::move(hook));
}

QStringList Connection::columnsOf(const QString& table) {
    // The table name is compared exactly as given, so it must match the name as stored in the
    // system table.
    const Result r =
        execute("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                "ORDER BY RDB$FIELD_POSITION",
                {Value(table)});
    QStringList columns;
    for (const Row& row : r.rows)
        columns << row[0].toString().trimmed();
    return columns;
}

Result Connection::execute(const QString& sql, const QList<Value>& params) {
    requireUsable();
    // Preparing needs a transaction; use the caller's or a short one of our own.
    const bool own = ownTransaction();
    if (own)
        startTransaction();
    std::unique_ptr<Statement> s;
    try {
        s.reset(new Statement(*this, sql));
    } catch (...) {
        if (own)
            rollbackTransaction();
        throw;
    }
    if (own) {
        // The statement keeps working in the transactions that execute() starts for it.
        commitTransaction();
    }
    // The statement then executes through Statement::execute(), which opens its own transaction
    // again when needed.
    return s->execute(params);
}

std::unique_ptr<Statement> Connection::prepare(const QString& sql) {
    requireUsable();
    const bool own = ownTransaction();
    if (own)
        startTransaction();
    try {
        std::unique_ptr<Statement> s(new Statement(*this, sql));
        if (own)
            commitTransaction();
        return s;
    } catch (...) {
        if (own)
            rollbackTransaction();
        throw;
    }
}

Statement& Connection::cached(const QString& sql) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        // The new statement is prepared before anything is evicted, so a failed prepare leaves the
        // cache untouched.
        std::unique_ptr<Statement> s = prepare(sql);
        // When full, the entry with the smallest lastUse, the one used longest ago, is dropped to
        // make room.
        if (m_cache.size() >= std::size_t(kCachedStatements)) {
            auto oldest = m_cache.begin();
            for (auto c = m_cache.begin(); c != m_cache.end(); ++c)
                if (c->second.lastUse < oldest->second.lastUse)
                    oldest = c;
            m_cache.erase(oldest);
        }
        it = m_cache.emplace(sql, CachedStatement{std::move(s), 0}).first;
    } else {
        // A cache hit skips prepare(), so the connection's usability is checked here instead.
        requireUsable();
    }
    // A counter stands for time: each use takes the next number, so larger means more recent.
    it->second.lastUse = ++m_cacheClock;
    return *it->second.statement;
}

void Connection::clearCache() {
    m_cache.clear();
    // The clock restarts with the emptied cache, so its numbers only compare entries made since.
    m_cacheClock = 0;
}

} // namespace fb
