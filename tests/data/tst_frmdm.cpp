// The data module against a real database: start-up, the executor contract, the rows the query
// actions return, and template selection with its printer row.

#include "TestSupport.h"
#include "data/FrmDM_.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <memory>
#include <utility>

using fb::Value;

namespace {

class FakePrinters : public data::PrinterSource {
public:
    // The second name has blanks on both sides. Code that matches names must trim them, because
    // the printer test writes 'Cheque Printer' without blanks and still expects that printer's
    // bins.
    QStringList printerNames() const override { return {"Office Laser", " Cheque Printer "}; }
    // Bins are matched on the trimmed printer name. Any other name, including one the list does
    // not offer, gets the single bin Tray 1 numbered 1. For the cheque printer,
    // printerRowCreatedAndCompleted expects the bin numbered 7000 to be picked out of the three.
    QList<print::PaperBin> paperBins(const QString& printer) const override {
        if (printer.trimmed() == "Cheque Printer")
            return {{"紙匣 1", 1}, {"自動選取", 7000}, {"手動送紙", 4}};
        return {{"Tray 1", 1}};
    }
};

} // namespace

// One TDM serves every slot and is started once on a new database. Slots run in declaration order
// and leave selection and FORM changes behind, so later slots depend on earlier ones. For example,
// templateSelection expects the paper 自訂, and printerRowCreatedAndCompleted, which runs later,
// nulls PRTPAPER and then expects A4.
class TestFrmDM : public QObject {
    Q_OBJECT
    QString m_dir;
    // TDM fixes its program directory when it is constructed. startUpWithoutDatabase builds one in
    // an empty directory and switches back before StartUp, yet the error still names the empty
    // directory. That is why initTestCase changes directory first.
    std::unique_ptr<TDM> m_dm;
    // Handed to m_dm by address in initTestCase; every printer list and bin the data module sees
    // in these slots comes from here.
    FakePrinters m_printers;

