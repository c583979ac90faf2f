#pragma once
// A range of registered form numbers given as a first number and a count, without widgets.
//
// The first number is split at its last character that is not a digit: the part up to and
// including it is kept as the prefix, the trailing digits are counted on. A first number of digits
// only has no prefix. Each number of the range is the prefix followed by (the trailing digits + k),
// padded with leading "0" to the count of those digits; a number that needs more digits is not cut
// (1 + 99 gives 100, 999 + 1 gives 1000). Any length is counted exactly (no overflow).
//
// Numbers are compared as a prefix and a value: "050" and "50" are one number, "A050" another.

#include <QString>
#include <QStringList>
#include <optional>

namespace records {

inline const QString kCountNotNumber = QStringLiteral("張數輸入錯誤，請輸入數字");
inline const QString kNoDigits = QStringLiteral("您沒有輸入數值");
// The advice when the last number comes out longer than the first one.
inline const QString kPaddingAdvice = QStringLiteral("假設要登錄1~100號，為了讓票號的長度(位數)一致，") +
                                      " \n\r" + QStringLiteral("票號起號應輸入'001'(補2個00)");

// Decimal digit strings of any length.
QString addToDigits(const QString& digits, qint64 add); // digits + add, add >= 0, no padding
int compareDigits(const QString& a, const QString& b);  // by value: < 0, 0, > 0

struct FormNoRange {
    QString first;  // the trimmed first number
    QString prefix; // up to and including its last character that is not a digit
    QString digits; // its trailing digits, as typed
    qint64 count = 0;
    QString last; // the last number

    // The last number is longer than the first: the padding advice applies.
    bool lengthAdvice() const { return last.size() != first.size(); }
    // Number k (0 ... count - 1) of the range.
    QString code(qint64 k) const;
    QStringList codes() const;
    // The value of the trailing digits of the last number.
    QString lastValue() const { return addToDigits(digits, count - 1); }
    // Whether the two ranges share a number (same prefix, overlapping values).
    bool overlaps(const FormNoRange& other) const;
    // The codes of the range grouped by length: within one length the codes are consecutive
    // texts, so the range is exactly the union of these text intervals of equal length.
    struct TextInterval {
        int length = 0;
        QString low;
        QString high;
    };
    QList<TextInterval> textIntervals() const;
};

struct FormNoReading {
    std::optional<FormNoRange> range;
    QString error; // kCountNotNumber or kNoDigits when there is no range
};

// Reads a first number and a count as typed (both trimmed). The count must be a whole number of
// at least 1 (ASCII digits); the first number must end in a digit.
FormNoReading readFormNoRange(const QString& first, const QString& count);

} // namespace records
