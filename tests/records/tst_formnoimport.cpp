// Imported rows on a template with registered numbers: the numbers the import handed out are
// claimed before the print; one another station took meanwhile is replaced by the next blank
// number; a preview or a failed print leaves its numbers blank.

#include "PdfText.h"
#include "RecordsFixture.h"
#include "importing/ImportRows.h"
#include "records/FormNoClaim.h"
#include "records/PrintRecords.h"

#include <QFile>
#include <QtTest>

class TestFormNoImport : public QObject, public testsupport::RecordsFixture {
    Q_OBJECT

    QStringList numbersIn(const QString& state) {
        QStringList out;
        for (const fb::Row& r : db().execute("SELECT TRIM(FORMCODE) FROM PRTRECORD WHERE FORMNO = 'IMN1' AND "
                                             "FORMSTATE = ? ORDER BY FORMCODE",
                                             {fb::Value(state)})
                                    .rows)
            out << r[0].toString();
        return out;
    }
    void importTwoRows(TFormDataDPLib& lib) {
        const QString path = importing::importFolder(m_dir) + "/n.txt";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("序號\t受款人\t號碼\n1\t甲\t\n2\t乙\t\n");
        f.close();
        const importing::ImportLayout layout = importing::importLayout(*m_dm);
        importing::importFile(*m_dm, layout, path, 1, importing::importFolder(m_dir));
        importing::assignFormNumbers(*m_dm, lib, layout, {});
    }

private slots:
    void initTestCase();
    void takenMeanwhileIsReplaced();
};

void TestFormNoImport::initTestCase() {
    startUp();
    records::installPrintRecords(*m_prt);
    addFieldTemplate("IMN1", {{"受款人", 1, 1}, {"號碼", 2, 2}}, true);
    markFormCodeField("IMN1", 2);
    addAccount("ACC9", "ORG9", "青嵐");
    registerNumbers("IMN1", "ACC9", "ORG9", 5, 8);
    QDir().mkpath(importing::importFolder(m_dir));
}

void TestFormNoImport::takenMeanwhileIsReplaced() {
    QVERIFY(selectFor("IMN1", "ACC9"));
    TFormDataDPLib lib(*m_dm);
    importTwoRows(lib);
    QCOMPARE(column("DSTSRC", "A2"), QStringList({"000005", "000006"}));

    // A preview hands nothing out.
    importing::ImportPrint print;
    print.all = true;
    print.request._Preview = true;
    m_prt->showPreview = [](const report::PreparedReport&, const printing::PrintRequest&) {};
    importing::printImported(*m_dm, *m_prt, lib, print);
    QCOMPARE(numbersIn("空白"), QStringList({"000005", "000006", "000007", "000008"}));

    // Another station prints 000005 meanwhile.
    {
        records::FormNoClaims other(*m_dm);
        QVERIFY(other.claim("000005"));
        other.keep();
    }
    print.request._Preview = false;
    print.request.pdfFile = m_dir + "/imn1.pdf";
    QCOMPARE(importing::printImported(*m_dm, *m_prt, lib, print), 2);
    QCOMPARE(column("DSTSRC", "A2"), QStringList({"000007", "000006"}));
    QCOMPARE(testsupport::readPdf(print.request.pdfFile).size(), 2);
    QCOMPARE(column("DST", "A2"), QStringList({"000007", "000006"})); // the working rows printed
    QCOMPARE(numbersIn("已簽發"), QStringList({"000005", "000006", "000007"}));
    QCOMPARE(numbersIn("空白"), QStringList({"000008"}));

    // Two rows for one number left: refused at import, nothing handed out.
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, importTwoRows(lib));
    QCOMPARE(numbersIn("空白"), QStringList({"000008"}));
}

QTEST_MAIN(TestFormNoImport)
#include "tst_formnoimport.moc"
