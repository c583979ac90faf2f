// The key-in's print sequence as the print button runs it: the demo cheque keyed in for the demo
// account, printed to PDF with the copies box, leaves a print record per form; a print that fails
// leaves none. Either way the template's copy count is the same afterwards.

#include "KeyInFixture.h"
#include "records/PrintRecords.h"

#include <QtTest>

class TestKeyInPrint : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT

    void keyInDemoCheque() {
        build("TWDEMO01", "0123-456789-0");
        records::installPrintRecords(*m_prt);
        const QStringList values{"台灣範例實業股份有限公司", "12345", "113/5/1"};
        for (int n = 1; n <= values.size(); ++n) {
            m_keyIn->enter(n);
            m_keyIn->change(n, values[n - 1]);
            QVERIFY(!m_keyIn->leave(n).refused);
        }
    }

private slots:
    void init() { startUp(); }

    void copiesLeaveRecordEach_data() {
        QTest::addColumn<int>("copies");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void copiesLeaveRecordEach() {
        QFETCH(int, copies);
        keyInDemoCheque();
        QVERIFY(!QTest::currentTestFailed());
        const int formNum = m_dm->tpl._FormNum;
        printing::PrintRequest request;
        request.pdfFile = m_dir + "/out.pdf";
        entry::printKeyIn(*m_keyIn, *m_prt, request, {copies, false});
        QCOMPARE(int(testsupport::readPdf(request.pdfFile).size()), copies);
        QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE ACCNO = '0123-456789-0' AND "
                     "CUSTNAME = '台灣範例實業股份有限公司' AND MONEY1 = 12345 AND DATE1 = '2024-05-01'"),
                 QString::number(copies));
        QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), QString::number(copies));
        QCOMPARE(m_dm->tpl._FormNum, formNum);
        // A new entry follows the print.
        QCOMPARE(m_keyIn->fieldText(1), QString());
    }

    void failedPrintLeavesNoRecord() {
        keyInDemoCheque();
        QVERIFY(!QTest::currentTestFailed());
        const int formNum = m_dm->tpl._FormNum;
        printing::PrintRequest request;
        request.pdfFile = m_dir + "/no such folder/out.pdf";
        QVERIFY_THROWS_EXCEPTION(quillon::Error, entry::printKeyIn(*m_keyIn, *m_prt, request, {2, false}));
        QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD"), QString("0"));
        QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), QString("0"));
        QCOMPARE(m_dm->tpl._FormNum, formNum);
    }
};

QTEST_MAIN(TestKeyInPrint)
#include "tst_keyinprint.moc"
