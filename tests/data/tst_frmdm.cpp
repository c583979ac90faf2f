// The data module against a real database: start-up, the executor contract, the query actions
// with their exact statements, and template selection with its printer row.

#include "TestSupport.h"
#include "data/FrmDM_.h"
#include "TemplateFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <memory>

using fb::Value;

namespace {

class FakePrinters : public data::PrinterSource {
public:
    QStringList printerNames() const override { return {"Office Laser", " Cheque Printer "}; }
    QList<print::PaperBin> paperBins(const QString& printer) const override {
        if (printer.trimmed() == "Cheque Printer")
            return {{"紙匣 1", 1}, {"自動選取", 7000}, {"手動送紙", 4}};
        return {{"Tray 1", 1}};
    }
};

} // namespace

class TestFrmDM : public QObject {
    Q_OBJECT
    QString m_dir;
    std::unique_ptr<TDM> m_dm;
    FakePrinters m_printers;

    QString one(const QString& sql) {
        return m_dm->SQLConnection1.execute(sql).rows.value(0).value(0).toString();
    }
    void selectDemo() { testsupport::selectTemplate(*m_dm, "TWDEMO01"); }

private slots:
    void initTestCase();
    void createSetsState();
    void startUpWithoutDatabase();
    void statementsAsWritten_data();
    void statementsAsWritten();
    void executorContract();
    void quotingFindsOBrien();
    void accountsOfEveryInstitution();
    void formShowAll();
    void savedRowCountMustBeAPositiveNumber_data();
    void savedRowCountMustBeAPositiveNumber();
    void templateSelection();
    void copiesStoredWhenMissing_data();
    void copiesStoredWhenMissing();
    void printerRowCreatedAndCompleted();
    void actionsByName();
};

void TestFrmDM::initTestCase() {
    const fb::ConnectOptions o = testsupport::newDatabase(true);
    m_dir = QFileInfo(o.database).absolutePath();
    QVERIFY(QDir::setCurrent(m_dir));
    m_dm = std::make_unique<TDM>();
    m_dm->setPrinterSource(&m_printers);
    QVERIFY2(m_dm->StartUp(), qPrintable(m_dm->startError()));
    QVERIFY(m_dm->isConnected());
}

void TestFrmDM::createSetsState() {
    QCOMPARE(m_dm->_PATH, m_dir);
    QCOMPARE(m_dm->_SoftWareDir, QFileInfo(m_dir).fileName());
    QCOMPARE(m_dm->_Online, m_dir);
    QVERIFY(m_dm->_FormUpdate);
    QCOMPARE(m_dm->_ScreenDPIZoom, 1.0);
    const QStringList f70 = m_dm->_DSTFields70.split(',');
    QCOMPARE(f70.size(), 101);
    QCOMPARE(f70.first(), QString("ITEM_NO"));
    QCOMPARE(f70.last(), QString("A100"));
    const QStringList f170 = m_dm->_DSTFields170.split(',');
    QCOMPARE(f170.size(), 171);
    QCOMPARE(f170.last(), QString("A170"));
    QCOMPARE(TDM::chainNames().size(), 27);
}

void TestFrmDM::startUpWithoutDatabase() {
    const QString empty = testsupport::scratchDir();
    const QString keep = QDir::currentPath();
    QDir::setCurrent(empty);
    TDM dm;
    QDir::setCurrent(keep);
    QVERIFY(!dm.StartUp());
    // One message that says where the program looked.
    QVERIFY2(dm.startError().contains(empty + "/QLNS3.FDB"), qPrintable(dm.startError()));
    try {
        dm.AcOrgShow();
        QFAIL("a query ran without a connection");
    } catch (const fb::DbError& e) {
        QVERIFY(e.message().contains("尚未連線"));
    }
}

