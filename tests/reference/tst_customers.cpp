// The customer and product rules without a window, on a real database: composed fields, the typed
// customer number, exact prices, unique product numbers, deleting, key-in's name search.

#include "ProgramFixture.h"
#include "platform/base/Error.h"
#include "reference/Customers.h"
#include "reference/Products.h"

#include <QtTest>

using fb::Value;

// ProgramFixture supplies the database, the data module m_dm and the one() and insert() helpers
// used throughout.
class TestCustomers : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    QString count(const QString& table, const QString& where = "1 = 1") {
        // The where text is spliced into the SQL as given, so callers must double any quote
        // themselves, as customerNumberLeft does.
        return one("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }
    void addCustomer(const QString& no, const QString& name) {
        insert("CUSTOMER", {{"CUSTNO", Value(no)}, {"CUSTNAME", Value(name)}});
    }
    void addProduct(const QString& no, const QString& name) {
        insert("PRODUCTS", {{"PNO", Value(no)}, {"PNAME", Value(name)}});
    }

private slots:
    void initTestCase() { startUp(false); }
    void init() {
        // Qt calls init before every test function. Both tables are emptied and both datasets
        // closed, so each test starts from the two customers and two products added below.
        db().execute("DELETE FROM CUSTOMER");
        db().execute("DELETE FROM PRODUCTS");
        m_dm->CDSCustomer->close();
        m_dm->CDSProducts->close();
        addCustomer("C1", "甲公司");
        addCustomer("C2", "乙商行");
        addProduct("P1", "螺絲");
        addProduct("P2", "螺帽");
    }

    void composedFields() {
        // AcCustomerShow leaves the first customer, C1, current. The final count checks that the
        // composed values were stored on C1.
        m_dm->AcCustomerShow();
        ds::Dataset& c = *m_dm->CDSCustomer;
        const QHash<QString, QString> parts{
            {"CITY", "台北市"},    {"DISTRICT", "中正區"},  {"ROAD", "中山路"},   {"SECTION", "1"},
            {"ADDNO", "10"},       {"FLOOR", "3"},          {"AREACODE", " 02 "}, {"TELNO", "2345-6789"},
            {"BANK", "台灣銀行 "}, {"SUBBANK", " 城中分行"}};
        // The parts go into the current row. The blanks around AREACODE, BANK and SUBBANK show
        // that composing trims each part.
        for (auto it = parts.begin(); it != parts.end(); ++it)
            c.setValue(it.key(), Value(it.value()));
        using reference::CustomerComposed;
        // Address1 is composed after AddsArea and Adds, and its expected value is exactly their
        // concatenation.
        for (CustomerComposed f :
             {CustomerComposed::Telephone, CustomerComposed::AddsArea, CustomerComposed::Adds,
              CustomerComposed::Address1, CustomerComposed::BankFullName})
            reference::composeCustomerInto(c, f);
        QCOMPARE(c.trimmed("ADDSAREA"), QString("台北市中正區"));
        // SECTION 1, ADDNO 10 and FLOOR 3 become 1段, 10號 and 3樓 after the road.
        QCOMPARE(c.trimmed("ADDS"), QString("中山路1段10號3樓"));
        QCOMPARE(c.trimmed("ADDRESS1"), QString("台北市中正區中山路1段10號3樓"));
        // The area code and number are joined with a hyphen: " 02 " and "2345-6789" give
        // 02-2345-6789.
        QCOMPARE(c.trimmed("ACTELNO"), QString("02-2345-6789"));
        QCOMPARE(c.trimmed("BANKFN"), QString("台灣銀行城中分行"));
        // saveRows writes the composed values, and the count then reads them back from the table.
        reference::saveRows(c);
        QCOMPARE(count("CUSTOMER", "CUSTNO = 'C1' AND ADDRESS1 = '台北市中正區中山路1段10號3樓' AND "
                                   "BANKFN = '台灣銀行城中分行'"),
                 QString("1"));
    }

    void customerNumberLeft_data() {
        QTest::addColumn<QString>("keyword"); // the list read by name first ("" all customers)
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("typed");
        // outcome is the NumberLeft value as an int.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("current"); // CUSTNO of the current row afterwards
        // rows is the number of customers in the table after saving.
        QTest::addColumn<int>("rows");
        using reference::NumberLeft;
        // An existing number becomes the current row, and no customer is added.
        QTest::newRow("existing shown") << ""
                                        << ""
                                        << "C2" << int(NumberLeft::Shown) << "C2" << 2;
        // The name search for 甲 lists only C1, yet C2, typed with blanks, is still found and
        // shown.
        QTest::newRow("existing outside a name search") << "甲"
                                                        << ""
                                                        << " C2 " << int(NumberLeft::Shown) << "C2" << 2;
        QTest::newRow("new appended") << ""
                                      << ""
                                      << "C9" << int(NumberLeft::Appended) << "C9" << 3;
        // A quote in the number must be stored as typed. The final count doubles it to query for
        // it.
        QTest::newRow("quote in the number") << ""
                                             << ""
                                             << "O'B" << int(NumberLeft::Appended) << "O'B" << 3;
        // A typed number that equals the entered one after trimming is Unchanged.
        QTest::newRow("unchanged") << ""
                                   << "C1"
                                   << "C1 " << int(NumberLeft::Unchanged) << "C1" << 2;
        // A blank typed number is also Unchanged, and C1 stays current.
        QTest::newRow("blank") << ""
                               << "C1"
                               << "  " << int(NumberLeft::Unchanged) << "C1" << 2;
    }
    void customerNumberLeft() {
        QFETCH(QString, keyword);
        QFETCH(QString, entered);
        QFETCH(QString, typed);
        QFETCH(int, outcome);
        QFETCH(QString, current);
        QFETCH(int, rows);
        // An empty keyword reads every customer. Otherwise, the keyword goes into _Keyword before
        // the name search runs.
        if (keyword.isEmpty()) {
            m_dm->AcCustomerShow();
        } else {
            m_dm->_Keyword = keyword;
            m_dm->AcCustomerNameKeyword();
        }
        QCOMPARE(int(reference::customerNumberLeft(*m_dm, entered, typed)), outcome);
        QCOMPARE(m_dm->CDSCustomer->trimmed("CUSTNO"), current);
        // The in-memory count must equal rows, except after a name search with outcome value 1,
        // where two rows are expected.
        QCOMPARE(m_dm->CDSCustomer->recordCount(), keyword.isEmpty() || outcome != 1 ? rows : 2);
        // Saving and counting afterwards shows what the outcome left in the table, not just in the
        // dataset.
        reference::saveRows(*m_dm->CDSCustomer);
        QCOMPARE(count("CUSTOMER"), QString::number(rows));
        QCOMPARE(count("CUSTOMER", "CUSTNO = '" + QString(current).replace("'", "''") + "'"), QString("1"));
    }

    // Pending changes of the row are dropped when another number is typed.
    void typedNumberDropsPendingChanges() {
        m_dm->AcCustomerShow();
        // The name of C1, the current row, is changed but not saved.
        m_dm->CDSCustomer->setValue("CUSTNAME", Value("改過"));
        // C1 was the entered number and C2 is typed, so the row moves to C2.
        reference::customerNumberLeft(*m_dm, "C1", "C2");
        reference::saveRows(*m_dm->CDSCustomer);
        // After saving, C1 still has its old name, so the pending change never reached the table.
        QCOMPARE(count("CUSTOMER", "CUSTNAME = '甲公司'"), QString("1"));
    }

    void nameSearchAsksForTwo() {
        // Five customers whose names share 某 are added on top of the two from init.
        for (int i = 0; i < 5; ++i)
            addCustomer(QString("X%1").arg(i), QString("某某%1號").arg(i));
        QCOMPARE(reference::customersNamedLike(db(), "商行"), QStringList{"C2"});
        // Seven names contain 某 or not, yet only two numbers come back for 某.
        QCOMPARE(reference::customersNamedLike(db(), "某").size(), 2);
        QCOMPARE(reference::customersNamedLike(db(), "無此名"), QStringList());
        // A lone quote gives an empty list rather than an error.
        QCOMPARE(reference::customersNamedLike(db(), "'"), QStringList());
    }

    void price_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // stored is the PRICE text read back after the value is written.
        QTest::addColumn<QString>("stored"); // as the database gives it back
        QTest::newRow("decimal") << "1234.5" << true << "1234.50";
        // Blanks and group commas are removed before reading, so " 12,345.67 " stores as 12345.67.
        QTest::newRow("blanks and commas") << " 12,345.67 " << true << "12345.67";
        QTest::newRow("negative") << "-3" << true << "-3.00";
        QTest::newRow("trailing zeros") << "2.5000" << true << "2.50";
        // Sixteen integer digits with two decimals is the largest accepted. Seventeen integer
        // digits is refused.
        QTest::newRow("largest") << "9999999999999999.99" << true << "9999999999999999.99";
        // A blank price is accepted and reads back empty.
        QTest::newRow("blank is no price") << "  " << true << "";
        QTest::newRow("letters") << "abc" << false << "";
        // Exponents, three decimals, a second point or letters are all refused.
        QTest::newRow("three decimals") << "1.005" << false << "";
        QTest::newRow("too large") << "99999999999999999" << false << "";
        QTest::newRow("exponent") << "1e3" << false << "";
        QTest::newRow("two points") << "1.2.3" << false << "";
    }
    void price() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        const std::optional<Value> v = reference::readPrice(typed);
        QCOMPARE(v.has_value(), accepted);
        if (!accepted) {
            // For refused text, the refusal message must quote the trimmed input.
            QVERIFY(reference::priceRefusal(typed).contains(typed.trimmed()));
            return;
        }
        // The accepted value is written as a bound parameter and read back as text to check its
        // scale.
        db().execute("UPDATE PRODUCTS SET PRICE = ? WHERE PNO = 'P1'", {*v});
        QCOMPARE(one("SELECT PRICE FROM PRODUCTS WHERE PNO = 'P1'"), stored);
    }

    void productsSave() {
        try {
            // QVERIFY and QFAIL inside productsSaveCase return only from that helper, but the
            // failure is still recorded. Any quillon::Error it lets through fails here with its
            // message.
            productsSaveCase();
        } catch (const quillon::Error& e) {
            QFAIL(qPrintable(e.message()));
        }
    }

