// `quillon print --keyin --user` on a template with registered form numbers: lines with an empty
// number cell print the next blank numbers, each line seeing the lines before it as printed; the
// numbers printed become "已簽發" with their lines' values; a typed number that is no longer
// blank stops the run; a refused or failed run leaves its numbers blank; no number left refuses
// the line.

#include "FormNoRunSupport.h"
#include "ProgramFixture.h"
#include "data/Database.h"

#include <QProcess>
#include <QtTest>

using testsupport::keyInFile;
using testsupport::numbersIn;

class TestFormNoKeyIn : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    struct Run {
        int exit = 0;
        QString messages;
        QString pdf; // its text
    };
    Run print(const QByteArray& file) {
        static int n = 0;
        const QString input = m_dir + QString("/keyin%1.txt").arg(++n);
        const QString pdf = m_dir + QString("/out%1.pdf").arg(n);
        QFile f(input);
        f.open(QIODevice::WriteOnly);
        f.write(file);
        f.close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QUILLON_EXE, {"print", "--template", testsupport::kNumbersTemplate, "--keyin", input,
                              "--user", testsupport::kDemoAccount, "--pdf", pdf, "--dir", m_dir});
        p.waitForFinished(120000);
        Run r{p.exitCode(), QString::fromUtf8(p.readAll()), {}};
        if (QFile::exists(pdf))
            r.pdf = testsupport::pdfText(pdf);
        return r;
    }
    fb::Connection& open() {
        m_db.open(data::connectOptions(m_dir));
        return m_db;
    }
    fb::Connection m_db;

private slots:
    void initTestCase();
    void runsHandOutInTurn();
};

void TestFormNoKeyIn::initTestCase() {
    startUp();
    testsupport::useRegisteredNumbers(db());
    // The runs need the database to themselves.
    m_prt.reset();
    m_dm.reset();
    testsupport::registerDemoRange(m_dir, "000101", 10);
}

void TestFormNoKeyIn::runsHandOutInTurn() {
    // Three lines with empty number cells: the first three numbers.
    Run r = print(keyInFile({{"甲公司", ""}, {"乙公司", ""}, {"丙公司", ""}}));
    QVERIFY2(r.exit == 0, qPrintable(r.messages));
    for (const QString n : {"000101", "000102", "000103"})
        QVERIFY2(r.pdf.contains(n), qPrintable(n + "\n" + r.pdf));
    QVERIFY(!r.pdf.contains("000104"));
    {
        fb::Connection& db = open();
        QCOMPARE(numbersIn(db, "已簽發"), QStringList({"000101", "000102", "000103"}));
        QCOMPARE(db.execute("SELECT LIST(TRIM(CUSTNAME), ',') FROM (SELECT CUSTNAME FROM PRTRECORD WHERE "
                            "FORMSTATE = '已簽發' ORDER BY FORMCODE)")
                     .rows[0][0]
                     .toString(),
                 QString("甲公司,乙公司,丙公司"));
        db.close();
    }
    // The next run: the next three.
    r = print(keyInFile({{"丁公司", ""}, {"戊公司", ""}, {"己公司", ""}}));
    QVERIFY2(r.exit == 0, qPrintable(r.messages));
    for (const QString n : {"000104", "000105", "000106"})
        QVERIFY2(r.pdf.contains(n), qPrintable(n));
    // A typed number: taken as typed when blank.
    r = print(keyInFile({{"庚公司", "000110"}}));
    QVERIFY2(r.exit == 0, qPrintable(r.messages));
    QVERIFY(r.pdf.contains("000110"));
    // A line typing an issued number stops the run; the number handed to line 2 goes back.
    r = print(keyInFile({{"辛公司", "000102"}, {"壬公司", ""}}));
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.messages.contains("000102") && r.messages.contains("第 2 行"), qPrintable(r.messages));
    QVERIFY(r.pdf.isEmpty());
    // A refused line 3: lines 1 and 2 had their numbers; they go back.
    r = print(keyInFile({{"辛公司", ""}, {"壬公司", ""}}) + "癸公司\t1\t2024/05/01\t\t多的\n");
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.messages.contains("第 4 行"), qPrintable(r.messages));
    {
        fb::Connection& db = open();
        QCOMPARE(numbersIn(db, "空白"), QStringList({"000107", "000108", "000109"}));
        db.close();
    }
    // Four lines for three numbers: line 5 has none left and is refused; nothing is issued.
    r = print(keyInFile({{"子", ""}, {"丑", ""}, {"寅", ""}, {"卯", ""}}));
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.messages.contains("第 5 行") && r.messages.contains("已無票號可用"), qPrintable(r.messages));
    fb::Connection& db = open();
    QCOMPARE(numbersIn(db, "空白"), QStringList({"000107", "000108", "000109"}));
    QCOMPARE(numbersIn(db, "已簽發"),
             QStringList({"000101", "000102", "000103", "000104", "000105", "000106", "000110"}));
    db.close();
}

QTEST_MAIN(TestFormNoKeyIn)
#include "tst_formnokeyin.moc"
