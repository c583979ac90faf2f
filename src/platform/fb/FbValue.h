#pragma once
// Typed values that travel between the program and the database: exact decimals (NUMERIC as a
// scaled 64-bit integer, never a double), texts, dates and times, and NULL.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>
#include <variant>

namespace fb {

// An exact decimal number: units / 10^scale.
struct Decimal {
    qint64 units = 0;
    int scale = 0;

    // Parses "12", "-0.125", "+3.50" (blanks around are ignored). No exponent, no grouping.
    // Returns nothing for anything else or when the value does not fit 18 digits.
    static std::optional<Decimal> parse(const QString& text);
    // Plain decimal text with exactly `scale` fraction digits: "12.50", "-0.13", "7".
    QString toString() const;
    // The same value with a new scale (more digits: exact; fewer: rounded half away from zero).
    // Returns nothing when the result does not fit.
    std::optional<Decimal> rescaled(int newScale) const;
    bool operator==(const Decimal& o) const;
};

enum class FieldType {
    Unknown,
    Char,
    VarChar,
    SmallInt,
    Integer,
    BigInt,
    Numeric, // SMALLINT/INTEGER/BIGINT storage with a scale
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    TextBlob,
    Blob,
    Boolean,
};

QString fieldTypeName(FieldType t);

// A column of a result, or a parameter of a statement.
struct Field {
    QString name;     // the alias as the statement names it
    QString relation; // the table it comes from, if any
    FieldType type = FieldType::Unknown;
    int scale = 0;      // fraction digits for Numeric
    int charLength = 0; // characters for Char/VarChar
    bool nullable = true;
};

class Value {
public:
    using Storage = std::variant<std::monostate, QString, qint64, Decimal, double, QDate, QTime, QDateTime,
                                 bool, QByteArray>;

    Value() = default;
    Value(const QString& s) : m_v(s) {}
    Value(const char* s) : m_v(QString::fromUtf8(s)) {}
    Value(qint64 i) : m_v(i) {}
    Value(int i) : m_v(qint64(i)) {}
    Value(Decimal d) : m_v(d) {}
    Value(double d) : m_v(d) {}
    Value(const QDate& d) : m_v(d) {}
    Value(const QTime& t) : m_v(t) {}
    Value(const QDateTime& t) : m_v(t) {}
    Value(bool b) : m_v(b) {}
    Value(const QByteArray& b) : m_v(b) {}
    static Value null() { return Value(); }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    const Storage& storage() const { return m_v; }

    // Text form: dates "yyyy/MM/dd", times "hh:mm:ss", timestamps "yyyy/MM/dd hh:mm:ss",
    // decimals with their scale, booleans "T"/"F"; NULL gives "".
    QString toString() const;
    // Whole numbers (and decimals without fraction, and numeric texts); nothing otherwise.
    std::optional<qint64> toInt64() const;
    std::optional<Decimal> toDecimal() const;
    std::optional<double> toDouble() const;
    QDate toDate() const;

    bool operator==(const Value& o) const;

private:
    Storage m_v;
};

using Row = QList<Value>;

// Strict parsing of date and time texts as they reach the database layer. Dates are Gregorian,
// year first, with "-", "/" or "." between the parts: "2024-02-29", "2024/2/9". Anything else,
// and impossible dates such as "2024-02-30", give nothing.
std::optional<QDate> parseIsoDate(const QString& text);
std::optional<QTime> parseTime(const QString& text);
std::optional<QDateTime> parseTimestamp(const QString& text);

} // namespace fb