private:
    void productsSaveCase() {
        // Ordered by PNO, so P1 is the first row and P2 the second.
        m_dm->openWith(m_dm->CDSProducts, "SELECT * FROM PRODUCTS ORDER BY PNO ");
        ds::Dataset& p = *m_dm->CDSProducts;
        // The trailing blank is ignored: "P2 " is taken for 1 but not for 2.
        QVERIFY(reference::productNumberTaken(p, "P2 ", 1));
        QVERIFY(!reference::productNumberTaken(p, "P2", 2));
        // A duplicate number reaching the database refuses the whole save.
        p.append();
        p.setValue("PNO", Value("P3"));
        p.append();
        p.setValue("PNO", Value("P1"));
        try {
            // The duplicate makes the whole save fail with the duplicate message.
            reference::saveProducts(p);
            QFAIL("saved a duplicate");
        } catch (const quillon::InputError& e) {
            QCOMPARE(e.message(), reference::duplicateProductMessage("P1"));
        }
        // The table still holds two rows, so P3 was not saved either.
        QCOMPARE(count("PRODUCTS"), QString("2"));
        // A row without a number but with a name is refused; blank rows are dropped.
        p.last();
        // The duplicate row loses its number but keeps a name, which is refused as well.
        p.setValue("PNO", Value(""));
        p.setValue("PNAME", Value("無代號"));
        QVERIFY_THROWS_EXCEPTION(quillon::InputError, reference::saveProducts(p));
        QCOMPARE(count("PRODUCTS"), QString("2"));
        p.last();
        // The last row is now fully blank, and a second blank row is appended.
        p.setValue("PNAME", Value(""));
        p.append();
        // The save now succeeds and P3 is stored. Both blank rows are gone from the table and from
        // the dataset.
        reference::saveProducts(p);
        QCOMPARE(count("PRODUCTS"), QString("3"));
        QCOMPARE(p.recordCount(), 3);
        // Legacy duplicates do not block saving other rows.
        addProduct("P1", "重複");
        // A second P1 is inserted directly and the dataset reopened, so it now holds a duplicate
        // the screen did not create.
        m_dm->openWith(m_dm->CDSProducts, "SELECT * FROM PRODUCTS ORDER BY PNO ");
        p.locate({"PNO"}, {"P2"});
        p.setValue("PNAME", Value("螺帽二"));
        // Only P2's name is edited. The save succeeds despite the two P1 rows.
        reference::saveProducts(p);
        QCOMPARE(count("PRODUCTS", "PNAME = '螺帽二'"), QString("1"));
    }