void TestFrmDM::statementsAsWritten_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("sql");
    const QString tf = "'TW' AND CORPNO = '998' AND FORMNO = 'TWDEMO01'";
    QTest::newRow("AcAccount")
        << "AcAccount"
        << "SELECT * FROM ACCOUNT  WHERE COUNTRYSN = 'TW' AND  CORPNO = '998' ORDER BY "
           "COUNTRYSN,CORPNO,ORGNO,ACCNO ";
    QTest::newRow("AcCorpShow") << "AcCorpShow"
                                << "SELECT * FROM CORP WHERE COUNTRYSN = 'TW' ORDER BY CORPNO ";
    QTest::newRow("AcFormShow") << "AcFormShow"
                                << " SELECT * FROM FORM  WHERE FORMUSER = 'PATTERN' AND COUNTRYSN = 'TW' AND "
                                   "CORPNO = '998' ORDER BY COUNTRYSN,CORPNO,FORMNO ";
    QTest::newRow("AcFormItemShow") << "AcFormItemShow"
                                    << " SELECT * FROM FORMITEM  WHERE COUNTRYSN = " + tf +
                                           " AND FORMUSER = 'PATTERN' ORDER BY DSSORT,QRNAME ";
    QTest::newRow("AcPrintsetGetInForm") << "AcPrintsetGetInForm"
                                         << " SELECT *  FROM PRINTER  WHERE COUNTRYSN = " + tf;
    QTest::newRow("AcInputItemShow") << "AcInputItemShow"
                                     << "SELECT * FROM INPUTITEM  WHERE COUNTRYSN = " + tf +
                                            " ORDER BY IIORDER,DSTSORT ";
    QTest::newRow("AcInputItemGetStaticText")
        << "AcInputItemGetStaticText"
        << "SELECT * FROM INPUTITEM  WHERE COUNTRYSN = " + tf +
               " AND ICNAME LIKE 'StaticText%' ORDER BY IIORDER,DSTSORT ";
    QTest::newRow("AcInputItemGetNotStaticText")
        << "AcInputItemGetNotStaticText"
        << "SELECT * FROM INPUTITEM  WHERE COUNTRYSN = " + tf +
               " AND (ICNAME LIKE 'QRDBText%' OR ICNAME LIKE 'Extra%')  ORDER BY IIORDER,DSTSORT ";
    QTest::newRow("AcDataProcDel") << "AcDataProcDel"
                                   << " DELETE FROM DATAPROC  WHERE COUNTRYSN = " + tf;
    QTest::newRow("AcDSTShow") << "AcDSTShow"
                               << "SELECT * FROM DST ORDER BY ITEM_NO ";
    QTest::newRow("AcCustomerNameKeyword")
        << "AcCustomerNameKeyword"
        << " SELECT * FROM CUSTOMER  WHERE CUSTNAME LIKE  '%王%' ORDER BY CUSTNO ";
    QTest::newRow("AcDSTRecShowTop10") << "AcDSTRecShowTop10"
                                       << " SELECT FIRST 10 * FROM DSTRECORD  WHERE COUNTRYSN = " + tf +
                                              " AND ACCNO = '' ORDER BY ORGNO DESC ";
}

void TestFrmDM::statementsAsWritten() {
    QFETCH(QString, action);
    QFETCH(QString, sql);
    m_dm->sel._CountrySN = "TW";
    m_dm->sel._CorpNO = "998";
    m_dm->sel._FormNO = "TWDEMO01";
    m_dm->sel._FormUser = "PATTERN";
    m_dm->sel._FormShowAll = false;
    m_dm->_Keyword = " 王 ";
    m_dm->_DSTRecordGetAmount = "10";
    m_dm->sel._ACCNO.clear();
    m_dm->_DSTSRC_ORGNAME.clear();
    m_dm->CDSAcc->close();
    m_dm->runAction(action);
    QCOMPARE(m_dm->_SQLTXT, sql);
}

void TestFrmDM::executorContract() {
    m_dm->_SQLQuery = true;
    m_dm->_SQLTXT = "SELECT * FROM COUNTRY ORDER BY SN";
    m_dm->ACSQLCountry();
    ds::Dataset* c = m_dm->CDSCountry;
    QCOMPARE(c->recordCount(), 3);
    QCOMPARE(c->recNo(), 1);
    c->next();
    c->setValue("NAME", Value("changed"));
    // Running the chain again drops the pending edit and the row position.
    m_dm->ACSQLCountry();
    QCOMPARE(c->recNo(), 1);
    QCOMPARE(c->changeCount(), 0);
    QCOMPARE(one("SELECT COUNT(*) FROM COUNTRY WHERE NAME = 'changed'"), QString("0"));
    // Execute mode runs the statement and leaves the chain closed.
    m_dm->_SQLQuery = false;
    m_dm->_SQLTXT = "UPDATE COUNTRY SET NAME = NAME WHERE SN = 'TW'";
    m_dm->ACSQLCountry();
    QVERIFY(!c->isOpen());
    // A free chain runs any statement but cannot be edited.
    m_dm->_SQLQuery = true;
    m_dm->_SQLTXT = "SELECT COUNT(*) AS N FROM FORM";
    m_dm->AcSQLQD();
    QCOMPARE(m_dm->CDSD->asInt("N"), 1);
    QVERIFY_THROWS_EXCEPTION(fb::DbError, m_dm->CDSD->edit());
}

