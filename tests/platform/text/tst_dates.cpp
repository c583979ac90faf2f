// The one reader of keyed-in dates: Minguo and Gregorian years, every separator form, dates that
// do not exist (leap days judged on the Gregorian year), and the texts written back.

#include "platform/text/Dates.h"
#include "platform/text/Text.h"

#include <QtTest>

using text::Calendar;

// Each slot named with "_data" fills a table of rows and its partner slot without the suffix runs
// once per row, reading the columns back with QFETCH; texts takes no table.
class TestDates : public QObject {
    Q_OBJECT
private slots:
    void valid_data();
    void valid();
    void refused_data();
    void refused();
    void compact_data();
    void compact();
    void texts();
};

void TestDates::valid_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("minguo");
    QTest::newRow("Gregorian slashes") << "2015/8/31" << QDate(2015, 8, 31) << false;
    QTest::newRow("Gregorian padded") << "2024/05/01" << QDate(2024, 5, 1) << false;
    QTest::newRow("Gregorian dashes") << "2015-08-31" << QDate(2015, 8, 31) << false;
    QTest::newRow("Gregorian 年月日") << "2015年8月31日" << QDate(2015, 8, 31) << false;
    // A Minguo year maps to Gregorian by adding 1911, so 113 becomes 2024 and 104 becomes 2015;
    // the third column records which calendar the reader decided on.
    QTest::newRow("Minguo three digits") << "113/4/15" << QDate(2024, 4, 15) << true;
    QTest::newRow("Minguo dashes") << "104-8-31" << QDate(2015, 8, 31) << true;
    QTest::newRow("Minguo 年月日") << "113年4月15日" << QDate(2024, 4, 15) << true;
    QTest::newRow("Minguo 年月 without 日") << "113年4月15" << QDate(2024, 4, 15) << true;
    // A two-digit year is read as Minguo 12, so 12 + 1911 gives 1923.
    QTest::newRow("Minguo two digits, not 3916") << "12/1/5" << QDate(1923, 1, 5) << true;
    QTest::newRow("Minguo one digit") << "1/1/1" << QDate(1912, 1, 1) << true;
    // The leading zero still makes three digits, and Minguo 99 is read as 99 + 1911 = 2010.
    QTest::newRow("Minguo leading zero") << "099/12/31" << QDate(2010, 12, 31) << true;
    QTest::newRow("blanks around") << "  113/4/15 " << QDate(2024, 4, 15) << true;
    // Full-width digits and the full-width slash read the same as their ASCII forms.
    QTest::newRow("full-width") << "１１３／４／１５" << QDate(2024, 4, 15) << true;
    // Leap days: Minguo 113 is 2024, 89 is 2000 (divisible by 400), 1 is 1912, 101 is 2012.
    QTest::newRow("leap 2024") << "2024/2/29" << QDate(2024, 2, 29) << false;
    QTest::newRow("leap Minguo 113") << "113/2/29" << QDate(2024, 2, 29) << true;
    QTest::newRow("leap Minguo 89") << "89/2/29" << QDate(2000, 2, 29) << true;
    QTest::newRow("leap Minguo 1") << "1/2/29" << QDate(1912, 2, 29) << true;
    QTest::newRow("leap Minguo 101") << "101-2-29" << QDate(2012, 2, 29) << true;
}

void TestDates::valid() {
    QFETCH(QString, in);
    QFETCH(QDate, date);
    QFETCH(bool, minguo);
    // The second argument names the field, and refused readings must quote it in their error.
    const text::DateReading r = text::readDate(in, "發票日期");
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.date, date);
    QCOMPARE(r.calendar == Calendar::Minguo, minguo);
}

