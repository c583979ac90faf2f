// `quillon import` on copies of the demo database: the rows of a workbook or text file printed as
// demo cheques (values at their millimetre positions), the saved key-in rows and print records of
// the run; a refused file exits non-zero naming row and column, with nothing written or printed.

#include "PdfText.h"
#include "TestSupport.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

// One row of the data-driven test. The designated initializers leave any member a row does not
// name at its default. With exit 0, pages, onPage1 and the saved rows are checked. With any other
// exit, `says` is searched in standard error and the run must have kept nothing.
struct Case {
    // An empty file means --file is not passed at all, which is what the "no file option" row
    // relies on.
    QString file; // a fixture, or "bad.txt" written from `text`
    QByteArray text = {};
    QStringList more = {}; // further arguments
    QString setup = {};    // "date2": IF_HANDLE 2
    int exit = 0;
    QStringList says = {}; // fragments of standard output (success) or standard error
    int pages = 0;
    QStringList onPage1 = {};
};

// QUILLON_TESTS_DIR is a string literal, so the path prefix is joined at compile time.
QString dataFile(const QString& name) {
    return QStringLiteral(QUILLON_TESTS_DIR "/importing/data/") + name;
}

// Returns the single value of an aggregate query as text, so callers compare against strings such
// as "0".
QString count(fb::Connection& c, const QString& sql) {
    return c.execute(sql).rows.at(0).at(0).toString();
}

} // namespace

// Registering Case as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(Case)