void TestFrmDM::quotingFindsOBrien() {
    m_dm->SQLConnection1.execute(
        "INSERT INTO DSTRECORD (ITEM_NO, COUNTRYSN, CORPNO, FORMNO, ACCNO, ORGNO, ORGNAME, A1) "
        "VALUES (1, 'TW', '998', 'TWDEMO01', '0012', '01', 'O''Brien', 'saved')");
    m_dm->sel._CountrySN = "TW";
    m_dm->sel._CorpNO = "998";
    m_dm->sel._FormNO = "TWDEMO01";
    m_dm->sel._ACCNO = "0012";
    m_dm->_DSTSRC_ORGNAME = "O'Brien";
    m_dm->_DSTRecordGetAmount = "5";
    m_dm->AcDSTRecShowTop10();
    QCOMPARE(m_dm->CDSDSTRec->recordCount(), 1);
    QCOMPARE(m_dm->CDSDSTRec->text("A1"), QString("saved"));
    QVERIFY(m_dm->_SQLTXT.contains("ORGNAME = 'O''Brien'"));
    m_dm->_DSTSRC_ORGNAME.clear();
}

void TestFrmDM::accountsOfEveryInstitution() {
    auto& c = m_dm->SQLConnection1;
    c.execute("DELETE FROM ACCOUNT");
    c.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ORGNO, ACCNO) VALUES ('TW', '998', '02', 'B')");
    c.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ORGNO, ACCNO) VALUES ('HK', '100', '01', 'A')");
    c.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ORGNO, ACCNO) VALUES ('TW', '998', '01', 'C')");
    m_dm->sel._CountrySN = "TW";
    m_dm->sel._CorpNO.clear();
    m_dm->AcAccount();
    QCOMPARE(m_dm->_SQLTXT, QString("SELECT * FROM ACCOUNT  ORDER BY COUNTRYSN,CORPNO,ORGNO,ACCNO "));
    QStringList order;
    for (int r = 1; m_dm->CDSAcc->moveTo(r); ++r)
        order << m_dm->CDSAcc->trimmed("ACCNO");
    QCOMPARE(order, (QStringList{"A", "C", "B"}));
    m_dm->sel._CorpNO = "998";
    m_dm->AcAccount();
    QCOMPARE(m_dm->CDSAcc->recordCount(), 2);
    // The template list takes the account of the current account row.
    m_dm->sel._FormUser = "PATTERN";
    m_dm->AcFormShow();
    QCOMPARE(m_dm->sel._ACCNO, QString("C"));
    c.execute("DELETE FROM ACCOUNT");
}

void TestFrmDM::formShowAll() {
    auto& c = m_dm->SQLConnection1;
    c.execute("INSERT INTO FORM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, FORMNAME) VALUES ('HK', '100', 'HK01', "
              "'PATTERN', 'hk cheque')");
    m_dm->sel._FormUser = "PATTERN";
    m_dm->sel._CountrySN = "TW";
    m_dm->sel._CorpNO = "998";
    m_dm->sel._FormShowAll = false;
    m_dm->AcFormShow();
    QCOMPARE(m_dm->CDSForm->recordCount(), 1);
    m_dm->sel._FormShowAll = true;
    m_dm->AcFormShow();
    QCOMPARE(m_dm->_SQLTXT,
             QString(" SELECT * FROM FORM  WHERE FORMUSER = 'PATTERN'ORDER BY COUNTRYSN,CORPNO,FORMNO "));
    QCOMPARE(m_dm->CDSForm->recordCount(), 2);
    QCOMPARE(m_dm->CDSForm->trimmed("COUNTRYSN"), QString("HK"));
    m_dm->sel._FormShowAll = false;
    c.execute("DELETE FROM FORM WHERE FORMNO = 'HK01'");
}

void TestFrmDM::savedRowCountMustBeAPositiveNumber_data() {
    QTest::addColumn<QString>("amount");
    QTest::newRow("empty") << "";
    QTest::newRow("word") << "ten";
    QTest::newRow("injection") << "1 * FROM ORG; --";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-3";
    QTest::newRow("fraction") << "2.5";
}

void TestFrmDM::savedRowCountMustBeAPositiveNumber() {
    QFETCH(QString, amount);
    m_dm->_DSTRecordGetAmount = amount;
    m_dm->_SQLTXT = "unchanged";
    QVERIFY_THROWS_EXCEPTION(fb::DbError, m_dm->AcDSTRecShowTop10());
    QCOMPARE(m_dm->_SQLTXT, QString("unchanged"));
}

void TestFrmDM::templateSelection() {
    selectDemo();
    QCOMPARE(m_dm->sel._CountrySN, QString("TW"));
    QCOMPARE(m_dm->sel._CorpNO, QString("998"));
    QCOMPARE(m_dm->sel._FormNO, QString("TWDEMO01"));
    QCOMPARE(m_dm->tpl._FormWidth, 203.0);
    QCOMPARE(m_dm->tpl._FormLength, 89.0);
    QCOMPARE(m_dm->tpl._PrintType, 0);
    QCOMPARE(m_dm->tpl._FormNum, 1);
    QCOMPARE(m_dm->tpl._Orientation, QString("0"));
    QCOMPARE(m_dm->tpl._PrtPaper, QString("自訂"));
}

