// The customer record kept from the key-in, on a real database: a customer number not found starts
// a new customer written when the lookup's last field is left (apostrophes and all), a customer found
// is updated by its own number only, the print writes what the block did not, the name search finds
// the number, a new customer's name splits over two fields, and a write the database refuses is
// told with the fields kept. Also keying in from a table: a customer new on one line is found on the
// next, and a line whose steps alert is refused.

#include "KeyInFixture.h"
#include "entry/KeyInBatch.h"
#include "entry/ops/Ops.h"
#include "platform/base/Error.h"

#include <QtTest>

using testsupport::Field;

namespace {

QString item(int n) {
    return QString("QRDBText%1").arg(n, 3, 10, QChar('0'));
}

} // namespace

class TestCustomerRecord : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT

    QStringList m_messages;
    int m_refreshed = 0;

    // Fields: 1 number (the lookup), 2 name (name search, split), 3 and 4 the name's two lines,
    // 5 telephone, 6 birthday, 7 amount. The lookup's first row copies the name, so a lookup keyed
    // by its first row would update every customer of that name.
    void buildCustomerTemplate() {
        using fb::Value;
        db().execute("DELETE FROM INPUTPROC WHERE FORMNO = 'CUS01'");
        addStepWith("CUS01", item(1), 1, "ACSQLCust", {});
        addStepWith("CUS01", item(2), 1, "AcALikeCustomer", {});
        addStepWith("CUS01", item(2), 2, "AcEFontNumSplit", "4");
        build("CUS01", "0012", false);
        m_messages.clear();
        m_refreshed = 0;
        m_keyIn->onMessage = [this](const QString& m) { m_messages << m; };
        m_keyIn->onCustomersChanged = [this] { ++m_refreshed; };
    }
    void typeAndLeave(int n, const QString& text) {
        m_keyIn->enter(n);
        m_keyIn->change(n, text);
        m_keyIn->leave(n);
    }
    int count(const QString& table, const QString& where = "1 = 1") {
        return one("SELECT COUNT(*) FROM " + table + " WHERE " + where).toInt();
    }
    QString customer(const QString& custno, const QString& column) {
        return one("SELECT TRIM(" + column + ") FROM CUSTOMER WHERE CUSTNO = '" + custno + "'");
    }
    void addCustomer(const QString& no, const QString& name, const QString& tel) {
        using fb::Value;
        insert("CUSTOMER", {{"CUSTNO", Value(no)}, {"CUSTNAME", Value(name)}, {"TELNO", Value(tel)}});
    }