class TestImportCommand : public QObject {
    Q_OBJECT
    QString m_demo;

private slots:
    // Builds the demo directory once for the whole run. Each row copies its files, so one row's
    // writes never reach another. The 120 s limit covers creating the database.
    void initTestCase() {
        m_demo = testsupport::scratchDir() + "/demo";
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QUILLON_EXE, {"init-db", "--demo", "--dir", m_demo});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }

    void cases_data() {
        QTest::addColumn<Case>("c");
        // The amount comes back spelled out in full on the page. The item number keeps its leading
        // zeros ("00123").
        QTest::newRow("xlsx") << Case{.file = "rows.xlsx",
                                      .says = {"已讀入 2 筆", "印出 2 張"},
                                      .pages = 2,
                                      .onPage1 = {"王小明", "壹萬貳仟參佰肆拾伍元整", "00123"}};
        QTest::newRow("xls") << Case{.file = "rows.xls", .pages = 2, .onPage1 = {"王小明", "00123"}};
        QTest::newRow("csv") << Case{.file = "rows.csv", .pages = 2, .onPage1 = {"王小明", "00123"}};
        QTest::newRow("big5 txt") << Case{
            .file = "rows-big5.txt", .pages = 2, .onPage1 = {"王小明", "00123"}};
        QTest::newRow("second sheet")
            << Case{.file = "rows.xlsx", .more = {"--sheet", "2"}, .pages = 1, .onPage1 = {"二"}};
        QTest::newRow("no such sheet")
            << Case{.file = "rows.xlsx", .more = {"--sheet", "4"}, .exit = 1, .says = {"沒有第 4 個工作表"}};
        // 129 characters is one too many for the memo column. The bad row is the second data row,
        // which is row 3 once the header is counted. The memo is the fifth column, E.
        QTest::newRow("value too long")
            << Case{.file = "bad.txt",
                    .text = "序號\t受款人\t金額\t發票日期\t附註\n1\t甲\t5\t2024/1/1\t\n2\t乙\t5\t2024/1/1\t" +
                            QByteArray(129, 'x') + "\n",
                    .exit = 1,
                    .says = {"第 3 列 E 欄", "附註", "太長"}};
        QTest::newRow("item number not whole") << Case{.file = "bad.txt",
                                                       .text = "序號\t受款人\n1\t甲\nx\t乙\n",
                                                       .exit = 1,
                                                       .says = {"第 3 列 A 欄", "不是整數"}};
        // The second date names a day that February does not have. With IF_HANDLE 2 the refusal
        // names the line by its item number 2, not by its row.
        QTest::newRow("date refused")
            << Case{.file = "bad.txt",
                    .text = "序號\t受款人\t金額\t發票日期\n1\t甲\t5\t104/8/23\n2\t乙\t5\t104/2/30\n",
                    .setup = "date2",
                    .exit = 1,
                    .says = {"序號 2", "發票日期"}};
        QTest::newRow("minguo date") << Case{.file = "bad.txt",
                                             .text = "序號\t受款人\t金額\t發票日期\n1\t甲\t5\t104/8/23\n",
                                             .setup = "date2",
                                             .pages = 1,
                                             .onPage1 = {"104"}};
        QTest::newRow("header only") << Case{
            .file = "bad.txt", .text = "序號\t受款人\n", .exit = 1, .says = {"沒有資料"}};
        // Without --file the command is a usage error (2), and the message names the missing
        // option.
        QTest::newRow("no file option") << Case{.file = {}, .exit = 2, .says = {"--file", "用法"}};
        QTest::newRow("sheet not a number")
            << Case{.file = "rows.xlsx", .more = {"--sheet", "x"}, .exit = 2, .says = {"--sheet"}};
    }

    void cases() {
        QFETCH(Case, c);
        const QString scratch = testsupport::scratchDir();
        const QString dir = scratch + "/program";
        // QFile::copy refuses a target that already exists. So each row relies on scratchDir
        // giving a fresh directory.
        for (const QString f : {"QLNS5.FDB", "quillon.conf", "image/FormImage/TWDEMO01.png"}) {
            QDir().mkpath(QFileInfo(dir + "/" + f).absolutePath());
            QVERIFY(QFile::copy(m_demo + "/" + f, dir + "/" + f));
        }
        QFile::setPermissions(dir + "/quillon.conf", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The setup changes only the copied database, before the program opens it.
        if (c.setup == "date2") {
            fb::Connection db;
            db.open(data::connectOptions(dir));
            db.execute("UPDATE FORM SET IF_HANDLE = '2' WHERE FORMNO = 'TWDEMO01'");
        }
        QString file;
        if (c.file == "bad.txt") {
            file = scratch + "/bad.txt";
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        } else if (!c.file.isEmpty()) {
            file = scratch + "/" + c.file;
            QVERIFY(QFile::copy(dataFile(c.file), file));
        }
        const QString pdf = scratch + "/out.pdf";
        // The template is named as country/corporation/form number.
        QStringList args{"import", "--template", "TW/998/TWDEMO01", "--dir", dir, "--pdf", pdf};
        if (!file.isEmpty())
            args << "--file" << file;
        args << c.more;
        QProcess p;
        p.start(QUILLON_EXE, args);
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // On failure the message shows the actual exit code followed by both streams.
        QVERIFY2(p.exitCode() == c.exit,
                 qPrintable(QString("exit %1\n%2%3").arg(p.exitCode()).arg(out, err)));
        // A successful run reports to standard output. A refused one reports to standard error.
        for (const QString& s : c.says)
            QVERIFY2((c.exit ? err : out).contains(s),
                     qPrintable(QString("「%1」 not in:\n%2%3").arg(s, out, err)));

        fb::Connection db;
        db.open(data::connectOptions(dir));
        // A refused file must leave no PDF and no rows in any of the three tables, so no partial
        // import survives.
        if (c.exit != 0) {
            QVERIFY(!QFile::exists(pdf));
            QCOMPARE(count(db, "SELECT COUNT(*) FROM DSTRECORD"), QString("0"));
            QCOMPARE(count(db, "SELECT COUNT(*) FROM PRTRECORD"), QString("0"));
            QCOMPARE(count(db, "SELECT COUNT(*) FROM CUSTOMER"), QString("0"));
            return;
        }
        const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
        QCOMPARE(pages.size(), c.pages);
        for (const QString& w : c.onPage1)
            QVERIFY2(pages[0].startingWith(w), qPrintable(w));
        // The payee where the demo cheque puts it (30 mm from the left, 32 mm from the top).
        if (const testsupport::PdfWord* payee = pages[0].startingWith("王小明")) {
            QVERIFY2(std::abs(payee->mm.left() - 30) < 1.5, qPrintable(QString::number(payee->mm.left())));
            QVERIFY2(std::abs(payee->mm.top() - 32) < 3, qPrintable(QString::number(payee->mm.top())));
        }
        // One saved key-in row and one print record per form, one time stamp.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM DSTRECORD"), QString::number(c.pages));
        // All rows of one run share a single ORGNO, the run's time stamp.
        QCOMPARE(count(db, "SELECT COUNT(DISTINCT ORGNO) FROM DSTRECORD"), QString("1"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM PRTRECORD"), QString::number(c.pages));
        // rows.xlsx holds a name with an apostrophe, written doubled in the SQL literal, and a
        // cell "007" that must be kept as text with its zeros.
        if (c.file == "rows.xlsx" && c.more.isEmpty())
            QCOMPARE(count(db, "SELECT COUNT(*) FROM DSTRECORD WHERE A1 = 'O''Brien' AND A4 = '007'"),
                     QString("1"));
    }
};

QTEST_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
