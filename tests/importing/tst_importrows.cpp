// The import without a window on the demo database: every kind of file gives the same key-in
// source rows, refusals name row, column and reason and keep the previous import, form numbers
// both ways, dates per field, the single-row print files only its own records, the sample.

#include "../records/RecordsFixture.h"
#include "importing/ImportRows.h"
#include "platform/base/Error.h"
#include "platform/text/Text.h"
#include "records/PrintRecords.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace testsupport;

namespace {

QString dataFile(const QString& name) {
    return QStringLiteral(QUILLON_TESTS_DIR "/importing/data/") + name;
}

// Returns the message of a quillon::Error thrown by f, or an empty string when nothing is thrown;
// any other exception passes straight through.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const quillon::Error& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestImportRows : public QObject, public RecordsFixture {
    Q_OBJECT
    QString m_import;

    // Reads DSTSRC in ITEM_NO order as strings, with NULL read as an empty QString, so whole rows
    // can be compared as string lists.
    QList<QStringList> sourceRows() {
        QList<QStringList> out;
        for (const fb::Row& r :
             db().execute("SELECT ITEM_NO, A1, A2, A3, A4 FROM DSTSRC ORDER BY ITEM_NO").rows) {
            QStringList line;
            for (const fb::Value& v : r)
                line << (v.isNull() ? QString() : v.toString());
            out << line;
        }
        return out;
    }
    // Copies go under "sub", so IF_NAME is stored with that folder in front. The optional name may
    // itself contain folders, which is why the copy's parent folder is created. Any earlier copy
    // is removed because QFile::copy will not overwrite.
    QString copyIn(const QString& name, const QString& as = {}) {
        const QString target = m_import + "/sub/" + (as.isEmpty() ? name : as);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(dataFile(name), target))
            qWarning() << "cannot copy" << name;
        return target;
    }
    // Takes the layout from the template that is selected at the time, and imports relative to
    // m_import, which is the base folder IF_NAME is stored against.
    importing::ImportedRows importDemo(const QString& file) {
        const importing::ImportLayout layout = importing::importLayout(*m_dm);
        return importing::importFile(*m_dm, layout, file, 1, m_import);
    }
    void writeText(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // Runs once, so imports and template changes made by one test remain for the tests after it.
    void initTestCase() {
        startUp();
        QVERIFY(!QTest::currentTestFailed());
        m_import = importing::importFolder(m_dir);
        records::installPrintRecords(*m_prt);
    }
    // Runs before each test and selects the demo again, because some tests select other templates.
    void init() { QVERIFY(select("TWDEMO01")); }

    // The same rows in every format, with text files in UTF-8, UTF-8 with a BOM, UTF-16 and Big5.
    void everyFileGivesTheSameRows_data() {
        QTest::addColumn<QString>("file");
        for (const QString f : {"rows.xlsx", "rows.xls", "rows.csv", "rows-utf8.txt", "rows-utf8bom.txt",
                                "rows-utf16.txt", "rows-big5.txt"})
            QTest::newRow(qPrintable(f)) << f;
    }
    void everyFileGivesTheSameRows() {
        QFETCH(QString, file);
        const importing::ImportedRows rows = importDemo(copyIn(file));
        QCOMPARE(rows.headers.first(), QString("序號"));
        // Sheet row numbers of the data rows; the headings occupy row 1.
        QCOMPARE(rows.sheetRows, (QList<int>{2, 3}));
        // The row with an empty first cell ends the rows: the one after it is not read.
        QCOMPARE(sourceRows(), (QList<QStringList>{{"1", "王小明", "12345", "2015/8/23", "00123"},
                                                   {"2", "O'Brien", "42", "2024/2/29", "007"}}));
        // IF_NAME holds the path relative to the import folder, with a backslash as the separator.
        QCOMPARE(text::trimmed(one("SELECT FIRST 1 IF_NAME FROM FORM WHERE FORMNO = 'TWDEMO01'")),
                 "sub\\" + file);
    }

    // A refused file changes nothing: the previous import stays, IF_NAME too.
    void refusalsNameRowColumnAndReason_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("says");
        // The headings plus one valid row at sheet row 2, so each bad line added after it is sheet
        // row 3.
        const QByteArray head = "序號\t受款人\t金額\t發票日期\t附註\n1\t甲\t1\t2024/1/1\t\n";
        QTest::newRow("item number not whole") << head + "2.5\t乙\t2\t2024/1/2\t\n"
                                               << QStringList{"第 3 列 A 欄", "2.5", "不是整數"};
        QTest::newRow("item number text") << head + "二\t乙\t2\t2024/1/2\t\n"
                                          << QStringList{"第 3 列 A 欄", "不是整數"};
        // Item 1 repeats at sheet row 4, so the message names row 4 and the earlier row 2.
        QTest::newRow("item number repeated") << head + "7\t乙\t2\t2024/1/2\t\n1\t丙\t3\t2024/1/3\t\n"
                                              << QStringList{"第 4 列 A 欄", "第 2 列", "重複"};
        // 129 characters is one over the 128 that column E (附註) allows.
        QTest::newRow("too long for its column")
            << head + "2\t乙\t2\t2024/1/2\t" + QByteArray(129, 'x') + "\n"
            << QStringList{"第 3 列 E 欄", "附註", "太長", "128"};
    }
    void refusalsNameRowColumnAndReason() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, says);
        // A good import is made first, so that there is a previous import the refusal must leave
        // in place.
        importDemo(copyIn("rows.xlsx"));
        const QString path = m_import + "/bad.txt";
        writeText(path, text);
        const QString error = errorOf([&] { importDemo(path); });
        for (const QString& s : says)
            QVERIFY2(error.contains(s), qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(sourceRows().size(), 2);
        QCOMPARE(sourceRows().first().at(1), QString("王小明"));
        QCOMPARE(text::trimmed(one("SELECT FIRST 1 IF_NAME FROM FORM WHERE FORMNO = 'TWDEMO01'")),
                 QString("sub\\rows.xlsx"));
    }

    // "sub\\" (4) plus 32 folder characters, "/" and a 34-character file name gives 71 characters.
    // Only the last 40 are stored, so the file name survives.
    void longPathCutToFit() {
        const QString name =
            QString("很長的資料夾名稱").repeated(4) + "/" + QString("x").repeated(30) + ".txt";
        const QString path = copyIn("rows-utf8.txt", name);
        importDemo(path);
        const QString stored =
            text::trimmed(one("SELECT FIRST 1 IF_NAME FROM FORM WHERE FORMNO = 'TWDEMO01'"));
        QCOMPARE(stored.size(), 40);
        QVERIFY(stored.endsWith(QString("x").repeated(30) + ".txt"));
    }

    void counting_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("numbers");
        // The digit run is counted with carry and keeps its width; any text in front of it is
        // kept.
        QTest::newRow("whole") << "0098" << QStringList{"0098", "0099", "0100"};
        QTest::newRow("prefix") << "AB-0999" << QStringList{"AB-0999", "AB-1000", "AB-1001"};
        QTest::newRow("grows past nines") << "99" << QStringList{"99", "100", "101"};
        // Twenty digits lie past the signed 64-bit range, yet they still count with carry.
        QTest::newRow("long") << "X12345678901234567899"
                              << QStringList{"X12345678901234567899", "X12345678901234567900",
                                             "X12345678901234567901"};
    }
    void counting() {
        QFETCH(QString, start);
        QFETCH(QStringList, numbers);
        QCOMPARE(importing::countFrom(start, 3), numbers);
    }
    void countingNeedsDigits() {
        // The digits must end the text: "AB12C" is refused just as a blank start number is.
        QCOMPARE(errorOf([] { importing::countFrom("AB12C", 2); }), importing::kNoDigits);
        QCOMPARE(errorOf([] { importing::countFrom("  ", 2); }), importing::kNoDigits);
    }

    // Form numbers go into the form-number field's column: counted from a start number, or the
    // account's registered blank numbers; a template without the field is left untouched.
    void formNumbersBothWays() {
        addFieldTemplate("IMP1", {{"受款人", 1, 1}, {"號碼", 2, 2}, {"日期", 3, 3, "DATE1"}});
        addFieldTemplate("IMP2", {{"受款人", 1, 1}, {"號碼", 2, 2}}, true);
        markFormCodeField("IMP1", 2);
        markFormCodeField("IMP2", 2);
        addAccount("ACC1", "ORG1", "青嵐");
        registerNumbers("IMP2", "ACC1", "ORG1", 5, 6);
        const QString path = m_import + "/n.txt";
        // Item 3 is read first and holds "舊", and item 1 is empty. Numbering follows ITEM_NO order
        // and overwrites both cells.
        writeText(path, "序號\t受款人\t號碼\n3\t甲\t舊\n1\t乙\t\n");

        QVERIFY(selectFor("IMP1", "ACC1"));
        TFormDataDPLib lib(*m_dm);
        importing::ImportLayout layout = importing::importLayout(*m_dm);
        QCOMPARE(layout.formCodeField, 2);
        importing::importFile(*m_dm, layout, path, 1, m_import);
        // Returns the start number it used; the result is empty when the template has no
        // form-number field.
        QCOMPARE(importing::assignFormNumbers(*m_dm, lib, layout, "N-08"), QString("N-08"));
        QCOMPARE(column("DSTSRC", "A2"), (QStringList{"N-08", "N-09"})); // ITEM_NO 1, then 3

        QVERIFY(selectFor("IMP2", "ACC1"));
        layout = importing::importLayout(*m_dm);
        QVERIFY(layout.registeredNumbers);
        importing::importFile(*m_dm, layout, path, 1, m_import);
        importing::assignFormNumbers(*m_dm, lib, layout, "N-08");
        // A template with registered numbers ignores the start number "N-08" and takes 5 and 6,
        // padded to six digits.
        QCOMPARE(column("DSTSRC", "A2"), (QStringList{"000005", "000006"}));
        writeText(path, "序號\t受款人\t號碼\n1\t甲\t\n2\t乙\t\n3\t丙\t\n");
        importing::importFile(*m_dm, layout, path, 1, m_import);
        // Three rows, with only 5 and 6 registered, are refused with kTooFewNumbers.
        QCOMPARE(errorOf([&] { importing::assignFormNumbers(*m_dm, lib, layout, {}); }),
                 TFormDataDPLib::kTooFewNumbers);

        QVERIFY(select("TWDEMO01"));
        layout = importing::importLayout(*m_dm);
        QCOMPARE(layout.formCodeField, 0);
        importDemo(copyIn("rows.xlsx"));
        QCOMPARE(importing::assignFormNumbers(*m_dm, lib, layout, "100"), QString());
        // The demo has no form-number field, so A2 keeps the imported amounts.
        QCOMPARE(column("DSTSRC", "A2"), (QStringList{"12345", "42"}));
    }

    // IF_HANDLE: "0" ... "3" as stored; anything else reads as 0, and opening stores "0" for an
    // empty one or one after "9".
    void dateTypes() {
        QCOMPARE(importing::dateTypeOf("2"), 2);
        // "7" lies outside 0 to 3, so it reads as 0, just as "F" does.
        QCOMPARE(importing::dateTypeOf("7"), 0);
        QCOMPARE(importing::dateTypeOf("F"), 0);
        db().execute("UPDATE FORM SET IF_HANDLE = 'F' WHERE FORMNO = 'TWDEMO01'");
        QCOMPARE(importing::normaliseDateType(*m_dm), 0);
        QCOMPARE(text::trimmed(one("SELECT FIRST 1 IF_HANDLE FROM FORM WHERE FORMNO = 'TWDEMO01'")),
                 QString("0"));
        // Stored and then read back through the layout; it is reset to 0 afterwards because later
        // tests print the demo with its own format.
        importing::storeDateType(*m_dm, 2);
        QCOMPARE(importing::importLayout(*m_dm).dateType, 2);
        importing::storeDateType(*m_dm, 0);
    }

    // IF_HANDLE 2: 104/8/23 in the date field (kept in a DATE column) prints as 2015/8/23; a date
    // the parser refuses stops the print before anything prints, naming the row and the field.
    void datesPerField() {
        const QString path = m_import + "/d.txt";
        writeText(path, "序號\t受款人\t金額\t發票日期\n1\t甲\t5\t104/8/23\n");
        importDemo(path);
        TFormDataDPLib lib(*m_dm);
        importing::ImportPrint print;
        print.dateType = 2;
        print.request.pdfFile = m_dir + "/dates.pdf";
        QCOMPARE(importing::printImported(*m_dm, *m_prt, lib, print), 1);
        // DST holds the text as printed: the year 104 comes out as 2015, which is 1911 later.
        QCOMPARE(text::trimmed(one("SELECT A3 FROM DST")), QString("2015/8/23"));

        // Item 9 has month 13, so the whole print is refused, even though item 1 is valid.
        writeText(path, "序號\t受款人\t金額\t發票日期\n1\t甲\t5\t104/8/23\n9\t乙\t6\t104/13/40\n");
        importDemo(path);
        const QString pdf = m_dir + "/baddate.pdf";
        // The count is taken before the refused print, to show that it adds no records at all.
        const int records = one("SELECT COUNT(*) FROM DSTRECORD").toInt();
        print.request.pdfFile = pdf;
        const QString error = errorOf([&] { importing::printImported(*m_dm, *m_prt, lib, print); });
        QVERIFY2(error.contains("序號 9") && error.contains("發票日期"), qPrintable(error));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD").toInt(), records);
    }

    // "單筆": one form, and the saved key-in row of that row only.
    void singleRowFilesItsOwnRecord() {
        importDemo(copyIn("rows.xlsx"));
        db().execute("DELETE FROM DSTRECORD");
        TFormDataDPLib lib(*m_dm);
        importing::ImportPrint print;
        print.all = false;
        // item selects ITEM_NO 2 (O'Brien), not a grid position.
        print.item = 2;
        print.request.pdfFile = m_dir + "/single.pdf";
        QCOMPARE(importing::printImported(*m_dm, *m_prt, lib, print), 1);
        QCOMPARE(readPdf(print.request.pdfFile).size(), 1);
        QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), QString("1"));
        QCOMPARE(one("SELECT A1 FROM DSTRECORD"), QString("O'Brien"));

        print.all = true;
        print.request.pdfFile = m_dir + "/all.pdf";
        QCOMPARE(importing::printImported(*m_dm, *m_prt, lib, print), 2);
        QCOMPARE(readPdf(print.request.pdfFile).size(), 2);
        // The one earlier record plus two from printing every row.
        QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), QString("3"));

        db().execute("DELETE FROM DSTSRC");
        // With DSTSRC empty there is nothing to print, and kNoRows is thrown.
        QCOMPARE(errorOf([&] { importing::printImported(*m_dm, *m_prt, lib, print); }), importing::kNoRows);
    }

    // The sample: "序號" and the captions, then the saved rows newest first; a name made safe for
    // a file; every field a text cell; it reads back as an import file.
    void sample() {
        addFieldTemplate("IMP3", {{"甲", 1, 1}, {"乙", 2, 2}, {"丙", 3, 3}});
        // "/", ":" and "?" each become "_" in the file name, so "A/B:C?" is written as "A_B_C_".
        db().execute("UPDATE FORM SET FORMNAME = 'A/B:C?' WHERE FORMNO = 'IMP3'");
        QVERIFY(selectFor("IMP3", "ACC9"));
        QCOMPARE(importing::sampleFileName(*m_dm), QString("TW998IMP3A_B_C__匯入格式範例.xlsx"));
        // Two saved key-in rows, with ORGNO holding the stamp that orders them and ORGNAME the
        // group. A3 has spaces on both sides, which the sample trims, while A2 keeps its leading
        // zeros.
        for (const auto& [stamp, a1, group] :
             {std::tuple{"2024/01/01 10:00:00", "舊", "G1"}, std::tuple{"2024/02/01 10:00:00", "新", "G2"}})
            insert("DSTRECORD", {{"ITEM_NO", fb::Value(1)},
                                 {"A1", fb::Value(a1)},
                                 {"A2", fb::Value("007")},
                                 {"A3", fb::Value(" 尾 ")},
                                 {"ORGNO", fb::Value(stamp)},
                                 {"ORGNAME", fb::Value(group)},
                                 {"COUNTRYSN", fb::Value("TW")},
                                 {"CORPNO", fb::Value("998")},
                                 {"FORMNO", fb::Value("IMP3")},
                                 {"ACCNO", fb::Value("ACC9")}});
        const sheet::Rows all = importing::sampleRows(*m_dm, {});
        // Newest first: the February row is numbered 1.
        QCOMPARE(all, (sheet::Rows{
                          {"序號", "甲", "乙", "丙"}, {"1", "新", "007", "尾"}, {"2", "舊", "007", "尾"}}));
        // Naming a group keeps only that group's rows, and they are numbered from 1 again.
        QCOMPARE(importing::sampleRows(*m_dm, "G1"),
                 (sheet::Rows{{"序號", "甲", "乙", "丙"}, {"1", "舊", "007", "尾"}}));
        // Written into the given folder; reading it back gives exactly the rows above.
        const QString path = importing::writeSample(*m_dm, m_import, {});
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_import).absolutePath());
        QCOMPARE(sheet::readSheet(path), all);
        // A sample that cannot be saved is reported.
        QVERIFY(!errorOf([&] { importing::writeSample(*m_dm, m_dir + "/QLNS5.FDB/x", {}); }).isEmpty());
    }

    void sharedRoutines() {
        const QString path = m_import + "/cust.xlsx";
        sheet::writeXlsx(path, {{"編號", "名稱"}, {"007", "O'Brien"}, {"8", "王"}});
        // Returns 3: the heading row is kept as ITEM_NO 0 and the data rows follow from 1. "007"
        // is kept as text, and the unused columns stay empty.
        QCOMPARE(importing::worksheetToKeyInSource(*m_dm, path, 1, 2), 3);
        QCOMPARE(sourceRows(), (QList<QStringList>{{"0", "編號", "名稱", "", ""},
                                                   {"1", "007", "O'Brien", "", ""},
                                                   {"2", "8", "王", "", ""}}));
        const QString csv =
            importing::exportCsv(m_dir, {"編號", "名稱"}, {{"007", "say \"hi\""}}, QDate(2025, 3, 4));
        QCOMPARE(QFileInfo(csv).fileName(), QString("客戶資料2025-03-04.csv"));
        QCOMPARE(sheet::readSheet(csv), (sheet::Rows{{"編號", "名稱"}, {"007", "say \"hi\""}}));
    }
};

QTEST_MAIN(TestImportRows)
#include "tst_importrows.moc"