    // Returns the first column of the first row as text. QList::value gives a default value for a
    // missing index, so a query with no rows returns a default value instead of reading out of
    // range.
    QString one(const QString& sql) {
        return m_dm->SQLConnection1.execute(sql).rows.value(0).value(0).toString();
    }
    // Several slots rewrite the FORM row of TWDEMO01 and then call this to see what selection
    // makes of it.
    void selectDemo() { testsupport::selectTemplate(*m_dm, "TWDEMO01"); }
    void seedKnownRows();
    // Returns one trimmed string per record, in dataset order, so that padded CHAR values compare
    // equal to plain literals.
    static QStringList column(ds::Dataset* d, const QString& name);

private slots:
    void initTestCase();
    void createSetsState();
    void startUpWithoutDatabase();
    void actionsReturnRows_data();
    void actionsReturnRows();
    void selectTemplateByKey();
    void cleanup();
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

// Qt Test runs this once before every other slot.
void TestFrmDM::initTestCase() {
    const fb::ConnectOptions o = testsupport::newDatabase(true);
    m_dir = QFileInfo(o.database).absolutePath();
    // Must come before the TDM is created, since TDM takes the current directory as its program
    // directory; createSetsState checks _PATH against m_dir.
    QVERIFY(QDir::setCurrent(m_dir));
    m_dm = std::make_unique<TDM>();
    m_dm->setPrinterSource(&m_printers);
    // On failure QVERIFY2 prints startError(), so the log shows why the database did not open.
    QVERIFY2(m_dm->StartUp(), qPrintable(m_dm->startError()));
    QVERIFY(m_dm->isConnected());
}

void TestFrmDM::createSetsState() {
    QCOMPARE(m_dm->_PATH, m_dir);
    // The database of the program directory, opened embedded.
    QCOMPARE(m_dm->SQLConnection1.database(), m_dir + "/QLNS5.FDB");
    // _DSTFields70 is one comma-separated string of 101 names, from ITEM_NO to A100.
    const QStringList f70 = m_dm->_DSTFields70.split(',');
    QCOMPARE(f70.size(), 101);
    QCOMPARE(f70.first(), QString("ITEM_NO"));
    QCOMPARE(f70.last(), QString("A100"));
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
    // A failed start-up leaves no connection, and query actions must then throw fb::DbError with
    // the not-connected text instead of running.
    try {
        dm.AcOrgShow();
        QFAIL("a query ran without a connection");
    } catch (const fb::DbError& e) {
        QVERIFY(e.message().contains("尚未連線"));
    }
}

// Rows of our own under the countries ZZ and ZY, so that every action's filter and order show in
// the rows it returns; cleanup() removes them again.
void TestFrmDM::seedKnownRows() {
    auto& c = m_dm->SQLConnection1;
    // Counts columns by commas and builds one '?' per column, so each row must hold exactly that
    // many values. For example, "COUNTRYSN,CORPNO" has one comma, giving "?,?". The lambda runs
    // one parameterised INSERT per row.
    auto insert = [&](const QString& table, const QString& columns, const QList<QList<Value>>& rows) {
        const int n = int(columns.count(',')) + 1;
        QStringList marks;
        for (int i = 0; i < n; ++i)
            marks << "?";
        for (const QList<Value>& row : rows)
            c.execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks.join(',') + ")", row);
    };
    const Value zz("ZZ"), zy("ZY"), c777("777"), c778("778"), f1("F1"), f2("F2"), pattern("PATTERN");
    // AcAccount expects A, C, B: the 778 row and the ZY row are filtered out, and the ORGNO 01
    // rows come before the ORGNO 02 row.
    insert("ACCOUNT", "COUNTRYSN,CORPNO,ORGNO,ACCNO",
           {{zz, c777, Value("02"), Value("B")},
            {zz, c777, Value("01"), Value("C")},
            {zz, c777, Value("01"), Value("A")},
            {zz, c778, Value("01"), Value("X")},
            {zy, c777, Value("01"), Value("Y")}});
    // AcCorpShow expects 100 and 777: every corporation of ZZ, but not ZY's 050.
    insert("CORP", "COUNTRYSN,CORPNO", {{zz, c777}, {zz, Value("100")}, {zy, Value("050")}});
    // AcFormShow expects F1 and F2. F3 (user ACC9) and F0 (corporation 778) stay out, and F2,
    // inserted first, is listed second.
    insert("FORM", "COUNTRYSN,CORPNO,FORMNO,FORMUSER",
           {{zz, c777, f2, pattern},
            {zz, c777, f1, pattern},
            {zz, c777, Value("F3"), Value("ACC9")},
            {zz, c778, Value("F0"), pattern}});
    // For F1 and PATTERN, AcFormItemShow expects QRDBText002, QRLabel001, QRDBText001, with DSSORT
    // 1 before 2. AcFormItemDel must leave QRDBText008 (template F2) and QRDBText009 (user ACC9).
    insert("FORMITEM", "COUNTRYSN,CORPNO,FORMNO,FORMUSER,QRNAME,DSSORT",
           {{zz, c777, f1, pattern, Value("QRDBText002"), Value(1)},
            {zz, c777, f1, pattern, Value("QRDBText001"), Value(2)},
            {zz, c777, f1, pattern, Value("QRLabel001"), Value(1)},
            {zz, c777, f1, Value("ACC9"), Value("QRDBText009"), Value(1)},
            {zz, c777, f2, pattern, Value("QRDBText008"), Value(1)}});
    insert("PRINTER", "COUNTRYSN,CORPNO,FORMNO,PNAME",
           {{zz, c777, f1, Value("P-F1")}, {zz, c777, f2, Value("P-F2")}});
    // AcInputItemShow puts IIORDER 1 first and Other1 (IIORDER 3) last. Other1 appears in neither
    // the static-text list nor the non-static-text list. AcInputItemDel must leave only F2's
    // QRDBText005.
    insert("INPUTITEM", "COUNTRYSN,CORPNO,FORMNO,ICNAME,IIORDER,DSTSORT",
           {{zz, c777, f1, Value("StaticText1"), Value(2), Value(1)},
            {zz, c777, f1, Value("QRDBText001"), Value(1), Value(2)},
            {zz, c777, f1, Value("Extra1"), Value(1), Value(1)},
            {zz, c777, f1, Value("Other1"), Value(3), Value(1)},
            {zz, c777, f2, Value("QRDBText005"), Value(1), Value(1)}});
    insert("DATAPROC", "COUNTRYSN,CORPNO,FORMNO,DCFIELDNAME",
           {{zz, c777, f1, Value("QRDBText001")},
            {zz, c777, f1, Value("QRDBText002")},
            {zz, c777, f2, Value("QRDBText008")}});
    // DST has no COUNTRYSN column, so cleanup() cannot reach it; the table is emptied here before
    // each seeding. The rows go in as 3, 1, 2, and AcDSTShow must return them by ITEM_NO as a, b,
    // c.
    c.execute("DELETE FROM DST");
    insert("DST", "ITEM_NO,A1", {{Value(3), Value("c")}, {Value(1), Value("a")}, {Value(2), Value("b")}});
    // The keyword " 王 " must match the first two names but not 李四. The expected order ZZC1, ZZC2
    // is the reverse of insertion.
    insert(
        "CUSTOMER", "CUSTNO,CUSTNAME",
        {{Value("ZZC2"), Value("王大明")}, {Value("ZZC1"), Value("陳王氏")}, {Value("ZZC3"), Value("李四")}});
    // ORGNO holds a time here. With amount "2", account 0012 and template F1, AcDSTRecShowTop10
    // must return the two latest, new then mid. The rows of account 0099 and of template F2 must
    // be left out.
    insert("DSTRECORD", "COUNTRYSN,CORPNO,FORMNO,ACCNO,ORGNO,A1",
           {{zz, c777, f1, Value("0012"), Value("2024/01/01 10:00:00"), Value("old")},
            {zz, c777, f1, Value("0012"), Value("2024/03/01 10:00:00"), Value("new")},
            {zz, c777, f1, Value("0012"), Value("2024/02/01 10:00:00"), Value("mid")},
            {zz, c777, f1, Value("0099"), Value("2024/04/01 10:00:00"), Value("other account")},
            {zz, c777, f2, Value("0012"), Value("2024/05/01 10:00:00"), Value("other template")}});
}