void TestFrmDM::copiesStoredWhenMissing_data() {
    QTest::addColumn<QString>("stored"); // "-" for NULL
    QTest::addColumn<int>("formNum");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty") << "-" << 1 << "1";
    QTest::newRow("zero") << "0" << 1 << "1";
    QTest::newRow("negative") << "-2" << 1 << "1";
    QTest::newRow("three") << "3" << 3 << "3";
}

void TestFrmDM::copiesStoredWhenMissing() {
    QFETCH(QString, stored);
    QFETCH(int, formNum);
    QFETCH(QString, after);
    m_dm->SQLConnection1.execute("UPDATE FORM SET QRFIELD_NUM = ? WHERE FORMNO = 'TWDEMO01'",
                                 {stored == "-" ? Value::null() : Value(stored)});
    selectDemo();
    QCOMPARE(m_dm->tpl._FormNum, formNum);
    QCOMPARE(one("SELECT QRFIELD_NUM FROM FORM WHERE FORMNO = 'TWDEMO01'"), after);
}

void TestFrmDM::printerRowCreatedAndCompleted() {
    auto& c = m_dm->SQLConnection1;
    c.execute("DELETE FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    c.execute(
        "UPDATE FORM SET PRINTNAME1 = 'Cheque Printer', FORMVER = 'V1', PRTPAPER = NULL, "
        "PRINTBOUNDARYTOP1 = 1.5, PRINTBOUNDARYLEFT1 = NULL, PRINTDIRECTION1 = 1 WHERE FORMNO = 'TWDEMO01'");
    selectDemo();
    fb::Result r =
        c.execute("SELECT PNAME, PNOTE, TRAY, FORMPAPER, PBTOP, PBLEFT, PDIRECT, FORMVER, ACCOUNT, "
                  "CONTACT, PRTNO, FORMNAME FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    QCOMPARE(r.rows.size(), 1);
    const QStringList expected{"Cheque Printer", "自動選取", "7000", "A4",      "1.5", "0", "1", "",
                               "admin",          "admin",    "0",    "支票範例"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(r.rows[0][i].toString(), expected[i]);
    QVERIFY(r.rows[0][7].isNull()); // "V1" has no number
    QCOMPARE(m_dm->tpl._PrtPaper, QString("A4"));
    QCOMPARE(m_dm->tpl._Orientation, QString("1"));

    // A whole-number version is kept as a number.
    c.execute("DELETE FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    c.execute("UPDATE FORM SET FORMVER = '7', PRINTNAME1 = 'Not Here' WHERE FORMNO = 'TWDEMO01'");
    selectDemo();
    r = c.execute("SELECT FORMVER, PNAME, PNOTE FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    QCOMPARE(r.rows[0][0].toString(), QString("7"));
    QCOMPARE(r.rows[0][1].toString(), QString("Not Here")); // kept although not installed here
    QVERIFY(r.rows[0][2].toString().isEmpty());

    // An existing row without a bin name is completed once its printer has an automatic bin.
    c.execute("UPDATE PRINTER SET PNAME = 'Cheque Printer', PNOTE = '' WHERE FORMNO = 'TWDEMO01'");
    selectDemo();
    r = c.execute("SELECT PNOTE, TRAY FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    QCOMPARE(r.rows[0][0].toString(), QString("自動選取"));
    QCOMPARE(r.rows[0][1].toString(), QString("7000"));
    QCOMPARE(one("SELECT COUNT(*) FROM PRINTER WHERE FORMNO = 'TWDEMO01'"), QString("1"));
}

void TestFrmDM::actionsByName() {
    QVERIFY(m_dm->hasAction("AcSQLAcc"));
    QVERIFY(m_dm->hasAction("ACSQLCountry"));
    QVERIFY(m_dm->hasAction("AcFormAttribSet"));
    try {
        m_dm->runAction("AcNoSuchThing");
        QFAIL("an unknown action ran");
    } catch (const fb::DbError& e) {
        QVERIFY(e.message().contains("AcNoSuchThing"));
    }
    QCOMPARE(m_dm->chain("Acc"), m_dm->CDSAcc);
    QCOMPARE(TDM::chainTable("Prt"), QString("PRINTER"));
    QVERIFY(m_dm->chain("D")->isReadOnly());
}

QTEST_GUILESS_MAIN(TestFrmDM)
#include "tst_frmdm.moc"
