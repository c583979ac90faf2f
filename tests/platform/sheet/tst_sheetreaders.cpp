// The sheet layer: the same rows read alike from every kind of file, what we write reads back,
// and archives that are damaged, too big or built to blow up are refused.

#include "TestSupport.h"
#include "platform/base/Error.h"
#include "platform/sheet/Sheet.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QtTest>
#include <zip.h>

namespace {

// Joins at compile time, so QUILLON_TESTS_DIR must be a string literal from the build; fixture
// names such as rows.xlsx resolve under tests/importing/data.
QString dataFile(const QString& name) {
    return QStringLiteral(QUILLON_TESTS_DIR "/importing/data/") + name;
}

// The rows every fixture holds: a header, CJK text, an apostrophe, leading zeros, a number cell,
// a date cell, a row whose first cell is empty and a row after it.
sheet::Rows fixtureRows() {
    // Every value is text, including the number and date cells. So readers must return "00123"
    // with its zeros and "2015/8/23" as shown, and must keep reading past the row whose first cell
    // is empty.
    return {
        {"序號", "受款人", "金額", "發票日期", "附註"}, {"1", "王小明", "12345", "2015/8/23", "00123"},
        {"2", "O'Brien", "42", "2024/2/29", "007"},     {"", "空白序號", "1", "2020/1/1", "x"},
        {"4", "不應讀入", "2", "2020/1/2", "y"},
    };
}

// A zip archive of the given members, stored or deflated as libzip chooses.
void makeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& members) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (const auto& [name, bytes] : members) {
        // zip_source_buffer with a last argument of 1 hands the malloc'd copy to libzip, which
        // frees it. That is why each member gets its own heap copy rather than pointing at the
        // QByteArray.
        void* copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        QVERIFY(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // Members are compressed and written only here; zip_close returning 0 means the archive on
    // disk is complete.
    QCOMPARE(zip_close(z), 0);
}

// A minimal workbook: `sheets` in workbook order (name, member xml), optional shared strings and
// styles, the 1904 date system when asked.
void makeWorkbook(const QString& path, const QList<std::pair<QString, QByteArray>>& sheets,
                  const QByteArray& strings = {}, const QByteArray& styles = {}, bool date1904 = false) {
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QByteArray wb = "<?xml version=\"1.0\"?><workbook "
                    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    wb += date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
    wb += "<sheets>";
    QList<std::pair<QString, QByteArray>> members;
    // Sheet i gets relationship rId(i+1), sheetId i+1 and r:id rId(i+1), so the ids line up by
    // position. With two sheets, the first listed is stored as worksheets/sheet2.xml.
    for (int i = 0; i < sheets.size(); ++i) {
        // Members numbered backwards: the workbook's order, not the names, decides.
        const QString member = QString("worksheets/sheet%1.xml").arg(sheets.size() - i);
        rels +=
            QString("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/worksheet\" Target=\"%2\"/>")
                .arg(i + 1)
                .arg(member)
                .toUtf8();
        wb += QString("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                  .arg(sheets[i].first)
                  .arg(i + 1)
                  .toUtf8();
        members.append({"xl/" + member, sheets[i].second});
    }
    if (!strings.isEmpty()) {
        // The Type is shortened to x/sharedStrings, and xlsxCellKinds still expects shared strings
        // to resolve through this relationship.
        rels += "<Relationship Id=\"rS\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        members.append({"xl/sharedStrings.xml", strings});
    }
    if (!styles.isEmpty()) {
        // Unlike the worksheet targets, this target is absolute (/xl/styles.xml), so styles are
        // only found if the reader handles both relative and absolute targets.
        rels += "<Relationship Id=\"rT\" Type=\"x/styles\" Target=\"/xl/styles.xml\"/>";
        members.append({"xl/styles.xml", styles});
    }
    rels += "</Relationships>";
    wb += "</sheets></workbook>";
    members.append({"xl/workbook.xml", wb});
    members.append({"xl/_rels/workbook.xml.rels", rels});
    makeZip(path, members);
}

// Callers pass raw row markup, which may be malformed on purpose, as in the broken-xml archive.
QByteArray sheetXml(const QByteArray& rows) {
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

// Returns the message of a quillon::InputError, or an empty string when f returns normally. Other
// exception types are not caught and escape to the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const quillon::InputError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestSheetReaders : public QObject {
    Q_OBJECT
    QString m_dir;

private slots:
    // QtTest runs initTestCase before any other slot, so every test can build scratch files under
    // m_dir.
    void initTestCase() { m_dir = testsupport::scratchDir(); }

    void sameRowsFromEveryFile_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "rows.xlsx";
        QTest::newRow("xls") << "rows.xls";
        QTest::newRow("csv") << "rows.csv";
        QTest::newRow("txt utf-8") << "rows-utf8.txt";
        QTest::newRow("txt utf-8 bom crlf") << "rows-utf8bom.txt";
        QTest::newRow("txt utf-16") << "rows-utf16.txt";
        QTest::newRow("txt big5") << "rows-big5.txt";
    }
    // Each data row must yield exactly fixtureRows(), whatever the format or text encoding.
    void sameRowsFromEveryFile() {
        QFETCH(QString, file);
        const sheet::Rows rows = sheet::readSheet(dataFile(file));
        QCOMPARE(rows, fixtureRows());
    }

    void laterWorksheetInWorkbookOrder_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "rows.xlsx";
        QTest::newRow("xls") << "rows.xls";
    }
    void laterWorksheetInWorkbookOrder() {
        QFETCH(QString, file);
        // Sheet numbers start at 1. Asking for sheet 4 must fail with a message naming that
        // number.
        QCOMPARE(sheet::readSheet(dataFile(file), 2), (sheet::Rows{{"第二頁"}, {"9", "二"}}));
        QVERIFY(errorOf([&] { sheet::readSheet(dataFile(file), 4); }).contains("沒有第 4 個工作表"));
    }

    // Inline strings, cached formula results, booleans, sparse cells and rows, shared strings
    // with phonetic runs, dates of both date systems.
    void xlsxCellKinds_data() {
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("date");
        QTest::newRow("1900") << false << "2015/8/23";
        // The same serial 42239 must read as 2015/8/23 under the 1900 system and 2019/8/24 under
        // the 1904 system, four years and a day apart.
        QTest::newRow("1904") << true << "2019/8/24";
    }
    void xlsxCellKinds() {
        QFETCH(bool, date1904);
        QFETCH(QString, date);
        const QString path = m_dir + "/kinds.xlsx";
        const QByteArray strings =
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>共用</t></si>"
            "<si><r><t>分</t></r><r><t xml:space=\"preserve\">段 </t></r><rPh><t>fen</t></rPh></si></sst>";
        const QByteArray styles =
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<numFmts><numFmt numFmtId=\"164\" "
            "formatCode=\"[$-404]e&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
            "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00_);[Red]\\(#,##0.00\\)\"/></numFmts>"
            "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
            "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf "
            "numFmtId=\"165\"/></cellXfs>"
            "</styleSheet>";
        // Row 2 is absent and cell B1 is skipped, so the reader must pad with an empty row and an
        // empty cell. Cell C1 takes shared string 1, whose runs join to "分段 " with the trailing
        // space kept and the rPh text left out.
        const QByteArray rows =
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>行內</t></is></c>"
            "<c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>0</v></c></row>"
            "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>B3&amp;\"x\"</f><v>計算x</v></c>"
            "<c r=\"B3\"><f>1+1</f><v>2</v></c><c r=\"C3\" t=\"b\"><v>1</v></c>"
            "<c r=\"D3\" s=\"1\"><v>42239</v></c><c r=\"E3\" s=\"2\"><v>42239.75</v></c>"
            "<c r=\"F3\" s=\"3\"><v>1234.5</v></c><c r=\"G3\"><v>1.0000000000000001E-3</v></c>"
            "<c r=\"H3\"><v>1E+20</v></c><c r=\"I3\"><v>12.0</v></c></row>";
        makeWorkbook(path, {{"a", sheetXml(rows)}}, strings, styles, date1904);
        const sheet::Rows got = sheet::readXlsx(path);
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0], (QStringList{"行內", "", "分段 ", "共用"}));
        // Row 2 never appears in the xml, yet it still takes its place as an empty list, so later
        // rows keep their numbers.
        QCOMPARE(got[1], QStringList());
        // E3's fraction .75 is dropped because only the date shows. F3's style 165 is ignored,
        // leaving the plain value. G3 rounds to the shortest text "0.001", H3 prints without an
        // exponent, I3 drops ".0", and the boolean shows as TRUE.
        QCOMPARE(got[2], (QStringList{"計算x", "2", "TRUE", date, date, "1234.5", "0.001",
                                      "100000000000000000000", "12"}));
    }

    void sheetsInWorkbookOrderNotMemberOrder() {
        const QString path = m_dir + "/order.xlsx";
        // makeWorkbook stores "一" as sheet2.xml and "二" as sheet1.xml. Getting "first" for sheet 1
        // proves the reader follows workbook order.
        makeWorkbook(path,
                     {{"一", sheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>first</t></is></c></row>")},
                      {"二", sheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>second</t></is></c></row>")}});
        QCOMPARE(sheet::readXlsx(path, 1), (sheet::Rows{{"first"}}));
        QCOMPARE(sheet::readXlsx(path, 2), (sheet::Rows{{"second"}}));
    }

    void refusedArchives_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("truncated zip") << "truncated"
                                       << "已損壞";
        QTest::newRow("not a zip") << "garbage"
                                   << "已損壞";
        QTest::newRow("no workbook") << "empty"
                                     << "不是 .xlsx";
        QTest::newRow("oversized part") << "oversized"
                                        << "太大";
        QTest::newRow("zip bomb") << "bomb"
                                  << "壓縮炸彈";
        QTest::newRow("entity declaration") << "entity"
                                            << "外部實體";
        QTest::newRow("broken xml") << "xml"
                                    << "已損壞";
        QTest::newRow("missing shared string") << "sst"
                                               << "共用字串";
    }
    void refusedArchives() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString path = m_dir + "/bad-" + kind + ".xlsx";
        // Default limits unless a case lowers one. Only the oversized case does, so the bomb case
        // is caught by the default checks.
        zipfile::Limits limits;
        if (kind == "truncated") {
            QFile in(dataFile("rows.xlsx"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The first 3000 bytes of a real workbook keep the opening local headers but lose the
            // rest of the archive.
            out.write(in.readAll().left(3000));
        } else if (kind == "garbage") {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // Starts with a zip local-header signature, so only parsing, not the first bytes, can
            // tell it is not an archive.
            out.write("PK\x03\x04 this is not really an archive");
        } else if (kind == "empty") {
            // A well-formed zip with no workbook parts.
            makeZip(path, {{"readme.txt", "x"}});
        } else if (kind == "oversized") {
            QByteArray noise;
            quint32 x = 12345;
            // Pseudo-random bytes (the top byte of each step of a linear congruential sequence)
            // hardly compress. The member stays large on disk as well, so the size limit trips
            // rather than the compression check. Base64 turns 300000 bytes into 400000, twice
            // maxMemberBytes.
            for (int i = 0; i < 300000; ++i) {
                x = x * 1103515245u + 12345u;
                noise += char(x >> 24);
            }
            makeWorkbook(path, {{"a", sheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>" + noise.toBase64() +
                                               "</t></is></c></row>")}});
            limits.maxMemberBytes = 200000;
        } else if (kind == "bomb") {
            // Eight MiB of spaces deflate to a tiny member, giving the extreme compression ratio
            // that must be refused.
            makeWorkbook(path, {{"a", sheetXml(QByteArray(8 * 1024 * 1024, ' '))}});
        } else if (kind == "entity") {
            makeWorkbook(
                path, {{"a", "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                             "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&x;</t></is></c></row>"
                             "</sheetData></worksheet>"}});
        } else if (kind == "xml") {
            // The <c> element is never closed, so the worksheet xml is not well-formed.
            makeWorkbook(path, {{"a", sheetXml("<row r=\"1\"><c><v>1</v></row>")}});
        } else if (kind == "sst") {
            // Refers to shared string 7 in a workbook that has no shared strings part.
            makeWorkbook(path, {{"a", sheetXml("<row r=\"1\"><c t=\"s\"><v>7</v></c></row>")}});
        }
        const QString error = errorOf([&] { sheet::readSheet(path, 1, limits); });
        QVERIFY2(error.contains(message), qPrintable(error));
        // Every refusal must also name the file it came from.
        QVERIFY2(error.contains(path), qPrintable(error));
    }

    void damagedXlsRefused() {
        const QString path = m_dir + "/bad.xls";
        QFile in(dataFile("rows.xls"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // Cutting the file to 1200 bytes leaves it damaged. Only the fact of an InputError is
        // checked, not its wording.
        bytes.truncate(1200);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        QVERIFY(!errorOf([&] { sheet::readSheet(path); }).isEmpty());
    }

    // A file on which libfreexl itself reads outside its buffers: read apart from the program,
    // it is refused like any damaged file.
    void xlsThatUpsetsTheLibraryRefused() {
        const QString error = errorOf([] { sheet::readSheet(dataFile("damaged-freexl.xls")); });
        // Either message is accepted, since the failure may be reported as a damaged file or as
        // not being an .xls.
        QVERIFY2(error.contains("已損壞") || error.contains("不是 .xls"), qPrintable(error));
        // The reader still works afterwards.
        QCOMPARE(sheet::readSheet(dataFile("rows.xls")), fixtureRows());
    }

    void textLineInNoEncodingIsNamed() {
        const QString error =
            errorOf([] { sheet::readTextBytes("a\tb\n\xA4\xA4\t\xFF\xFF\n", '\t', "f.txt"); });
        QVERIFY2(error.contains("第 2 行"), qPrintable(error));
        // A space inside a tab-separated field stays part of the field, and the CRLF ending is
        // stripped.
        QCOMPARE(sheet::readTextBytes("a b\tc\r\n", '\t', "f.txt"), (sheet::Rows{{"a b", "c"}}));
    }

    void csvQuoting() {
        const sheet::Rows rows =
            sheet::readTextBytes("\"a,b\",\"say \"\"hi\"\"\",=\"007\"\n\"two\nlines\",x\n", ',', "f.csv");
        QCOMPARE(rows, (sheet::Rows{{"a,b", "say \"hi\"", "007"}, {"two\nlines", "x"}}));
        QVERIFY(errorOf([] { sheet::readTextBytes("a\n\"open,b\n", ',', "f.csv"); }).contains("第 2 行"));
    }

    void ourFilesReadBack() {
        const sheet::Rows rows{{"序號", "名稱", "備註"},
                               {"1", "王小明", "00123"},
                               {"2", "O'Brien \"OB\", Jr.", "=1+1"},
                               {"3", "", "尾"}};
        const QString xlsx = m_dir + "/ours.xlsx";
        sheet::writeXlsx(xlsx, rows);
        QCOMPARE(sheet::readSheet(xlsx), rows);
        const QString csv = m_dir + "/ours.csv";
        // writeCsv takes the header and the body separately, yet reading the file back must give
        // the whole table.
        sheet::writeCsv(csv, rows.first(), rows.mid(1));
        QCOMPARE(sheet::readSheet(csv), rows);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Written csv starts with a UTF-8 BOM, quotes every header cell and ends lines with CRLF.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"序號\",\"名稱\",\"備註\"\r\n"));
        // A cell with quotes and a comma is written in the ="..." form with its inner quotes
        // doubled, and readSheet unwraps it back to the original text.
        QVERIFY(bytes.contains("=\"O'Brien \"\"OB\"\", Jr.\""));
    }

    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("fraction") << -0.5 << "-0.5";
        // Shortest text that round-trips: 0.1 + 0.2 keeps all 17 significant digits, while 12.0
        // loses its ".0".
        QTest::newRow("sum") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("large") << 1e20 << "100000000000000000000";
        QTest::newRow("small") << 1e-7 << "0.0000001";
        // Negative zero prints without its sign.
        QTest::newRow("zero") << -0.0 << "0";
    }
    void numbers() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(sheet::numberText(value), text);
    }
};

// Builds main on a QCoreApplication, so the tests need no GUI.
QTEST_GUILESS_MAIN(TestSheetReaders)
#include "tst_sheetreaders.moc"