// Qt Test runs this after every slot. Rows that slots add under TW or HK are not covered here, so
// those slots delete their own.
void TestFrmDM::cleanup() {
    auto& c = m_dm->SQLConnection1;
    for (const QString table :
         {"ACCOUNT", "CORP", "FORM", "FORMITEM", "PRINTER", "INPUTITEM", "DATAPROC", "PRTPROC", "DSTRECORD"})
        c.execute("DELETE FROM " + table + " WHERE COUNTRYSN IN ('ZZ', 'ZY')");
    c.execute("DELETE FROM CUSTOMER WHERE CUSTNO STARTING WITH 'ZZ'");
}

// A closed dataset yields the single entry "(closed)", so a failed comparison shows that the
// action never opened its chain.
QStringList TestFrmDM::column(ds::Dataset* d, const QString& name) {
    QStringList values;
    if (!d->isOpen())
        return {"(closed)"};
    const int at = d->fieldIndex(name);
    // Record numbers start at 1.
    for (int r = 1; r <= d->recordCount(); ++r)
        values << d->valueAt(r, at).toString().trimmed();
    return values;
}

void TestFrmDM::actionsReturnRows_data() {
    QTest::addColumn<QString>("action");
    // When this starts with SELECT, the action changes a table and the query reads back what
    // remains.
    QTest::addColumn<QString>("rows"); // the chain the action opens, or a query of what is left
    QTest::addColumn<QString>("col");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("AcAccount") << "AcAccount"
                               << "Acc"
                               << "ACCNO" << QStringList{"A", "C", "B"};
    QTest::newRow("AcCorpShow") << "AcCorpShow"
                                << "Corp"
                                << "CORPNO" << QStringList{"100", "777"};
    QTest::newRow("AcFormShow") << "AcFormShow"
                                << "Form"
                                << "FORMNO" << QStringList{"F1", "F2"};
    QTest::newRow("AcFormItemShow") << "AcFormItemShow"
                                    << "FormItem"
                                    << "QRNAME" << QStringList{"QRDBText002", "QRLabel001", "QRDBText001"};
    QTest::newRow("AcPrintsetGetInForm") << "AcPrintsetGetInForm"
                                         << "Prt"
                                         << "PNAME" << QStringList{"P-F1"};
    QTest::newRow("AcInputItemShow") << "AcInputItemShow"
                                     << "InputItem"
                                     << "ICNAME"
                                     << QStringList{"Extra1", "QRDBText001", "StaticText1", "Other1"};
    QTest::newRow("AcInputItemGetStaticText") << "AcInputItemGetStaticText"
                                              << "InputItem"
                                              << "ICNAME" << QStringList{"StaticText1"};
    QTest::newRow("AcInputItemGetNotStaticText") << "AcInputItemGetNotStaticText"
                                                 << "InputItem"
                                                 << "ICNAME" << QStringList{"Extra1", "QRDBText001"};
    QTest::newRow("AcDataProcDel") << "AcDataProcDel"
                                   << "SELECT FORMNO FROM DATAPROC WHERE COUNTRYSN = 'ZZ' ORDER BY FORMNO"
                                   << "FORMNO" << QStringList{"F2"};
    QTest::newRow("AcFormItemDel") << "AcFormItemDel"
                                   << "SELECT QRNAME FROM FORMITEM WHERE COUNTRYSN = 'ZZ' ORDER BY QRNAME"
                                   << "QRNAME" << QStringList{"QRDBText008", "QRDBText009"};
    QTest::newRow("AcInputItemDel") << "AcInputItemDel"
                                    << "SELECT ICNAME FROM INPUTITEM WHERE COUNTRYSN = 'ZZ'"
                                    << "ICNAME" << QStringList{"QRDBText005"};
    QTest::newRow("AcDSTShow") << "AcDSTShow"
                               << "DST"
                               << "A1" << QStringList{"a", "b", "c"};
    // The empty list also proves the DST chain stays open: a closed chain would give "(closed)".
    QTest::newRow("AcDSTDelAll") << "AcDSTDelAll"
                                 << "DST"
                                 << "A1" << QStringList{};
    QTest::newRow("AcCustomerNameKeyword") << "AcCustomerNameKeyword"
                                           << "Customer"
                                           << "CUSTNO" << QStringList{"ZZC1", "ZZC2"};
    QTest::newRow("AcDSTRecShowTop10") << "AcDSTRecShowTop10"
                                       << "DSTRec"
                                       << "A1" << QStringList{"new", "mid"};
}

