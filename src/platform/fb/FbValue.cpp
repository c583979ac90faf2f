/*
 * Implements exact decimals, the conversions of Value and the strict parsing of date and time
 * texts. A Decimal is a 64-bit count of units with a scale: parse builds one from text, rescaled
 * moves it to another scale, and equality compares two decimals at the larger of their scales.
 * Value's whole-number and decimal conversions go through Decimal, so a value is accepted as whole
 * only when dropping its fraction loses nothing. parseTimestamp splits its text and hands the
 * parts to parseIsoDate and parseTime.
 */
#include "FbValue.h"

#include "platform/text/Text.h"

#include <QRegularExpression>
#include <limits>

namespace fb {

namespace {

// Eighteen decimal digits always fit in qint64, whose largest value has nineteen, so the digit
// string built in parse converts without overflow.
constexpr int kMaxDigits = 18;

// Exact for n up to 18, the widest scale that rescaled accepts.
qint64 pow10(int n) {
    qint64 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QString t = text.trimmed();
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString intPart = m.captured(2);
    QString fracPart = m.captured(3);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    // Leading zeros are stripped so they do not count towards the digit limit, and a lone "0" is
    // cleared so that "0.125" counts three digits, not four.
    while (intPart.size() > 1 && intPart.startsWith('0'))
        intPart.remove(0, 1);
    if (intPart == "0")
        intPart.clear();
    if (intPart.size() + fracPart.size() > kMaxDigits) {
        // Trailing zeros of the fraction carry no value; drop them before giving up.
        while (!fracPart.isEmpty() && fracPart.endsWith('0') && intPart.size() + fracPart.size() > kMaxDigits)
            fracPart.chop(1);
        if (intPart.size() + fracPart.size() > kMaxDigits)
            return std::nullopt;
    }
    // Example "-0.125": the integer part is empty and the fraction is "125", so units 125 and
    // scale 3, negated below to -125. "-0" leaves no digits and gives units 0.
    const QString digits = intPart + fracPart;
    Decimal d;
    d.scale = int(fracPart.size());
    d.units = digits.isEmpty() ? 0 : digits.toLongLong();
    if (m.captured(1) == "-")
        d.units = -d.units;
    return d;
}

QString Decimal::toString() const {
    const bool neg = units < 0;
    // Work on the magnitude as unsigned so that the smallest int64 does not overflow.
    quint64 mag = neg ? quint64(0) - quint64(units) : quint64(units);
    QString digits = QString::number(mag);
    if (scale > 0) {
        // Pads so that a digit stands before the point: units 5 with scale 3 becomes "0005" and
        // then "0.005".
        while (digits.size() <= scale)
            digits.prepend('0');
        digits.insert(digits.size() - scale, '.');
    }
    if (neg)
        digits.prepend('-');
    return digits;
}

std::optional<Decimal> Decimal::rescaled(int newScale) const {
    if (newScale < 0 || newScale > kMaxDigits)
        return std::nullopt;
    Decimal r;
    r.scale = newScale;
    if (newScale >= scale) {
        // Scaling up multiplies; the limits are divided by f first so the product cannot overflow.
        // Example: 125 at scale 3 to scale 5 gives f 100 and units 12500.
        const qint64 f = pow10(newScale - scale);
        if (units != 0 && (units > std::numeric_limits<qint64>::max() / f ||
                           units < std::numeric_limits<qint64>::min() / f))
            return std::nullopt;
        r.units = units * f;
        return r;
    }
    // Division truncates towards zero and the remainder keeps the sign of units, so the two tests
    // round half away from zero. Example: -125 at scale 3 to scale 2 gives q -12 and rem -5; -10
    // <= -10, so q becomes -13, that is "-0.13".
    const qint64 f = pow10(scale - newScale);
    qint64 q = units / f;
    const qint64 rem = units % f;
    if (rem * 2 >= f)
        ++q;
    else if (rem * 2 <= -f)
        --q;
    r.units = q;
    return r;
}

bool Decimal::operator==(const Decimal& o) const {
    if (scale == o.scale)
        return units == o.units;
    // Example: 1.5 (15, scale 1) and 1.50 (150, scale 2) both become 150 at scale 2 and are equal.
    // A side that cannot be rescaled makes the two unequal.
    const int s = std::max(scale, o.scale);
    const auto a = rescaled(s);
    const auto b = o.rescaled(s);
    return a && b && a->units == b->units;
}

QString fieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Char:
        return "CHAR";
    case FieldType::VarChar:
        return "VARCHAR";
    case FieldType::SmallInt:
        return "SMALLINT";
    case FieldType::Integer:
        return "INTEGER";
    case FieldType::BigInt:
        return "BIGINT";
    case FieldType::Numeric:
        return "NUMERIC";
    case FieldType::Float:
        return "FLOAT";
    case FieldType::Double:
        return "DOUBLE PRECISION";
    case FieldType::Date:
        return "DATE";
    case FieldType::Time:
        return "TIME";
    case FieldType::Timestamp:
        return "TIMESTAMP";
    case FieldType::TextBlob:
        return "BLOB SUB_TYPE TEXT";
    case FieldType::Blob:
        return "BLOB";
    case FieldType::Boolean:
        return "BOOLEAN";
    case FieldType::Unknown:
        break;
    }
    return "UNKNOWN";
}