void TestDates::refused_data() {
    QTest::addColumn<QString>("in");
    // Every row here must fail, and the error must name both the field and the trimmed input.
    QTest::newRow("no such day, Minguo") << "113/2/30";
    QTest::newRow("no leap day 2023") << "2023/2/29";
    QTest::newRow("no leap day Minguo 112") << "112/2/29";
    // Minguo 189 is 2100, which is divisible by 100 but not by 400, so it has no 29 February.
    QTest::newRow("no leap day Minguo 189 (2100)") << "189/2/29";
    QTest::newRow("no leap day 1900") << "1900-2-29";
    QTest::newRow("month 13") << "113/13/1";
    QTest::newRow("day 0") << "113/1/0";
    QTest::newRow("April 31") << "2024/4/31";
    // Minguo years start at 1, so year 0 has no date.
    QTest::newRow("Minguo year 0") << "0/1/1";
    // Four digits make a Gregorian year, and 113 is below 1000, so it is refused.
    QTest::newRow("four-digit year below 1000") << "0113/4/15";
    QTest::newRow("five-digit year") << "20240/4/15";
    // A month of three digits is refused even when its value, 4, is in range.
    QTest::newRow("three-digit month") << "113/004/15";
    QTest::newRow("mixed separators") << "2024/4-15";
    QTest::newRow("dots") << "2024.4.15";
    QTest::newRow("two parts") << "113/4";
    QTest::newRow("trailing text") << "113/4/15x";
    // The 年 form may not be mixed with slashes inside one date.
    QTest::newRow("年 with slashes") << "113年4/15";
    QTest::newRow("words") << "即期";
    QTest::newRow("empty") << "";
}

void TestDates::refused() {
    QFETCH(QString, in);
    const text::DateReading r = text::readDate(in, "發票日期");
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains("發票日期"), qPrintable(r.error));
    QVERIFY2(r.error.contains(text::trimmed(in)), qPrintable(r.error));
}

void TestDates::compact_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QDate>("date");
    // Seven digits are a three-digit Minguo year followed by MMDD: 1130415 splits into 113, 04 and
    // 15, giving 2024-04-15.
    QTest::newRow("Minguo seven digits") << "1130415" << QDate(2024, 4, 15);
    QTest::newRow("Gregorian eight digits") << "20240415" << QDate(2024, 4, 15);
    QTest::newRow("Minguo leap day") << "1130229" << QDate(2024, 2, 29);
    QTest::newRow("no such day") << "1130230" << QDate();
    // Six digits fit neither the seven-digit Minguo form nor the eight-digit Gregorian form.
    QTest::newRow("six digits") << "130415" << QDate();
    // The compact reader takes digits only, so a separated date is refused here, although readDate
    // accepts it.
    QTest::newRow("separators") << "113/4/15" << QDate();
}

void TestDates::compact() {
    QFETCH(QString, in);
    QFETCH(QDate, date);
    const text::DateReading r = text::readCompactDate(in, "日期");
    QCOMPARE(r.date, date);
    // A row with an invalid expected date must come back with an error, and a valid one with no
    // error.
    QCOMPARE(r.error.isEmpty(), date.isValid());
}

void TestDates::texts() {
    const QDate d(2015, 8, 31);
    // 2015 − 1911 = 104.
    QCOMPARE(text::minguoYear(d), 104);
    // With no separators given, the text uses "/" and writes month and day without padding.
    QCOMPARE(text::minguoDateText(d), QString("104/8/31"));
    QCOMPARE(text::minguoDateText(d, "年", "月", "日"), QString("104年8月31日"));
    QCOMPARE(text::gregorianDateText(QDate(2024, 5, 1), "-", "-"), QString("2024-5-1"));
    // The compact text pads the year to three digits and the month and day to two, so 1923 gives
    // year 12, written "012", and the result is "0120105".
    QCOMPARE(text::minguoCompactText(QDate(2024, 4, 5)), QString("1130405"));
    QCOMPARE(text::minguoCompactText(QDate(1923, 1, 5)), QString("0120105"));
    QCOMPARE(text::gregorianCompactText(QDate(2024, 4, 5)), QString("20240405"));
    // Minguo years start on 1912-01-01.
    QVERIFY(text::hasMinguoYear(QDate(1912, 1, 1)));
    QVERIFY(!text::hasMinguoYear(QDate(1911, 12, 31)));
    QVERIFY(!text::hasMinguoYear(QDate(1900, 1, 1)));
    QVERIFY(!text::hasMinguoYear(QDate()));
}

// QTEST_APPLESS_MAIN runs the tests without an application object, because nothing here needs
// widgets or events.
QTEST_APPLESS_MAIN(TestDates)
#include "tst_dates.moc"