void TestFrmDM::actionsReturnRows() {
    QFETCH(QString, action);
    QFETCH(QString, rows);
    QFETCH(QString, col);
    QFETCH(QStringList, expected);
    seedKnownRows();
    // Every selection field any action reads is set here, because earlier slots may have left
    // other values in sel.
    m_dm->sel._CountrySN = "ZZ";
    m_dm->sel._CorpNO = "777";
    m_dm->sel._FormNO = "F1";
    m_dm->sel._FormUser = "PATTERN";
    m_dm->sel._FormShowAll = false;
    m_dm->sel._ACCNO = "0012";
    m_dm->_Keyword = " 王 ";
    m_dm->_DSTRecordGetAmount = "2";
    m_dm->_DSTSRC_ORGNAME.clear();
    // accountsOfEveryInstitution shows AcFormShow copying the current CDSAcc row into sel._ACCNO;
    // the chain is closed before each action here.
    m_dm->CDSAcc->close();
    m_dm->runAction(action);
    if (rows.startsWith("SELECT")) {
        // CDS is opened with the given query to read back the table after a delete action.
        m_dm->openWith(m_dm->CDS, rows);
        QCOMPARE(column(m_dm->CDS, col), expected);
    } else {
        QCOMPARE(column(m_dm->chain(rows), col), expected);
    }
}