QString Value::toString() const {
    struct V {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& s) const { return s; }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(const Decimal& d) const { return d.toString(); }
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(const QDate& d) const { return text::dateText(d); }
        QString operator()(const QTime& t) const { return text::timeText(t); }
        QString operator()(const QDateTime& t) const { return text::dateTimeText(t); }
        QString operator()(bool b) const { return b ? "T" : "F"; }
        // Binary values are read as UTF-8 text.
        QString operator()(const QByteArray& b) const { return QString::fromUtf8(b); }
    };
    return std::visit(V{}, m_v);
}

std::optional<Decimal> Value::toDecimal() const {
    if (auto p = std::get_if<Decimal>(&m_v))
        return *p;
    if (auto p = std::get_if<qint64>(&m_v))
        return Decimal{*p, 0};
    if (auto p = std::get_if<QString>(&m_v))
        return Decimal::parse(*p);
    // Only six fraction digits survive, so 0.1 becomes units 100000 at scale 6; finer digits are
    // rounded away by QString::number.
    if (auto p = std::get_if<double>(&m_v))
        return Decimal::parse(QString::number(*p, 'f', 6));
    return std::nullopt;
}

std::optional<qint64> Value::toInt64() const {
    if (auto p = std::get_if<qint64>(&m_v))
        return *p;
    if (auto p = std::get_if<double>(&m_v)) {
        // A double counts only when it is whole: 2.5 gives nothing.
        if (*p != qint64(*p))
            return std::nullopt;
        return qint64(*p);
    }
    const auto d = toDecimal();
    if (!d)
        return std::nullopt;
    const auto whole = d->rescaled(0);
    // The value is whole only when rounding it to scale 0 gives the same value back: "12.00" gives
    // 12, while "12.5" rounds to 13, which differs, and gives nothing.
    if (!whole || !(Decimal{whole->units, 0} == *d))
        return std::nullopt;
    return whole->units;
}

std::optional<double> Value::toDouble() const {
    if (auto p = std::get_if<double>(&m_v))
        return *p;
    if (auto p = std::get_if<qint64>(&m_v))
        return double(*p);
    if (auto p = std::get_if<Decimal>(&m_v))
        return p->toString().toDouble();
    if (auto p = std::get_if<QString>(&m_v)) {
        bool ok = false;
        const double d = p->trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

QDate Value::toDate() const {
    if (auto p = std::get_if<QDate>(&m_v))
        return *p;
    if (auto p = std::get_if<QDateTime>(&m_v))
        return p->date();
    // Text that is not a date gives an invalid QDate, not an error.
    if (auto p = std::get_if<QString>(&m_v))
        return parseIsoDate(*p).value_or(QDate());
    return {};
}

bool Value::operator==(const Value& o) const {
    // Values are equal only when they hold the same kind, so Value(1) differs from
    // Value(Decimal{1, 0}).
    return m_v == o.m_v;
}

std::optional<QDate> parseIsoDate(const QString& text) {
    // The back-reference makes both separators the same, so "2024-02/29" is refused. QDate then
    // refuses impossible days.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> parseTime(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,4}))?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int ms = 0;
    if (!m.captured(4).isEmpty())
        ms = (m.captured(4) + "000").left(3).toInt();
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> parseTimestamp(const QString& text) {
    const QString t = text.trimmed();
    // The first blank or "T" separates the date from the time. Without either, the timestamp falls
    // at midnight: "2024-02-29T13:05" gives 13:05 on that day.
    const qsizetype sep = t.indexOf(QRegularExpression("[ T]"));
    const auto d = parseIsoDate(sep < 0 ? t : t.left(sep));
    if (!d)
        return std::nullopt;
    if (sep < 0)
        return QDateTime(*d, QTime(0, 0));
    const auto tm = parseTime(t.mid(sep + 1));
    if (!tm)
        return std::nullopt;
    return QDateTime(*d, *tm);
}

} // namespace fb
