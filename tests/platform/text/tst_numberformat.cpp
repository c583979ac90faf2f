// Numbers by picture: the grid's amounts and the report pictures, rounding, grouping, signs.

#include "platform/text/NumberFormat.h"

#include <QtTest>

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void wholeNumbers();
};

void TestNumberFormat::pictures_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    // Each row holds a value, a picture and the expected text; "#,##0.##" shows at most two
    // decimals and drops trailing zeros, so 999.999 rounds up to "1,000", and -0.001 rounds to
    // zero and loses its sign.
    const QList<std::array<const char*, 3>> rows{
        {"0", "#,##0.##", "0"},
        {"0.00", "#,##0.##", "0"},
        {"1234567.50", "#,##0.##", "1,234,567.5"},
        {"1234.05", "#,##0.##", "1,234.05"},
        {"999.999", "#,##0.##", "1,000"},
        {"0.5", "#,##0.##", "0.5"},
        {"-1234.25", "#,##0.##", "-1,234.25"},
        {"-0.001", "#,##0.##", "0"},
        {"100", "#,##0.##", "100"},
        {"1234.5", "#,##0", "1,235"},
        {"1234.49", "#,##0", "1,234"},
        {"-1234.5", "#,##0", "-1,235"},
        {"999", "#,##0", "999"},
        {"1000", "#,##0", "1,000"},
        {"0", "$#,###0", "$0"},
        {"12345678", "$#,###0", "$12,345,678"},
        {"2500.75", "$#,##0", "$2,501"},
        {"2500.75", "$#,##0-", "$2,501-"},
        {"-2500", "$#,##0-", "-$2,500-"},
        {"0", "$#,##0-", "$0-"},
        {"5", "0.00", "5.00"},
        {"5.1", "#.0#", "5.1"},
    };
    // The row name joins value and picture, and toUtf8 supplies the byte string that newRow takes.
    for (const auto& r : rows)
        QTest::newRow(QString("%1 %2").arg(r[0], r[1]).toUtf8()) << r[0] << r[1] << QString::fromUtf8(r[2]);
}

void TestNumberFormat::pictures() {
    QFETCH(QString, value);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    // The value must parse as a decimal, or the row fails before any formatting.
    const std::optional<fb::Decimal> d = fb::Decimal::parse(value);
    QVERIFY(d);
    QCOMPARE(text::formatNumber(*d, picture), expected);
}

void TestNumberFormat::wholeNumbers() {
    // The qint64 overload follows the same picture rules as the decimal one.
    QCOMPARE(text::formatNumber(qint64(1234567), "#,##0"), QString("1,234,567"));
    QCOMPARE(text::formatNumber(qint64(-7), "#,##0.##"), QString("-7"));
}

QTEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