private slots:
    void initTestCase() {
        startUp();
        addPlainTemplate("CUS01", 7);
        const QStringList captions{"客戶編號", "客戶名稱", "名稱一", "名稱二", "電話", "生日", "金額"};
        for (int n = 1; n <= 7; ++n)
            addField("CUS01", Field{item(n), captions[n - 1], n, n});
        using fb::Value;
        insert("ACCOUNT", {{"COUNTRYSN", Value("TW")},
                           {"CORPNO", Value("998")},
                           {"ORGNO", Value("ORG1")},
                           {"ORGNAME", Value("青嵐實業")},
                           {"ACCNO", Value("0012")}});
        int order = 0;
        for (const auto& [column, target] : QList<QPair<QString, int>>{{"CUSTNAME", 2},
                                                                       {"CUSTNO", 1},
                                                                       {"CUSTNAME1", 3},
                                                                       {"CUSTNAME2", 4},
                                                                       {"TELNO", 5},
                                                                       {"BIRTHDAY", 6}})
            insert("SQLTXT", {{"COUNTRYSN", Value("TW")},
                              {"CORPNO", Value("998")},
                              {"FORMNO", Value("CUS01")},
                              {"AC", Value("ACSQLCust")},
                              {"SQLTYPE", Value(qint64(0))},
                              {"STABLE", Value("CUSTOMER")},
                              {"SFIELDKEY", Value("CUSTNO")},
                              {"SFIELD", Value(column)},
                              {"DFIELD", Value(item(target))},
                              {"FIELDORDER", Value(qint64(++order))}});
    }
    void init() { db().execute("DELETE FROM CUSTOMER"); }

    // A number not found: the block covers the lookup's six fields; the name splits; leaving the
    // last one inserts the customer as typed, apostrophe included, once.
    void newCustomerWrittenAtTheBlocksEnd() {
        buildCustomerTemplate();
        typeAndLeave(1, "C77");
        QVERIFY(m_keyIn->_AddQuery);
        QCOMPARE(m_keyIn->_SQLQueryData1, QString("ACSQLCust"));
        QCOMPARE(m_keyIn->_SQLQueryData2, QString("EditII1"));
        QCOMPARE(m_keyIn->_IIKeyNum, 1);
        QCOMPARE(m_keyIn->_IIItemNum, 6);
        typeAndLeave(2, "O'Neil 貿易公司");
        QCOMPARE(m_keyIn->fieldText(3), QString("O'Neil"));
        QCOMPARE(m_keyIn->fieldText(4), QString(" 貿易公司"));
        QCOMPARE(m_keyIn->workingRow()[3], QString("貿易公司"));
        for (int n = 3; n <= 4; ++n)
            typeAndLeave(n, m_keyIn->fieldText(n));
        typeAndLeave(5, "02-555");
        QCOMPARE(count("CUSTOMER"), 0);
        typeAndLeave(6, "2000-01-31");
        QCOMPARE(count("CUSTOMER"), 1);
        QCOMPARE(customer("C77", "CUSTNAME"), QString("O'Neil 貿易公司"));
        QCOMPARE(customer("C77", "CUSTNAME1"), QString("O'Neil"));
        QCOMPARE(customer("C77", "TELNO"), QString("02-555"));
        QCOMPARE(customer("C77", "BIRTHDAY"), QString("2000-01-31"));
        QVERIFY(!m_keyIn->_AddQuery);
        QVERIFY(m_keyIn->_SQLQueryData1.isEmpty());
        QCOMPARE(m_keyIn->_IIKeyNum, 0);
        QCOMPARE(m_refreshed, 1);
        // The print writes nothing more: the block wrote it, and an update changes nothing.
        entry::ops::customerWriteAtPrint(*m_keyIn);
        QCOMPARE(count("CUSTOMER"), 1);
        QCOMPARE(m_messages, QStringList());
    }

    // A found customer is updated by its own number; another customer of the same name stays.
    void foundCustomerUpdatedByItsNumber() {
        addCustomer("C77", "同名公司", "02-111");
        addCustomer("C78", "同名公司", "02-222");
        buildCustomerTemplate();
        typeAndLeave(1, "C77");
        QVERIFY(m_keyIn->_GetCustomer);
        QVERIFY(!m_keyIn->_AddQuery);
        QCOMPARE(m_keyIn->fieldText(2), QString("同名公司"));
        QCOMPARE(m_keyIn->fieldText(5), QString("02-111"));
        QCOMPARE(m_keyIn->_IIItemNum, 7);
        // Not a new customer: the name is not split.
        m_keyIn->setFieldText(3, "舊");
        typeAndLeave(2, "同名公司");
        QCOMPARE(m_keyIn->fieldText(3), QString("舊"));
        typeAndLeave(5, "02-999");
        entry::ops::customerWriteAtPrint(*m_keyIn);
        QCOMPARE(customer("C77", "TELNO"), QString("02-999"));
        QCOMPARE(customer("C78", "TELNO"), QString("02-222"));
        QCOMPARE(customer("C78", "CUSTNAME1"), QString());
        QCOMPARE(m_refreshed, 1);
        // Without a number in the key's field nothing is updated.
        m_keyIn->setFieldText(1, QString());
        m_keyIn->setFieldText(5, "03-000");
        entry::ops::customerWriteAtPrint(*m_keyIn);
        QCOMPARE(one("SELECT COUNT(*) FROM CUSTOMER WHERE TELNO = '03-000'"), QString("0"));
        QCOMPARE(m_refreshed, 1);
    }

    // Leaving a field outside the block closes it without writing; the print then inserts only
    // when more than two of its fields were passed.
    void blockClosedOutsideAndPrintInsert_data() {
        QTest::addColumn<int>("passed");
        QTest::addColumn<bool>("inserted");
        QTest::newRow("number and name") << 2 << false;
        QTest::newRow("number, name, first line") << 3 << true;
    }
    void blockClosedOutsideAndPrintInsert() {
        QFETCH(int, passed);
        QFETCH(bool, inserted);
        buildCustomerTemplate();
        typeAndLeave(1, "C90");
        typeAndLeave(2, "新客戶");
        for (int n = 3; n <= passed; ++n)
            typeAndLeave(n, m_keyIn->fieldText(n));
        QCOMPARE(m_keyIn->_IIKeyValue, passed);
        entry::ops::customerWriteAtPrint(*m_keyIn);
        QCOMPARE(count("CUSTOMER", "CUSTNO = 'C90'"), inserted ? 1 : 0);
        // Leaving a field after the block closes it: nothing is written then.
        buildCustomerTemplate();
        typeAndLeave(1, "C91");
        typeAndLeave(7, "100");
        QCOMPARE(m_keyIn->_IIKeyNum, 0);
        QCOMPARE(count("CUSTOMER", "CUSTNO = 'C91'"), 0);
    }

    // Part of a name finds the number when exactly one customer matches; its lookup fills the rest.
    void nameSearchFindsTheNumber() {
        addCustomer("C10", "青山工程行", "02-100");
        addCustomer("C11", "綠水工程行", "02-200");
        buildCustomerTemplate();
        m_keyIn->enter(2);
        m_keyIn->change(2, "工程");
        QCOMPARE(m_keyIn->fieldText(1), QString());
        m_keyIn->change(2, "青山");
        QCOMPARE(m_keyIn->fieldText(1), QString("C10"));
        QCOMPARE(m_keyIn->fieldText(5), QString("02-100"));
        QCOMPARE(m_keyIn->fieldText(2), QString("青山工程行"));
        QCOMPARE(m_keyIn->workingRow()[0], QString("C10"));
        QCOMPARE(m_keyIn->focusRequest(), 1);
        // A number already typed is left alone.
        m_keyIn->change(2, "綠水");
        QCOMPARE(m_keyIn->fieldText(1), QString("C10"));
    }

    // A write the database refuses (no date) is told with its message; the fields stay as typed.
    void refusedWriteIsTold() {
        buildCustomerTemplate();
        typeAndLeave(1, "C55");
        typeAndLeave(2, "某公司");
        for (int n = 3; n <= 5; ++n)
            typeAndLeave(n, m_keyIn->fieldText(n));
        m_keyIn->clearAlerts();
        typeAndLeave(6, "不是日期");
        QCOMPARE(m_keyIn->alerts().size(), 1);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_keyIn->fieldText(6), QString("不是日期"));
        QCOMPARE(m_keyIn->fieldText(2), QString("某公司"));
        QCOMPARE(count("CUSTOMER"), 0);
    }

    // Keying in from a table: a customer new on line 1 is found on line 2; a line whose write the
    // database refuses is refused, naming the line.
    void tableLines() {
        buildCustomerTemplate();
        const QList<int> columns =
            entry::keyInColumns(m_keyIn->inputInterface(), {"客戶編號", "客戶名稱", "電話"});
        const auto width = [](int) { return 200; };
        const entry::KeyInRows rows =
            entry::keyInLines(*m_keyIn, columns, {{"C60", "甲'乙商行", "02-600"}, {"C60", "", ""}}, 2, width);
        QCOMPARE(count("CUSTOMER", "CUSTNO = 'C60'"), 1);
        QCOMPARE(customer("C60", "CUSTNAME"), QString("甲'乙商行"));
        QCOMPARE(rows.working[1][1], QString("甲'乙商行"));
        QCOMPARE(rows.working[1][4], QString("02-600"));
        db().execute("DELETE FROM CUSTOMER");
        buildCustomerTemplate();
        const QList<int> withDate =
            entry::keyInColumns(m_keyIn->inputInterface(), {"客戶編號", "客戶名稱", "生日"});
        try {
            entry::keyInLines(*m_keyIn, withDate, {{"C61", "丙", "1999-12-31"}, {"C62", "丁", "不是日期"}}, 2,
                              width);
            QFAIL("the line was not refused");
        } catch (const quillon::InputError& e) {
            QVERIFY2(e.message().startsWith("第 3 行"), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestCustomerRecord)
#include "tst_customerrecord.moc"