private slots:
    // A delete the database refuses: raised, nothing deleted, the row current again.
    void deleteRefusedKeepsTheRow() {
        m_dm->AcCustomerShow();
        ds::Dataset& c = *m_dm->CDSCustomer;
        QVERIFY(c.locate({"CUSTNO"}, {"C2"}));
        // A second connection to the same database, with an update left uncommitted, holds a lock
        // on C2's row until the rollback below.
        fb::Connection other;
        fb::ConnectOptions o;
        o.database = db().database();
        o.user = "SYSDBA";
        other.open(o);
        other.begin();
        other.execute("UPDATE CUSTOMER SET CUSTNAME = CUSTNAME WHERE CUSTNO = 'C2'");
        c.locate({"CUSTNO"}, {"C1"});
        // A pending change to C1, made before returning to C2, so the test can check it is applied
        // before the delete.
        c.setValue("CUSTNAME", Value("甲公司二"));
        QVERIFY(c.locate({"CUSTNO"}, {"C2"}));
        // deleteCurrentRow gets a callback that applies the dataset's updates. With C2 locked, the
        // DbError must come back to the caller.
        QVERIFY_THROWS_EXCEPTION(fb::DbError,
                                 reference::deleteCurrentRow(c, "CUSTNO", [&c] { c.applyUpdates(); }));
        // The lock is released only after the refused delete, and before the second attempt.
        other.rollback();
        // After the refusal, C2 is current again, both rows are listed, no changes are pending and
        // the table still has two customers.
        QCOMPARE(c.trimmed("CUSTNO"), QString("C2"));
        QCOMPARE(c.recordCount(), 2);
        QCOMPARE(c.changeCount(), 0);
        QCOMPARE(count("CUSTOMER"), QString("2"));
        // The other change was applied before the delete was tried.
        QCOMPARE(count("CUSTOMER", "CUSTNAME = '甲公司二'"), QString("1"));
        // Unlocked, it goes.
        reference::deleteCurrentRow(c, "CUSTNO", [&c] { c.applyUpdates(); });
        QCOMPARE(count("CUSTOMER"), QString("1"));
        QCOMPARE(c.recordCount(), 1);
    }
};

// The class is declared in this file with Q_OBJECT, so its generated moc file is included here.
QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