// In query mode (_SQLQuery true) the chain opens with _SQLTXT and starts on record 1. COUNTRY is
// expected to hold three rows.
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
    // The edit was never posted, so the database still has no NAME 'changed'.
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
    // The count of 1 holds only because cleanup() removed the FORM rows seeded by
    // actionsReturnRows, leaving the demo template.
    m_dm->AcSQLQD();
    QCOMPARE(m_dm->CDSD->asInt("N"), 1);
    // Chain D is read-only, as actionsByName also checks, so edit() throws.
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
    // The stored statement must double the apostrophe, which is how the row with O'Brien is found.
    QVERIFY(m_dm->_SQLTXT.contains("ORGNAME = 'O''Brien'"));
    // Cleared so that later DSTRecord reads are not filtered by this name.
    m_dm->_DSTSRC_ORGNAME.clear();
}

void TestFrmDM::accountsOfEveryInstitution() {
    auto& c = m_dm->SQLConnection1;
    // ACCOUNT is emptied so that only the three rows below exist.
    c.execute("DELETE FROM ACCOUNT");
    c.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ORGNO, ACCNO) VALUES ('TW', '998', '02', 'B')");
    c.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ORGNO, ACCNO) VALUES ('HK', '100', '01', 'A')");
    c.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ORGNO, ACCNO) VALUES ('TW', '998', '01', 'C')");
    m_dm->sel._CountrySN = "TW";
    // With no corporation selected, all three accounts are listed, including HK's, which is not in
    // the selected country.
    m_dm->sel._CorpNO.clear();
    m_dm->AcAccount();
    QStringList order;
    // moveTo fails past the last record, which ends the loop.
    for (int r = 1; m_dm->CDSAcc->moveTo(r); ++r)
        order << m_dm->CDSAcc->trimmed("ACCNO");
    QCOMPARE(order, (QStringList{"A", "C", "B"}));
    m_dm->sel._CorpNO = "998";
    m_dm->AcAccount();
    QCOMPARE(m_dm->CDSAcc->recordCount(), 2);
    // The template list takes the account of the current account row.
    m_dm->sel._FormUser = "PATTERN";
    m_dm->AcFormShow();
    // After AcAccount the current account row is the first one, C (ORGNO 01 of 998), and
    // AcFormShow copies it.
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
    // Without the flag only TW/998's TWDEMO01 is listed. With it, rows of every country are
    // listed, and HK's comes first.
    QCOMPARE(m_dm->CDSForm->recordCount(), 1);
    m_dm->sel._FormShowAll = true;
    m_dm->AcFormShow();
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
    // Every value here must be rejected before any statement text is built, so _SQLTXT keeps its
    // earlier content.
    QVERIFY_THROWS_EXCEPTION(fb::DbError, m_dm->AcDSTRecShowTop10());
    QCOMPARE(m_dm->_SQLTXT, QString("unchanged"));
}

void TestFrmDM::templateSelection() {
    selectDemo();
    QCOMPARE(m_dm->sel._CountrySN, QString("TW"));
    QCOMPARE(m_dm->sel._CorpNO, QString("998"));
    QCOMPARE(m_dm->sel._FormNO, QString("TWDEMO01"));
    // Each value comes from the demo template's FORM row, read before later slots rewrite that
    // row.
    QCOMPARE(m_dm->tpl._FormWidth, 203.0);
    QCOMPARE(m_dm->tpl._FormLength, 89.0);
    QCOMPARE(m_dm->tpl._PrintType, 0);
    QCOMPARE(m_dm->tpl._FormNum, 1);
    QCOMPARE(m_dm->tpl._Orientation, QString("0"));
    QCOMPARE(m_dm->tpl._PrtPaper, QString("自訂"));
}

