// The small text rules: trimming that keeps the full-width space, and the one reader of decimal
// and whole numbers.

#include "platform/text/Text.h"

#include <QtTest>

// Covers trimming, then table-driven checks of readDecimal and readInteger.
class TestText : public QObject {
    Q_OBJECT
private slots:
    void trimmedKeepsFullWidthSpace();
    void decimals_data();
    void decimals();
    void integers_data();
    void integers();
};

void TestText::trimmedKeepsFullWidthSpace() {
    // ASCII blanks go, including tab, CR and LF.
    QCOMPARE(text::trimmed(" \t12 \r\n"), QString("12"));
    // U+3000 is kept at both ends while the trailing ASCII space is removed.
    QCOMPARE(text::trimmed(QString::fromUtf16(u"\u3000台北\u3000 ")),
             QString::fromUtf16(u"\u3000台北\u3000"));
    // Input made only of blanks trims to nothing.
    QCOMPARE(text::trimmed("   "), QString());
}

void TestText::decimals_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("integer");
    QTest::addColumn<QString>("fraction");
    // The expected columns are the sign, the integer digits without leading zeros, and the
    // fraction digits exactly as typed, trailing zeros included.
    QTest::newRow("whole") << "12345" << true << false << "12345"
                           << "";
    QTest::newRow("fraction") << "12.50" << true << false << "12"
                              << "50";
    QTest::newRow("leading zeros") << "007.10" << true << false << "7"
                                   << "10";
    // A zero integer part is kept as no digits at all, so "0" gives empty integer and fraction.
    QTest::newRow("zero") << "0" << true << false << ""
                          << "";
    // The minus sign is kept on a zero value, and the fraction keeps its two zeros.
    QTest::newRow("minus zero") << "-0.00" << true << true << ""
                                << "00";
    QTest::newRow("plus") << "+3" << true << false << "3"
                          << "";
    QTest::newRow("point first") << ".5" << true << false << ""
                                 << "5";
    QTest::newRow("point last") << "5." << true << false << "5"
                                << "";
    // The digits are kept as text, so a value longer than 64 bits still reads.
    QTest::newRow("long") << "123456789012345678901234.5" << true << false << "123456789012345678901234"
                          << "5";
    QTest::newRow("empty") << "" << false << false << ""
                           << "";
    QTest::newRow("point only") << "." << false << false << ""
                                << "";
    QTest::newRow("sign only") << "-" << false << false << ""
                               << "";
    // readDecimal does not trim, so a leading blank makes the text invalid.
    QTest::newRow("blank around") << " 12" << false << false << ""
                                  << "";
    QTest::newRow("separator") << "1,000" << false << false << ""
                               << "";
    QTest::newRow("exponent") << "1e5" << false << false << ""
                              << "";
    QTest::newRow("two points") << "1.2.3" << false << false << ""
                                << "";
    QTest::newRow("two signs") << "--1" << false << false << ""
                               << "";
    // Full-width digits are refused here, unlike in the date reader.
    QTest::newRow("full-width digits") << "１２" << false << false << ""
                                       << "";
    QTest::newRow("letter") << "12a" << false << false << ""
                            << "";
}

void TestText::decimals() {
    QFETCH(QString, in);
    QFETCH(bool, ok);
    QFETCH(bool, negative);
    QFETCH(QString, integer);
    QFETCH(QString, fraction);
    const std::optional<text::DecimalText> d = text::readDecimal(in);
    QCOMPARE(d.has_value(), ok);
    if (!ok)
        return;
    QCOMPARE(d->negative, negative);
    QCOMPARE(d->integer, integer);
    QCOMPARE(d->fraction, fraction);
    // isWhole holds when every fraction digit is 0, which includes an empty fraction.
    QCOMPARE(d->isWhole(), fraction.count('0') == fraction.size());
    // isZero needs both no integer digits and a whole value, so "-0.00" counts as zero.
    QCOMPARE(d->isZero(), integer.isEmpty() && d->isWhole());
}

void TestText::integers_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("whole") << "170" << true << qint64(170);
    QTest::newRow("negative") << "-3" << true << qint64(-3);
    QTest::newRow("leading zeros") << "+007" << true << qint64(7);
    QTest::newRow("zero") << "000" << true << qint64(0);
    // 2^63 − 1 is the largest value accepted; the next row is one past it and must fail.
    QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("beyond 64 bits") << "9223372036854775808" << false << qint64(0);
    // A trailing point is refused for a whole number, though readDecimal accepts "5.".
    QTest::newRow("point") << "5." << false << qint64(0);
    QTest::newRow("fraction") << "5.0" << false << qint64(0);
    QTest::newRow("blank") << "5 " << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
}

void TestText::integers() {
    QFETCH(QString, in);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    const std::optional<qint64> v = text::readInteger(in);
    QCOMPARE(v.has_value(), ok);
    // The value is compared only when a number was expected.
    if (ok)
        QCOMPARE(*v, value);
}

QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