void TestFrmDM::selectTemplateByKey() {
    m_dm->CDSFormItem->close();
    // Blanks around the country are ignored. Without a user argument the template user becomes
    // PATTERN, and the form item chain, closed just above, is opened again.
    m_dm->selectTemplate(" TW ", "998", "TWDEMO01");
    QCOMPARE(m_dm->sel._FormUser, QString("PATTERN"));
    QCOMPARE(m_dm->sel._FormNO, QString("TWDEMO01"));
    QCOMPARE(m_dm->CDSForm->trimmed("FORMNO"), QString("TWDEMO01"));
    QCOMPARE(m_dm->tpl._FormWidth, 203.0);
    // The items of the template are listed.
    QVERIFY(m_dm->CDSFormItem->isOpen());
    QCOMPARE(m_dm->CDSFormItem->recordCount(),
             one("SELECT COUNT(*) FROM FORMITEM WHERE FORMNO = 'TWDEMO01' AND FORMUSER = 'PATTERN'").toInt());
    // An unknown form number and a known form under another user both throw, with a message naming
    // country, corporation, form and user.
    for (const auto& [form, user] : {std::pair{"NOPE", "PATTERN"}, std::pair{"TWDEMO01", "0012"}}) {
        try {
            m_dm->selectTemplate("TW", "998", form, user);
            QFAIL("a missing template was selected");
        } catch (const fb::DbError& e) {
            QCOMPARE(e.message(), QString("找不到範本 TW/998/%1（%2）").arg(form, user));
        }
    }
}

void TestFrmDM::copiesStoredWhenMissing_data() {
    QTest::addColumn<QString>("stored"); // "-" for NULL
    QTest::addColumn<int>("formNum");
    QTest::addColumn<QString>("after");
    // NULL, 0 and -2 all give one copy and are written back as 1; a stored 3 is kept.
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
    // Deleting the PRINTER row makes selection create a new one from the FORM columns set next.
    c.execute("DELETE FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    c.execute(
        "UPDATE FORM SET PRINTNAME1 = 'Cheque Printer', FORMVER = 'V1', PRTPAPER = NULL, "
        "PRINTBOUNDARYTOP1 = 1.5, PRINTBOUNDARYLEFT1 = NULL, PRINTDIRECTION1 = 1 WHERE FORMNO = 'TWDEMO01'");
    selectDemo();
    fb::Result r =
        c.execute("SELECT PNAME, PNOTE, TRAY, FORMPAPER, PBTOP, PBLEFT, PDIRECT, FORMVER, ACCOUNT, "
                  "CONTACT, PRTNO, FORMNAME FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    QCOMPARE(r.rows.size(), 1);
    // The new row takes the name from PRINTNAME1 and the 7000 bin with its name. A NULL paper
    // becomes A4, the NULL left margin 0, and the direction 1. The version "V1" is stored as NULL
    // (index 7).
    const QStringList expected{"Cheque Printer", "自動選取", "7000", "A4",      "1.5", "0", "1", "",
                               "admin",          "admin",    "0",    "支票範例"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(r.rows[0][i].toString(), expected[i]);
    QVERIFY(r.rows[0][7].isNull()); // "V1" has no number
    QCOMPARE(m_dm->tpl._PrtPaper, QString("A4"));
    QCOMPARE(m_dm->tpl._Orientation, QString("1"));

    // A whole-number version is kept as a number.
    c.execute("DELETE FROM PRINTER WHERE FORMNO = 'TWDEMO01'");
    // Not Here is absent from printerNames, so its bin name stays empty, but the name itself is
    // kept.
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
    // Action names are matched as written, in either spelling of the Ac prefix.
    QVERIFY(m_dm->hasAction("AcSQLAcc"));
    QVERIFY(m_dm->hasAction("ACSQLCountry"));
    QVERIFY(m_dm->hasAction("AcFormAttribSet"));
    try {
        m_dm->runAction("AcNoSuchThing");
        QFAIL("an unknown action ran");
    } catch (const fb::DbError& e) {
        QVERIFY(e.message().contains("AcNoSuchThing"));
    }
    // chain() returns the same dataset object as the named member, and chainTable is static, so it
    // needs no TDM.
    QCOMPARE(m_dm->chain("Acc"), m_dm->CDSAcc);
    QCOMPARE(TDM::chainTable("Prt"), QString("PRINTER"));
    QVERIFY(m_dm->chain("D")->isReadOnly());
}

// Runs the slots under a QCoreApplication, with no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFrmDM)
#include "tst_frmdm.moc"
